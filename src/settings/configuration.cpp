#include "settings/configuration.h"

#include "data/dates.h"
#include "data/texthelpers.h"

#include <cstdlib>

namespace {
constexpr const char* kDefaultApp =
    R"(<app dateformat="mmddyyyy" lastUpdate="0" top="0" bottom="640" left="50" right="850" />)";
}

CConfiguration::CConfiguration() {
    SetName("Tarvo");
    auto app = std::make_unique<CPropTarvo>();
    app->LoadXml(kDefaultApp);
    m_app = app.get();
    Add(std::move(app), /*isProperty=*/false);
    FillPalette();
}

CConfiguration::~CConfiguration() = default;

void CConfiguration::FillPalette() {
    static constexpr std::uint32_t kLevels[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    for (int i = 0; i < 216; ++i) {
        const int h = i / 108;
        const int j = i % 108;
        const std::uint32_t red = kLevels[j / 18];
        const std::uint32_t blue = kLevels[3 * h + (j % 18) / 6];
        const std::uint32_t green = kLevels[j % 6];
        m_palette[i] = (red << 16) | (green << 8) | blue;
    }
    m_palette[0] = 0x000000;
    static constexpr std::uint32_t kGreys[14] = {0x222222, 0x444444, 0x555555, 0x777777, 0x888888,
                                                 0xAAAAAA, 0xBBBBBB, 0xDDDDDD, 0xEEEEEE, 0xC0C0C0,
                                                 0x800000, 0x800080, 0x008000, 0x008080};
    for (int i = 0; i < 14; ++i) m_palette[216 + i] = kGreys[i];
    for (int i = 230; i < 256; ++i) m_palette[i] = 0x000000;
}

std::string CConfiguration::ColourToIndex(std::uint32_t colour) const {
    const std::uint32_t rgb = SwapRedBlue(colour);
    for (int i = 0; i < 256; ++i) {
        if (m_palette[i] == rgb) return std::to_string(i);
    }
    return "255";
}

std::uint32_t CConfiguration::IndexToColour(const std::string& index) const {
    const long value = ParseDecimal(index);
    if (value < 0 || value > 255) return 0; // outside the palette: black
    return SwapRedBlue(m_palette[static_cast<std::size_t>(value)]);
}

CConfiguration& GetConfiguration() {
    static CConfiguration configuration;
    return configuration;
}
