/*
 * Tests how a palette colour is adjusted until it can be read on a given row background. The ratio
 * and luminance functions are compared with known figures first, since the later tests measure
 * their results with those same functions. After that each palette entry is paired with each
 * listed background, and single cases look at hue and at a stricter contrast figure. Colours are
 * 0xRRGGBB values.
 */
#include "data/readablecolour.h"

#include "data/palette.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using readable::ContrastRatio;
using readable::kMinimumContrast;
using readable::ReadableColour;
using readable::RelativeLuminance;

struct RatioCase {
    std::uint32_t a;
    std::uint32_t b;
    double ratio;
};

TEST(ReadableColour, ContrastRatiosMatchTheKnownFigures) {
    // A ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so white and black give
    // 1.05 / 0.05 = 21 and equal colours give 1. The first two rows swap the colours: their order
    // must not matter.
    const RatioCase cases[] = {
        {0x000000, 0xFFFFFF, 21.0}, {0xFFFFFF, 0x000000, 21.0}, {0x777777, 0x777777, 1.0},  {0xFFFF00, 0xFFFFFF, 1.074},
        {0x767676, 0xFFFFFF, 4.54}, {0x0000FF, 0xFFFFFF, 8.59}, {0xFF0000, 0x000000, 5.25},
    };
    for (const RatioCase& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
    EXPECT_DOUBLE_EQ(RelativeLuminance(0x000000), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFFFFFF), 1.0);
}

struct Background {
    const char* name;
    std::uint32_t rgb;
    // The expected answer of IsLightBackground, and the direction of the adjustment. 0x777777
    // counts as light: its ratio to black is about 4.7 but to white only about 4.5, so darkening
    // reaches further.
    bool light;
};

// The row backgrounds Tarvo draws on: its light and dark bases, the link rows of both, the dark note pane.
constexpr Background kBackgrounds[] = {
    {"white", 0xFFFFFF, true},      {"dark base", 0x1E1E1E, false}, {"light link", 0xFFCCFF, true},
    {"dark link", 0x4B1E4B, false}, {"dark teal", 0x00474F, false}, {"mid grey", 0x777777, true},
};

TEST(ReadableColour, EveryPaletteEntryIsReadableOnEveryBackground) {
    const CColourPalette palette;
    for (const Background& background : kBackgrounds) {
        EXPECT_EQ(readable::IsLightBackground(background.rgb), background.light) << background.name;
        for (int index = 0; index < CColourPalette::kSize; ++index) {
            const std::uint32_t colour = palette.Entries()[static_cast<std::size_t>(index)];
            const std::uint32_t shown = ReadableColour(colour, background.rgb);
            const double before = ContrastRatio(colour, background.rgb);
            const double after = ContrastRatio(shown, background.rgb);
            SCOPED_TRACE(testing::Message() << background.name << ", index " << index << std::hex << ", colour "
                                            << colour << " shown " << shown);
            EXPECT_GE(after, kMinimumContrast);
            // A colour that already has enough contrast must come back unchanged, so the checks on
            // direction and overshoot below apply only to adjusted ones.
            if (before >= kMinimumContrast) {
                EXPECT_EQ(shown, colour);
                continue;
            }
            // Darkened on a light background, lightened on a dark one, and only just enough.
            if (background.light)
                EXPECT_LE(RelativeLuminance(shown), RelativeLuminance(colour));
            else
                EXPECT_GE(RelativeLuminance(shown), RelativeLuminance(colour));
            EXPECT_LT(after, kMinimumContrast + 0.25);
        }
    }
}

TEST(ReadableColour, YellowOnWhiteKeepsItsHue) {
    // The report's case: the adjusted yellow is a dark yellow, not black or grey.
    const std::uint32_t shown = ReadableColour(0xFFFF00, 0xFFFFFF);
    const std::uint32_t red = shown >> 16;
    const std::uint32_t green = (shown >> 8) & 0xFF;
    const std::uint32_t blue = shown & 0xFF;
    EXPECT_GE(ContrastRatio(shown, 0xFFFFFF), kMinimumContrast);
    // Equal red and green with no blue keep the hue yellow, and the floor of 80 rules out a near
    // black.
    EXPECT_EQ(red, green);
    EXPECT_GT(red, 80u);
    EXPECT_EQ(blue, 0u);
}

TEST(ReadableColour, AStricterFigureMovesTheColourFurther) {
    const std::uint32_t aa = ReadableColour(0x66CCFF, 0xFFFFFF);
    const std::uint32_t aaa = ReadableColour(0x66CCFF, 0xFFFFFF, 7.0);
    EXPECT_GE(ContrastRatio(aaa, 0xFFFFFF), 7.0);
    EXPECT_LT(RelativeLuminance(aaa), RelativeLuminance(aa));
    // Colour bits above the RGB ones are not part of the colour.
    EXPECT_EQ(ReadableColour(0xFF000000u, 0xFFFFFF), 0x000000u);
}

} // namespace
