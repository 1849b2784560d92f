/*
 * Prints a subtree by taking the layout through its steps while one painter stays open on the
 * printer. The layout is ended on both ways out, so no rows or fonts stay behind.
 */
#include "outline/printoutline.h"

#include "outline/printlayout.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

bool PrintOutline(CPrintLayout& layout, const COutlineItem& top, const CPropColumns* columns,
                  std::string_view dateFormat, QPrinter& printer, std::string* error) {
    layout.Prepare(top, columns, dateFormat);
    QPainter painter;
    if (!painter.begin(&printer)) {
        layout.End();
        if (error) *error = "the printer cannot be opened";
        return false;
    }
    const int pages = layout.Begin(printer);
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int first = range ? std::min(printer.fromPage(), pages) : 1;
    // Of 10 pages, a range of 4 to 20 prints 4 to 10.
    const int last = range && printer.toPage() > 0 ? std::clamp(printer.toPage(), first, pages) : pages;
    bool ok = true;
    for (int page = first; page <= last && ok; ++page) {
        // The painter starts on a fresh page, so only later ones need newPage().
        if (page > first) ok = printer.newPage();
        if (ok) layout.PrintPage(painter, page);
    }
    // end() stands first so that it runs even after a failed page.
    ok = painter.end() && ok;
    layout.End();
    if (!ok && error) *error = "the printout could not be written";
    return ok;
}
