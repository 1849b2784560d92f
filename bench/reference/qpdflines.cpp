// The least a printout of an outline costs in Qt's PDF output: the file is parsed with pugixml, each item's cells
// (indented title, marks, priority, progress, four dates) and its note lines are drawn as plain text at their
// place, in the printout's fonts and page layout, with QPdfWriter. Benchmarks run it beside tarvo --print-pdf.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = 1200;
// Column widths in 1/1200 inch, left to right: priority, checked, deleted, title, progress, four dates.
constexpr int kWidths[] = {500, 500, 500, 4200, 500, 800, 800, 800, 800};
// Must equal the number of entries in kWidths, because the same index runs over widths, cells and
// headers. The widths add up to 9400 units, a little under 8 inches.
constexpr int kColumns = 9;
constexpr std::size_t kNoteLine = 112;

// Filled by Collect and drawn in the same order. A non-empty note decides how main draws the row,
// and the cells are then ignored.
struct Row {
    QString cells[kColumns];
    QString note; // a note row has only this
};

// Gives the local calendar date for a count of seconds whose zero lies 2082819600 seconds before
// the Unix epoch, so the text "2082819600" becomes time_t 0. Missing, empty or non-numeric text
// reads as 0 in atoll and prints as "-".
QString Date(const char* text) {
    const long long handheld = std::atoll(text);
    if (handheld == 0) return QStringLiteral("-");
    const std::time_t calendar = static_cast<std::time_t>(handheld - 2082819600LL);
    std::tm local{};
    localtime_r(&calendar, &local);
    char out[16];
    std::strftime(out, sizeof out, "%m/%d/%Y", &local);
    return QString::fromLatin1(out);
}

// A missing child gives an empty string, not null, since pugixml's null nodes can be read. The
// pointer belongs to the document and must not outlive it.
const char* Child(pugi::xml_node item, const char* name) {
    return item.child(name).text().get();
}

// Appends rows depth first: an item, then its note lines, then its children with four more spaces
// of indent. That order is the printed order, so main needs no knowledge of the tree. Recursion
// goes as deep as the outline is nested.
void Collect(pugi::xml_node parent, const QString& indent, std::vector<Row>& rows) {
    for (pugi::xml_node item = parent.child("item"); item; item = item.next_sibling("item")) {
        Row row;
        row.cells[0] = QString::fromUtf8(item.attribute("priority").value());
        // Only the exact text "no" leaves this cell empty.
        row.cells[1] = std::strcmp(item.attribute("checked").value(), "no") != 0 ? QStringLiteral("x") : QString();
        row.cells[2] = std::strcmp(item.attribute("deleted").value(), "0") != 0 ? QStringLiteral("yes") : QString();
        row.cells[3] = indent + QString::fromUtf8(Child(item, "title"));
        row.cells[4] = QString::fromUtf8(item.attribute("progress").value());
        row.cells[5] = Date(Child(item, "hhTargetTime"));
        row.cells[6] = Date(Child(item, "hhStartTime"));
        row.cells[7] = Date(Child(item, "hhFinishTime"));
        row.cells[8] = Date(Child(item, "hhCreateTime"));
        rows.push_back(std::move(row));
        const std::string note = Child(item, "note");
        for (std::size_t at = 0; at < note.size();) {
            // Without a further line break find_first_of gives npos, which min turns into the end
            // of the note.
            const std::size_t end = std::min(note.find_first_of("\r\n", at), note.size());
            // Long lines are cut by bytes, not by words: a line of 250 bytes gives rows of 112,
            // 112 and 26.
            for (std::size_t piece = at; piece < end; piece += kNoteLine) {
                Row line;
                line.note = QString::fromUtf8(note.data() + piece, static_cast<int>(std::min(kNoteLine, end - piece)));
                rows.push_back(std::move(line));
            }
            // Skips a whole run of break characters, so CR LF counts as one break and blank lines
            // give no rows.
            at = note.find_first_not_of("\r\n", end);
            if (at == std::string::npos) break;
        }
        Collect(item, indent + QStringLiteral("    "), rows);
    }
}

QFont Font(const char* family, int points, QFont::Weight weight) {
    QFont font(QString::fromLatin1(family));
    font.setPointSize(points);
    font.setWeight(weight);
    return font;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qpdflines FILE OUT.pdf\n");
        return 2;
    }
    // Has to come before the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    pugi::xml_document document;
    if (!document.load_file(argv[1])) return 1;
    std::vector<Row> rows;
    Collect(document.document_element(), QStringLiteral("    "), rows);

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    // Resolution and margins are set before the painter starts and before any size is read, as the
    // layout below is computed in these units.
    writer.setResolution(kDpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const QFont title = Font("Arial", 12, QFont::Bold);
    const QFont header = Font("Arial", 9, QFont::Bold);
    const QFont body = Font("Times New Roman", 10, QFont::Normal);
    const QFont footer = Font("Arial", 10, QFont::Normal);
    // Measured against the writer, so that heights come out in its 1200 dpi units and not in
    // screen pixels.
    const int titleLine = QFontMetrics(title, &writer).height();
    const int bodyLine = QFontMetrics(body, &writer).height();
    const int bodyAscent = QFontMetrics(body, &writer).ascent();
    const int footerLine = QFontMetrics(footer, &writer).height();
    const QRect page(0, 0, writer.width(), writer.height());
    // Insets of 1/3 inch on the left, 1/8 at top and bottom and 1/6 on the right.
    const QRect printable = page.adjusted(400, 150, -200, -150);
    const int bodyTop = printable.top() + 2 * titleLine;
    const int bodyBottom = printable.bottom() - 2 * footerLine;
    // One body line is taken off for the column headers. At least one row per page keeps the
    // divisions and remainders by perPage valid.
    const int perPage = std::max(1, (bodyBottom - bodyTop - bodyLine) / bodyLine);
    // Rounds up: with 50 rows per page, 101 rows take 3 pages. An outline without rows still gets
    // one page.
    const int pages = std::max<int>(1, (static_cast<int>(rows.size()) + perPage - 1) / perPage);
    int lefts[kColumns];
    // The sum grows by the current width before i advances, so the offsets from the left edge run
    // 5, 505, 1005, 1505, 5705 and on.
    for (int i = 0, sum = 0; i < kColumns; sum += kWidths[i], ++i)
        lefts[i] = printable.left() + sum + 5;
    const QString headers[kColumns] = {"!", "Chk?", "Del?", "                Title", "<>", "Due", "Start", "Finish",
                                       "Create"};
    for (int p = 0; p < pages; ++p) {
        // The writer already has its first page open when painting starts.
        if (p > 0) writer.newPage();
        painter.setFont(title);
        painter.fillRect(QRect(printable.left(), printable.top() + 3 * titleLine / 2, printable.width(), 5), Qt::black);
        painter.drawText(QPoint(printable.left(), printable.top() + titleLine), QStringLiteral("Tarvo"));
        painter.setFont(header);
        for (int i = 0; i < kColumns; ++i)
            painter.drawText(QPoint(lefts[i], bodyTop + bodyAscent), headers[i]);
        painter.setFont(body);
        const int end = std::min<int>(static_cast<int>(rows.size()), (p + 1) * perPage);
        for (int r = p * perPage; r < end; ++r) {
            // The 1 skips the header line: with 50 rows per page, row 50 lands directly under the
            // headers of the second page.
            const int top = bodyTop + bodyLine * (1 + r % perPage);
            const Row& row = rows[static_cast<std::size_t>(r)];
            if (!row.note.isEmpty()) {
                painter.fillRect(QRect(lefts[0], top, printable.width(), bodyLine), QColor(225, 225, 225));
                painter.drawText(QPoint(lefts[0], top + bodyAscent), row.note);
                continue;
            }
            for (int i = 0; i < kColumns; ++i) {
                if (!row.cells[i].isEmpty()) painter.drawText(QPoint(lefts[i], top + bodyAscent), row.cells[i]);
            }
        }
        painter.setFont(footer);
        painter.fillRect(QRect(printable.left(), bodyBottom + titleLine / 2, printable.width(), 5), Qt::black);
        painter.drawText(QPoint(printable.right() - 20 * footerLine, printable.bottom()),
                         QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
    }
    // Ending the painter completes the PDF; it fails if painting never began on the writer, and
    // the exit code is then 1.
    return painter.end() ? 0 : 1;
}
