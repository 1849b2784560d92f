#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The 256 item colours. Entries are 0xRRGGBB; the conversions take and give platform colour values (0x00BBGGRR),
// and items store a colour as its palette index in decimal text.
class CColourPalette {
public:
    static constexpr int kSize = 256;

    CColourPalette();

    // Index of the first entry equal to the colour, as decimal text; "255" for a colour outside the palette.
    [[nodiscard]] std::string ColourToIndex(std::uint32_t colour) const;
    // The colour of the entry the decimal text names; black for a number outside 0..255.
    [[nodiscard]] std::uint32_t IndexToColour(std::string_view index) const;
    [[nodiscard]] const std::array<std::uint32_t, kSize>& Entries() const { return m_entries; }

private:
    std::array<std::uint32_t, kSize> m_entries{};
};
