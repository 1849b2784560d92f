#include "data/palette.h"

#include "data/texthelpers.h"

CColourPalette::CColourPalette() {
    // A 6x6x6 cube of the web-safe levels, laid out as the colour popup shows it: two blocks of 108, red by rows
    // of 18, blue by groups of 6, green within a group.
    static constexpr std::uint32_t kLevels[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    for (int i = 0; i < 216; ++i) {
        const int block = i / 108;
        const int j = i % 108;
        const std::uint32_t red = kLevels[j / 18];
        const std::uint32_t blue = kLevels[3 * block + (j % 18) / 6];
        const std::uint32_t green = kLevels[j % 6];
        m_entries[static_cast<std::size_t>(i)] = (red << 16) | (green << 8) | blue;
    }
    // Entry 0 is the "no colour" slot and reads as black, so white stays outside the palette.
    m_entries[0] = 0x000000;
    static constexpr std::uint32_t kExtras[14] = {0x222222, 0x444444, 0x555555, 0x777777, 0x888888, 0xAAAAAA, 0xBBBBBB,
                                                  0xDDDDDD, 0xEEEEEE, 0xC0C0C0, 0x800000, 0x800080, 0x008000, 0x008080};
    for (int i = 0; i < 14; ++i)
        m_entries[static_cast<std::size_t>(216 + i)] = kExtras[i];
    for (int i = 230; i < kSize; ++i)
        m_entries[static_cast<std::size_t>(i)] = 0x000000;
}

std::string CColourPalette::ColourToIndex(std::uint32_t colour) const {
    const std::uint32_t rgb = SwapRedBlue(colour);
    for (int i = 0; i < kSize; ++i) {
        if (m_entries[static_cast<std::size_t>(i)] == rgb) return std::to_string(i);
    }
    return "255";
}

std::uint32_t CColourPalette::IndexToColour(std::string_view index) const {
    const std::int32_t value = ParseSigned32(index);
    if (value < 0 || value >= kSize) return 0;
    return SwapRedBlue(m_entries[static_cast<std::size_t>(value)]);
}
