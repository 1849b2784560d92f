#include "data/readablecolour.h"

#include <array>
#include <cmath>

namespace readable {

namespace {

double Linear(std::uint32_t channel) {
    // The sRGB transfer curve, tabled: painting asks for it on every row.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table[channel & 0xFF];
}

std::uint32_t Channel(std::uint32_t rgb, int shift) {
    return (rgb >> shift) & 0xFF;
}

// The colour moved step/255 of the way to target, rounded to whole channel values.
std::uint32_t Towards(std::uint32_t rgb, std::uint32_t target, int step) {
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const int from = static_cast<int>(Channel(rgb, shift));
        const int to = static_cast<int>(Channel(target, shift));
        const int value = from + ((to - from) * step + (to > from ? 127 : -127)) / 255;
        out |= static_cast<std::uint32_t>(value) << shift;
    }
    return out;
}

} // namespace

double RelativeLuminance(std::uint32_t rgb) {
    return 0.2126 * Linear(Channel(rgb, 16)) + 0.7152 * Linear(Channel(rgb, 8)) + 0.0722 * Linear(Channel(rgb, 0));
}

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

bool IsLightBackground(std::uint32_t background) {
    return ContrastRatio(0x000000, background) >= ContrastRatio(0xFFFFFF, background);
}

std::uint32_t ReadableColour(std::uint32_t colour, std::uint32_t background, double minimum) {
    colour &= 0xFFFFFF;
    if (ContrastRatio(colour, background) >= minimum) return colour;
    const std::uint32_t target = IsLightBackground(background) ? 0x000000 : 0xFFFFFF;
    // The contrast is not monotonic along the way (a light colour on a light background first loses contrast),
    // so the steps are walked in order; 255 of them is cheap with the tabled curve.
    for (int step = 1; step < 255; ++step) {
        const std::uint32_t moved = Towards(colour, target, step);
        if (ContrastRatio(moved, background) >= minimum) return moved;
    }
    return target;
}

} // namespace readable
