#pragma once

#include "data/xmlitem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The application entry of the configuration: element "app".
class CPropTarvo : public xml_item {
public:
    [[nodiscard]] std::string GetDateFormat() const { return GetAttribute("dateformat"); }
    void SetDateFormat(const std::string& format) { SetAttribute("dateformat", format); }
};

// Everything Tarvo remembers between runs, and the few values shared during a run.
class CConfiguration : public xml_item {
public:
    CConfiguration();
    ~CConfiguration() override;

    [[nodiscard]] CPropTarvo* GetAppSettings() const { return m_app; }

    // Colours are platform colour values (0x00BBGGRR); the palette holds 0xRRGGBB.
    [[nodiscard]] std::string ColourToIndex(std::uint32_t colour) const;
    [[nodiscard]] std::uint32_t IndexToColour(const std::string& index) const;
    void SetCurrentColour(std::uint32_t colour) { m_currentColour = colour; }
    [[nodiscard]] std::uint32_t GetCurrentColour() const { return m_currentColour; }
    [[nodiscard]] const std::array<std::uint32_t, 256>& Palette() const { return m_palette; }

private:
    void FillPalette();

    CPropTarvo* m_app = nullptr;
    std::array<std::uint32_t, 256> m_palette{};
    std::uint32_t m_currentColour = 0;
};

// The single configuration object; made with the defaults on first use.
CConfiguration& GetConfiguration();
