#pragma once

#include "outline/printlayout.h"

#include <string>
#include <string_view>

class COutlineItem;
class CPropColumns;
class QPrinter;
class QWidget;

// The outline view's printing through the platform's dialogs: print with the print dialog, print preview and
// page setup. It owns the view's print layout, which keeps the titles between printouts.
class CViewPrinter {
public:
    // What is printed: a subtree, the columns whose print boxes steer the printout, the date format.
    struct Source {
        const COutlineItem* top = nullptr;
        const CPropColumns* columns = nullptr;
        std::string dateFormat;
    };

    void SetTitles(std::string applicationTitle, std::string documentTitle);
    [[nodiscard]] CPrintLayout& Layout() { return m_layout; }

    // The print dialog, then the printout; false when the dialog was cancelled or printing failed (the reason
    // is shown).
    bool Print(QWidget* parent, QPrinter& printer, const Source& source);
    // The preview window; it prints from there when asked.
    void Preview(QWidget* parent, QPrinter& printer, const Source& source);
    // The page setup dialog on the printer the printouts use.
    static bool PageSetup(QWidget* parent, QPrinter& printer);

private:
    bool PrintTo(QWidget* parent, QPrinter& printer, const Source& source);

    CPrintLayout m_layout;
};
