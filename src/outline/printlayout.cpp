/*
 * Lays out an item subtree as a table and draws it page by page. Prepare settles the columns and
 * rows in table units without needing a device; Begin then measures the fonts on the device and
 * derives the pixel units, areas and page count from them. The drawing methods are const and work
 * from that state alone, with CellRect turning a column and a line into pixels. End drops the
 * rows, columns and fonts, so a new printout has to start at Prepare again.
 */
#include "outline/printlayout.h"

#include "outline/celltextdrawer.h"
#include "settings/columnitem.h"
#include "settings/propcolumns.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Margins in table units: left, top, right, bottom.
constexpr int kMarginLeft = 400;
constexpr int kMarginTop = 150;
constexpr int kMarginRight = 200;
constexpr int kMarginBottom = 150;
// The text stands in the first of the two lines; the black band crosses the middle of the second.
constexpr int kTitleLines = 2;
constexpr int kFooterLines = 2;
constexpr int kBandHeight = 5;
constexpr int kCellInset = 5;
constexpr const char* kMeasureText = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// A row of the fixed column table. The bit ties a column to its flag in the column mask and to its
// text in a PrintRow, so the three must agree.
struct PrintColumn {
    std::uint16_t bit;
    const char* header;
    int width;
    const char* type; // the column definition whose print box decides; none for the marks and the title
};

// Printed left to right; the title takes what the others leave of the table width.
constexpr PrintColumn kPrintColumns[] = {
    {printcol::kPriority, "!", 500, "priority"},        {printcol::kChecked, "Chk?", 500, nullptr},
    {printcol::kDeleted, "Del?", 500, nullptr},         {printcol::kTitle, "                Title", 0, nullptr},
    {printcol::kProgress, "<>", 500, "progress"},       {printcol::kDue, "Due", 800, "hhTargetTime"},
    {printcol::kStart, "Start", 800, "hhStartTime"},    {printcol::kFinish, "Finish", 800, "hhFinishTime"},
    {printcol::kCreate, "Create", 800, "hhCreateTime"},
};

// Whatever is not overridden here carries over from the screen font. The size is in points, so
// metrics taken against a device come out in that device's pixels.
QFont PrinterFont(const QFont& screen, const char* face, int points, QFont::Weight weight) {
    QFont font = screen;
    font.setFamily(QString::fromLatin1(face));
    font.setWeight(weight);
    font.setItalic(false);
    font.setPointSize(points);
    return font;
}

} // namespace

struct CPrintLayout::Fonts {
    QFont title;
    QFont footer;
    QFont header;
    QFont body;
};

// Defined here rather than in the header because the unique_ptr members need Fonts and
// CCellTextDrawer to be complete types when they are destroyed.
CPrintLayout::CPrintLayout() = default;
CPrintLayout::~CPrintLayout() = default;

void CPrintLayout::SetTitles(std::string applicationTitle, std::string documentTitle) {
    m_applicationTitle = std::move(applicationTitle);
    m_documentTitle = std::move(documentTitle);
}

void CPrintLayout::Prepare(const COutlineItem& top, const CPropColumns* columns, std::string_view dateFormat) {
    // The columns are appended below, so those of an earlier printout must go first or they would
    // appear twice.
    End();
    m_columnMask = kAllColumns;
    if (columns) {
        for (const PrintColumn& entry : kPrintColumns) {
            // Only a definition that is found and has print width 0 hides its column; a type
            // without a definition stays printed.
            const CColumnItem* column = entry.type ? columns->FindColumn(entry.type) : nullptr;
            if (column && column->GetPrintWidth() == 0) m_columnMask &= ~static_cast<unsigned>(entry.bit);
        }
        if (columns->GetNoteCheck() == 0) m_columnMask &= ~static_cast<unsigned>(printcol::kNoteLine);
    }
    for (const PrintColumn& entry : kPrintColumns) {
        if (m_columnMask & entry.bit) m_columns.push_back(Column{entry.bit, entry.header, entry.width});
    }
    // No font is measured yet, so the date columns keep their 800 units. With all nine columns the
    // others take 4 * 500 + 4 * 800 = 5200 and the title gets 9400 - 5200 = 4200.
    FitDateColumns(0);
    top.CollectPrintRows(&m_rows, m_columnMask, "", dateFormat);
}

// Needs the units and line heights that Begin has just set. QRect's right and bottom are the last
// pixels inside, hence the steps of one where areas meet.
void CPrintLayout::ComputeAreas(const QPaintDevice& device) {
    m_page = QRect(0, 0, device.width(), device.height());
    const QRect printable =
        m_page.adjusted(static_cast<int>(kMarginLeft * m_unitX), static_cast<int>(kMarginTop * m_unitY),
                        -static_cast<int>(kMarginRight * m_unitX), -static_cast<int>(kMarginBottom * m_unitY));
    m_title = QRect(printable.left(), printable.top(), printable.width(), kTitleLines * m_titleLine);
    m_footer = QRect(printable.left(), printable.bottom() + 1 - kFooterLines * m_footerLine, printable.width(),
                     kFooterLines * m_footerLine);
    m_body = QRect(QPoint(printable.left(), m_title.bottom() + 1), QPoint(printable.right(), m_footer.top() - 1));
    // A page narrower than the table shrinks the columns rather than cutting the ones on the right.
    const double fit = static_cast<double>(m_body.width()) / (kTableWidth * m_unitX);
    // Only the horizontal unit shrinks, and the margins keep their size. At 600 dpi the unit is
    // 0.5 and the table 4700 pixels wide; a body of 4230 pixels gives a fit of 0.9 and a unit of
    // 0.45.
    if (fit < 1.0) m_unitX *= fit;
}

int CPrintLayout::Begin(QPaintDevice& device) {
    m_fonts = std::make_unique<Fonts>();
    m_fonts->title = PrinterFont(m_screenFont, "Arial", 12, QFont::Bold);
    m_fonts->footer = PrinterFont(m_screenFont, "Arial", 10, QFont::Normal);
    m_fonts->header = PrinterFont(m_screenFont, "Arial", 9, QFont::Bold);
    m_fonts->body = PrinterFont(m_screenFont, "Times New Roman", 10, QFont::Normal);
    m_bodyText = std::make_unique<CCellTextDrawer>(m_fonts->body, &device);

    const QString measure = QString::fromLatin1(kMeasureText);
    auto lineOf = [&](const QFont& font) { return QFontMetrics(font, &device).boundingRect(measure).height(); };
    // The heights are kept at 1 or more because the rows per page are found by dividing by the
    // body line.
    m_titleLine = std::max(1, lineOf(m_fonts->title));
    m_footerLine = std::max(1, lineOf(m_fonts->footer));
    m_bodyLine = std::max(1, lineOf(m_fonts->body));
    const double bodyCharWidth = QFontMetrics(m_fonts->body, &device).horizontalAdvance(measure) / 52.0;
    // At least 1, as the scale is divided by it.
    const int screenCharWidth = std::max(1, QFontMetrics(m_screenFont).averageCharWidth());
    m_scale = bodyCharWidth / screenCharWidth;

    m_unitX = static_cast<double>(device.logicalDpiX()) / kUnitsPerInch;
    m_unitY = static_cast<double>(device.logicalDpiY()) / kUnitsPerInch;
    const int datePixels = QFontMetrics(m_fonts->body, &device).horizontalAdvance(QStringLiteral("00/00/0000")) +
                           static_cast<int>(2 * kCellInset * m_scale);
    // Rounded up so that the conversion to table units loses no pixel of the date: 461 pixels at
    // 0.5 pixels per unit make 922 units.
    FitDateColumns(static_cast<int>(std::ceil(datePixels / m_unitX)));
    ComputeAreas(device);

    // At least one row on every page, however small the paper.
    m_rowsPerPage = std::max(1, (m_body.height() - m_bodyLine) / m_bodyLine);
    // Rounds up, so 101 rows at 50 a page make 3 pages. An empty outline still gets one page with
    // its titles and header.
    m_pageCount = std::max(1, (RowCount() + m_rowsPerPage - 1) / m_rowsPerPage);
    return m_pageCount;
}

void CPrintLayout::FitDateColumns(int dateWidth) {
    // A date cut short reads as another date ("12/29/20"), so date columns are made as wide as a whole date in
    // the body font; the title column gives up the width.
    int others = 0;
    for (Column& column : m_columns) {
        const bool date = column.bit == printcol::kDue || column.bit == printcol::kStart ||
                          column.bit == printcol::kFinish || column.bit == printcol::kCreate;
        // Widths only grow here, so the call from Begin can widen what Prepare set but never
        // narrow it.
        if (date) column.width = std::max(column.width, dateWidth);
        if (column.bit != printcol::kTitle) others += column.width;
    }
    for (Column& column : m_columns) {
        // The title keeps at least a quarter of the table, 2350 units, once the others take more
        // than 7050.
        if (column.bit == printcol::kTitle) column.width = std::max(kTableWidth / 4, kTableWidth - others);
    }
}

QRect CPrintLayout::CellRect(int column, int top) const {
    // The widths are summed in table units and scaled once, so rounding errors do not add up from
    // column to column.
    int sum = 0;
    for (int i = 0; i < column; ++i)
        sum += m_columns[static_cast<std::size_t>(i)].width;
    const int width = m_columns[static_cast<std::size_t>(column)].width;
    const int left = m_body.left() + static_cast<int>(sum * m_unitX) + static_cast<int>(kCellInset * m_scale);
    // Cut at the body's right edge. A column that starts beyond it comes out with a width of zero
    // or less, which DrawHeader and DrawRows test for before drawing its text.
    const int right = std::min(m_body.right(), m_body.left() + static_cast<int>((sum + width) * m_unitX));
    return QRect(QPoint(left, top), QPoint(right, top + m_bodyLine - 1));
}

void CPrintLayout::PrintPage(QPainter& painter, int page) const {
    // The fonts exist only between Begin and End, so outside that span nothing is drawn. The save
    // and restore around the drawing give the caller its font and pen back.
    if (!m_fonts || page < 1) return;
    painter.save();
    DrawTitle(painter);
    DrawHeader(painter);
    DrawRows(painter, page);
    DrawFooter(painter, page);
    painter.restore();
}

void CPrintLayout::DrawTitle(QPainter& painter) const {
    const int band = std::max(1, static_cast<int>(kBandHeight * m_unitY));
    painter.fillRect(QRect(m_title.left(), m_title.top() + 3 * m_titleLine / 2, m_title.width(), band), Qt::black);
    painter.setFont(m_fonts->title);
    // This pen also serves DrawHeader and DrawFooter, which set only their fonts, so the title has
    // to be drawn first.
    painter.setPen(Qt::black);
    // Both titles share this line, one from each end.
    const QRect line(m_title.left(), m_title.top(), m_title.width(), m_titleLine);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(m_applicationTitle));
    painter.drawText(line, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(m_documentTitle));
}

void CPrintLayout::DrawHeader(QPainter& painter) const {
    painter.setFont(m_fonts->header);
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        const QRect cell = CellRect(i, m_body.top());
        if (cell.width() <= 0) continue;
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(m_columns[static_cast<std::size_t>(i)].header));
    }
}

void CPrintLayout::DrawRows(QPainter& painter, int page) const {
    painter.setFont(m_fonts->body);
    // With 50 rows a page, page 2 draws rows 50 to 99.
    const int first = (page - 1) * m_rowsPerPage;
    const int end = std::min(RowCount(), page * m_rowsPerPage);
    const int lastColumn = static_cast<int>(m_columns.size()) - 1;
    for (int r = first; r < end; ++r) {
        const PrintRow& row = m_rows[static_cast<std::size_t>(r)];
        const int top = m_body.top() + m_bodyLine * (1 + r % m_rowsPerPage);
        // A row holding nothing but note text is a note line and runs grey across all columns. A
        // row with other entries is drawn cell by cell.
        if (const auto note = row.find(printcol::kNoteLine); note != row.end() && row.size() == 1) {
            const QRect cell = CellRect(0, top).united(CellRect(lastColumn, top));
            painter.fillRect(cell, QColor(225, 225, 225));
            m_bodyText->Draw(painter, cell, QString::fromStdString(note->second), /*reuse=*/false);
            continue;
        }
        for (int i = 0; i <= lastColumn; ++i) {
            const auto text = row.find(m_columns[static_cast<std::size_t>(i)].bit);
            const QRect cell = CellRect(i, top);
            if (text == row.end() || text->second.empty() || cell.width() <= 0) continue;
            // Titles are mostly met once; the other columns repeat a few texts all down the printout.
            const bool reuse = m_columns[static_cast<std::size_t>(i)].bit != printcol::kTitle;
            m_bodyText->Draw(painter, cell, QString::fromStdString(text->second), reuse);
        }
    }
}

void CPrintLayout::DrawFooter(QPainter& painter, int page) const {
    const int band = std::max(1, static_cast<int>(kBandHeight * m_unitY));
    painter.fillRect(QRect(m_footer.left(), m_footer.top() + m_titleLine / 2, m_footer.width(), band), Qt::black);
    painter.setFont(m_fonts->footer);
    // The page number takes the last line of the footer area. Its total counts the whole printout,
    // even when only a range of pages is printed.
    const QRect line(m_footer.left(), m_footer.bottom() + 1 - m_footerLine, m_footer.width(), m_footerLine);
    painter.drawText(line, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     QStringLiteral("Page %1 of %2").arg(page).arg(m_pageCount));
}

// May be called at any time, also twice. The page count, rows per page and areas keep their last
// values. The drawer goes before the fonts it was made from.
void CPrintLayout::End() {
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_columns.clear();
    m_bodyText.reset();
    m_fonts.reset();
}
