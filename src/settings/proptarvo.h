#pragma once

#include "data/xmlitem.h"

#include <array>
#include <string>
#include <string_view>

// The main window's rectangle in screen pixels.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The date formats the "Tarvo" page offers, in the order of its radio buttons.
enum class DateFormatChoice { kMonthDayYear = 0, kDayMonthYear = 1, kYearMonthDay = 2 };

// The application entry of the configuration, element "app", and the data of the "Tarvo" page.
class CPropTarvo final : public xml_item {
public:
    static constexpr const char* kElementName = "app";
    static constexpr const char* kDefaultXml =
        R"(<app dateformat="mmddyyyy" lastUpdate="0" top="0" bottom="640" left="50" right="850" />)";

    CPropTarvo();
    ~CPropTarvo() override;

    // Fills the entry from the defaults, then from an app element of the configuration file when there is one;
    // attributes the element lacks keep their defaults.
    void LoadEntry(const xml_item* element);

    [[nodiscard]] std::string GetDateFormat() const { return GetAttribute("dateformat"); }
    void SetDateFormat(const std::string& format) { SetAttribute("dateformat", format); }
    [[nodiscard]] WindowRect GetWindowRect() const;
    // False until a rectangle was read from the file or stored: the window then opens at its first-start place.
    [[nodiscard]] bool HasWindowRect() const { return m_hasWindowRect; }
    void SetWindowRect(const WindowRect& rect);

    [[nodiscard]] int GetOpenFileCount() const;
    // The text of the index-th OpenFile element, "" past the last one.
    [[nodiscard]] std::string GetOpenFile(int index) const;
    void AddOpenFile(const std::string& path);
    void ClearOpenFiles();

    // "Tarvo" page fields, one per radio button (1 on, 0 off).
    [[nodiscard]] int GetDateFormatCheck(DateFormatChoice choice) const;
    void SetDateFormatCheck(DateFormatChoice choice, int on);
    // Sets the radio fields from the stored format; a text other than the first two selects YY/MM/DD.
    void LoadRadioFields();
    // The page's OK: the radio that is on becomes the stored format; with none on it stays.
    void OnOK();

private:
    std::array<int, 3> m_dateChecks{1, 0, 0};
    bool m_hasWindowRect = false;
};
