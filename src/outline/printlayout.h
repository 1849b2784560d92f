#pragma once

#include "data/outlineitem.h"

#include <QFont>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCellTextDrawer;
class CPropColumns;
class QPaintDevice;
class QPainter;

// The printout of an outline's subtree as a table: a title band with the application's and the document's titles,
// a header line, one line per item and per note line, and "Page N of M" at the foot. The steps run in this order
// for every printout: Prepare (rows), Begin (fonts and areas on the printer), PrintPage per page, End.
//
// Lengths are in 1/1200 inch (the printer units the layout was drawn for) and scaled to the device's resolution,
// so the table fills the same part of the paper on any printer.
class CPrintLayout {
public:
    static constexpr int kUnitsPerInch = 1200;
    static constexpr int kTableWidth = 9400;
    // Every column and the note lines; deleted and checked items are printed too.
    static constexpr unsigned kAllColumns = 1023;

    struct Column {
        std::uint16_t bit;
        std::string header;
        int width; // table units
    };

    CPrintLayout();
    virtual ~CPrintLayout();
    CPrintLayout(const CPrintLayout&) = delete;
    CPrintLayout& operator=(const CPrintLayout&) = delete;

    void SetTitles(std::string applicationTitle, std::string documentTitle);
    // The outline control's font; the printer fonts are made from it and the cell inset follows its width.
    void SetScreenFont(const QFont& font) { m_screenFont = font; }

    // Step 1: the columns (those whose print box is off are left out, when columns are given) and the rows of top's
    // subtree, their dates in dateFormat ("mmddyyyy", "ddmmyyyy" or "yyyymmdd").
    void Prepare(const COutlineItem& top, const CPropColumns* columns, std::string_view dateFormat);
    // Step 2: fonts, metrics, areas and counts on the printer; returns the page count.
    int Begin(QPaintDevice& device);
    // Step 3: page is 1-based.
    void PrintPage(QPainter& painter, int page) const;
    // Step 4: the rows and the fonts go.
    void End();

    [[nodiscard]] const std::vector<Column>& Columns() const { return m_columns; }
    [[nodiscard]] unsigned ColumnMask() const { return m_columnMask; }
    [[nodiscard]] const PrintRows& Rows() const { return m_rows; }
    [[nodiscard]] int RowCount() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] int RowsPerPage() const { return m_rowsPerPage; }
    [[nodiscard]] int PageCount() const { return m_pageCount; }
    [[nodiscard]] QRect BodyArea() const { return m_body; }
    [[nodiscard]] int BodyLineHeight() const { return m_bodyLine; }
    [[nodiscard]] int TitleLineHeight() const { return m_titleLine; }
    [[nodiscard]] int FooterLineHeight() const { return m_footerLine; }
    // The cell of column i in the line whose top is top.
    [[nodiscard]] QRect CellRect(int column, int top) const;

private:
    struct Fonts;

    // Date columns at least dateWidth table units wide; the title takes the rest of the table.
    void FitDateColumns(int dateWidth);
    void ComputeAreas(const QPaintDevice& device);
    void DrawTitle(QPainter& painter) const;
    void DrawHeader(QPainter& painter) const;
    void DrawRows(QPainter& painter, int page) const;
    void DrawFooter(QPainter& painter, int page) const;

    std::string m_applicationTitle;
    std::string m_documentTitle;
    QFont m_screenFont;
    unsigned m_columnMask = kAllColumns;
    std::vector<Column> m_columns;
    PrintRows m_rows;
    std::unique_ptr<Fonts> m_fonts;
    // The body font's texts, kept laid out from page to page.
    mutable std::unique_ptr<CCellTextDrawer> m_bodyText;

    double m_unitX = 1.0; // device pixels per table unit
    double m_unitY = 1.0;
    double m_scale = 1.0; // printer body character width per screen character width
    int m_titleLine = 0;
    int m_footerLine = 0;
    int m_bodyLine = 0;
    QRect m_page;
    QRect m_title;
    QRect m_footer;
    QRect m_body;
    int m_rowsPerPage = 0;
    int m_pageCount = 0;
};
