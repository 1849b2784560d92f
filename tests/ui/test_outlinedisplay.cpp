// What the outline shows: filters and the flat list, deleted and checked items, row images, linked items, date
// cells written back, and column widths.
#include "dialogfixture.h"
#include "outlinefixture.h"

#include "data/dates.h"
#include "settings/columnitem.h"
#include "settings/propdocument.h"
#include "treelist/appearance.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

using outlinetest::DragDueHeaderToTheEnd;
using outlinetest::Window;

namespace {

// One dot per level, rows parted by bars. This is the default view: Alpha two is checked and
// listed, while Beta one is deleted and so left out. The display tests compare against this string
// whenever every option is back at its default.
const QString kBaseRows = QStringLiteral("VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|.Gamma|.Delta");

// Columns can be reordered, so a test finds its column by type and not by a fixed index. The first
// match wins, and -1 means that no column has the type.
int ColumnOfType(const COutlineCtrl& ctrl, const std::string& type) {
    for (int k = 0; k < ctrl.GetColumnCount(); ++k)
        if (ctrl.GetColumnType(k) == type) return k;
    return -1;
}

// The image the row was last painted with.
int PaintedImage(Window& w, const std::string& label) {
    // The grab forces a paint, and listImage is read only after it, since the image is the one
    // from the last paint. A label without a row gives -1, so that no node is looked up with a
    // negative index.
    w.window->grab();
    const int row = w.RowOf(label);
    return row < 0 ? -1 : w.ctrl()->GetNode(row)->listImage;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data fills the table for its
// namesake. Each test builds its own Window, so no outline or settings object is passed between
// them. The application palette is shared, though, and a test that changes it has to put it back.
class TestOutlineDisplay : public QObject {
    Q_OBJECT

private slots:
    void titleStretchIsNotStoredAsAWidth();
    void displayStates_data();
    void displayStates();
    void filterRunsOverTheWholeDocumentWhenZoomed();
    void collapsedBranchesOpenAsABuildShowsThem_data();
    void collapsedBranchesOpenAsABuildShowsThem();
    void clearingTheFilterKeepsTheSelectedRow();
    void displayStateIsReported();
    void checkingUnderHiddenCheckedRebuildsAfterTheClick();
    void rowImages_data();
    void rowImages();
    void linkedItemsAreLockedAndTinted();
    void itemColoursAreDrawnReadableAndKept();
    void dateCellsWriteBack_data();
    void dateCellsWriteBack();
    void columnWidthsAreStored();
    void reorderedColumnsTakeEffectAtOnce();
};

// The rows turn the options on singly and then together. Two items give the options away: Alpha
// two goes when checked items are hidden, and Beta one appears only when deleted items are shown.
void TestOutlineDisplay::displayStates_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("showDeleted");
    QTest::addColumn<bool>("showChecked");
    QTest::addColumn<QString>("rows");

    QTest::newRow("plain") << "" << false << false << true << kBaseRows;
    QTest::newRow("show deleted") << "" << false << true << true
                                  << "VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|..Beta one|.Gamma|.Delta";
    QTest::newRow("hide checked") << "" << false << false << false
                                  << "VedovoZovoVudo|.Alpha|..Alpha one|.Beta|.Gamma|.Delta";
    // Beta is listed without a child: its match, Beta one, is deleted and stays hidden, yet it
    // still brings in its ancestor. Beta is no match itself, as the flat list for the same filter
    // holds Alpha one alone.
    QTest::newRow("filter shows matches and their ancestors")
        << "Has one" << false << false << true << "VedovoZovoVudo|.Alpha|..Alpha one|.Beta";
    QTest::newRow("filter with show deleted")
        << "Has one" << false << true << true << "VedovoZovoVudo|.Alpha|..Alpha one|.Beta|..Beta one";
    // In the flat list the matches stand directly under the top row, so Alpha one moves from two
    // dots to one and its parent Alpha is gone.
    QTest::newRow("flat view lists the matches") << "Has one" << true << false << true << "VedovoZovoVudo|.Alpha one";
    QTest::newRow("flat view with show deleted")
        << "Has one" << true << true << true << "VedovoZovoVudo|.Alpha one|.Beta one";
    QTest::newRow("a filter that matches nothing") << "Nothing" << false << false << true << "VedovoZovoVudo";
    // The flat list is made of filter matches. With no filter there is nothing to list, and the
    // top row alone remains, just as for a filter that matches nothing.
    QTest::newRow("flat view without a filter") << "" << true << false << true << "VedovoZovoVudo";
}

void TestOutlineDisplay::displayStates() {
    QFETCH(QString, filter);
    QFETCH(bool, flat);
    QFETCH(bool, showDeleted);
    QFETCH(bool, showChecked);
    QFETCH(QString, rows);
    Window w;
    w.view()->OnShowDeleted(showDeleted);
    w.view()->OnShowChecked(showChecked);
    // An empty name stands for no filter here, so OnSetFilter is not called at all and the view
    // keeps its initial state.
    if (!filter.isEmpty()) w.view()->OnSetFilter(w.config->FindListedFilter(filter.toStdString()));
    w.view()->OnFlatView(flat);
    QCOMPARE(w.Rows(), rows);
    // FilterActive follows the filter only: the flat view without a filter has to report false.
    QCOMPARE(w.ctrl()->FilterActive(), !filter.isEmpty());
    // Filters and display options change what is seen, not the outline, so the document must not
    // ask to be saved because of them.
    QVERIFY(!w.doc->IsModified());
    // Turning everything off again shows the whole outline.
    w.view()->OnSetFilter(-1);
    w.view()->OnFlatView(false);
    w.view()->OnShowDeleted(false);
    w.view()->OnShowChecked(true);
    QCOMPARE(w.Rows(), kBaseRows);
}

// Zooming into Alpha makes it the first row, without a dot, and the filter then narrows the rows
// below it. The rows alone can't tell whether the filter also looked outside the zoomed branch, so
// the flag on Beta is checked as well.
void TestOutlineDisplay::filterRunsOverTheWholeDocumentWhenZoomed() {
    Window w;
    QVERIFY(w.Click("Alpha"));
    w.view()->RunCommand(cmdid::kZoomIn);
    w.view()->OnSetFilter(w.config->FindListedFilter("Has one"));
    QCOMPARE(w.Rows(), QStringLiteral("Alpha|.Alpha one"));
    // Beta has no row while Alpha is zoomed, but it is an ancestor of a match. Its shown flag
    // proves that the filter went through the items outside the zoom too.
    QVERIFY(w.Item("Beta")->TestFlag(COutlineItem::kFlagShown));
    // Zooming is refused while the filter is on, and the history stays.
    QVERIFY(!w.view()->RunCommand(cmdid::kZoomOut));
    // One zoom in leaves two entries in the history. A refused zoom out must not take one off, or
    // a later zoom out would lose its way back.
    QCOMPARE(w.view()->GetZoomHistory().size(), std::size_t{2});
}

namespace {

// Root
//   Top          expanded
//     Shut       collapsed
//       Inner one  expanded in the file (a load closes it, under a collapsed parent)
//         Deep one
//       Inner two  checked
//     Open two
std::string NestedOutline() {
    using outlinetest::Attrs;
    using outlinetest::Dates;
    using outlinetest::ItemXml;
    // Swaps the 13 characters of expanded="no" for the yes form in a copy of the attributes. The
    // attribute must be there in exactly this spelling: otherwise find returns npos and replace
    // throws.
    const auto expanded = [](std::string attrs) {
        return attrs.replace(attrs.find(R"(expanded="no")"), 13, R"(expanded="yes")");
    };
    // Child items follow the dates inside the parent's element, so the nesting is built from the
    // inside out: first the two Inner items, then Shut around them, then Top.
    const std::string inner = ItemXml("Inner one", expanded(Attrs()), Dates() + ItemXml("Deep one", Attrs(), Dates())) +
                              ItemXml("Inner two", Attrs("yes"), Dates());
    const std::string top = ItemXml("Top", expanded(Attrs()),
                                    Dates() + ItemXml("Shut", Attrs(), Dates() + inner) +
                                        ItemXml("Open two", Attrs(), Dates()));
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" + top + "</VedovoZovoVudo>";
}

using Step = std::function<void(Window&)>;

// The row is clicked first because the command works on the selection. A failed QVERIFY in this
// helper returns from the helper only; the test is marked as failed but the caller goes on.
void ExpandShut(Window& w) {
    QVERIFY(w.Click("Shut"));
    QVERIFY(w.view()->RunCommand(cmdid::kExpandOne));
}

// The rows, and the rows after every node was built again from the items; they must be equal.
std::pair<QString, QString> ShownAndRebuilt(Window& w) {
    // The rows have to be read before the nodes are deleted, as this is the state that the
    // commands left behind. After that the reload flag is set, and OnDraw builds the nodes anew
    // from the items.
    const QString shown = w.Rows();
    w.ctrl()->DeleteAllNodes();
    w.ctrl()->SetNeedsReload(true);
    w.view()->OnDraw();
    return {shown, w.Rows()};
}

} // namespace

// Lets the test table hold a Step in a QVariant for addColumn and QFETCH. The macro has to stand
// at global scope, which is why it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Step)

void TestOutlineDisplay::collapsedBranchesOpenAsABuildShowsThem_data() {
    // The before step runs while Shut is still collapsed, the after step once it has been opened.
    // The rows column is what both the live outline and a full rebuild must show at the end.
    QTest::addColumn<Step>("before");
    QTest::addColumn<Step>("after");
    QTest::addColumn<QString>("rows");
    const Step none = [](Window&) {};
    const Step zoomIn = [](Window& w) {
        QVERIFY(w.Click("Top"));
        QVERIFY(w.view()->RunCommand(cmdid::kZoomIn));
    };
    const Step zoomOut = [](Window& w) { QVERIFY(w.view()->RunCommand(cmdid::kZoomOut)); };
    // Deep one is missing on purpose: the file has Inner one expanded, but loading closes it under
    // the collapsed Shut, so opening Shut reveals one level only.
    const QString all = QStringLiteral("VedovoZovoVudo|.Top|..Shut|...Inner one|...Inner two|..Open two");
    QTest::newRow("built collapsed") << none << none << all;
    // The option changes while Inner two has no row on screen. When Shut is opened later, the
    // checked item must still be left out.
    QTest::newRow("after checked items were hidden")
        << Step([](Window& w) { w.view()->OnShowChecked(false); }) << none
        << "VedovoZovoVudo|.Top|..Shut|...Inner one|..Open two";
    QTest::newRow("after checked items were hidden and shown again") << Step([](Window& w) {
        w.view()->OnShowChecked(false);
        w.view()->OnShowChecked(true);
    }) << none << all;
    // Open two and Inner two don't match and are gone. Deep one does match, but its parent Inner
    // one is closed, so it gets no row here.
    QTest::newRow("under a filter")
        << Step([](Window& w) { w.view()->OnSetFilter(w.config->FindListedFilter("Has one")); }) << none
        << "VedovoZovoVudo|.Top|..Shut|...Inner one";
    QTest::newRow("after a filter was cleared") << Step([](Window& w) {
        w.view()->OnSetFilter(w.config->FindListedFilter("Has one"));
        w.view()->OnSetFilter(-1);
    }) << none << all;
    // Top becomes the first row, so each row below it loses one dot compared with the full
    // outline.
    QTest::newRow("zoomed in") << zoomIn << none << "Top|.Shut|..Inner one|..Inner two|.Open two";
    QTest::newRow("opened while zoomed in, then zoomed out") << zoomIn << zoomOut << all;
    // Here Shut has been open once before it is closed, the display state changes, and it is
    // opened a second time. The outline has no deleted items, so showing them must leave the rows
    // as they were.
    QTest::newRow("collapsed again and shown after a display state")
        << none << Step([](Window& w) {
               QVERIFY(w.Click("Shut"));
               QVERIFY(w.view()->RunCommand(cmdid::kCollapseAll));
               w.view()->OnShowDeleted(true);
               ExpandShut(w);
           })
        << all;
}

void TestOutlineDisplay::collapsedBranchesOpenAsABuildShowsThem() {
    QFETCH(Step, before);
    QFETCH(Step, after);
    QFETCH(QString, rows);
    Window w(NestedOutline());
    before(w);
    ExpandShut(w);
    after(w);
    // The first string checks the rows as opened step by step, the second a complete build.
    // Comparing both with the table catches an opening that shows other rows than a build would.
    const auto [shown, rebuilt] = ShownAndRebuilt(w);
    QCOMPARE(shown, rows);
    QCOMPARE(rebuilt, rows);
}

// Deep one lies under two closed branches, so Shut and then Inner one are opened before it can be
// clicked. It matches the filter, which lets the selection survive both the filtering and the
// clearing.
void TestOutlineDisplay::clearingTheFilterKeepsTheSelectedRow() {
    Window w(NestedOutline());
    ExpandShut(w);
    QVERIFY(w.Click("Inner one"));
    QVERIFY(w.view()->RunCommand(cmdid::kExpandOne));
    QVERIFY(w.Click("Deep one"));
    w.view()->OnSetFilter(w.config->FindListedFilter("Has one"));
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem(), w.Item("Deep one"));
    w.view()->OnSetFilter(-1);
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem(), w.Item("Deep one"));
    // The note pane must stay with the same item as the selection, or typed text would go to
    // another item's note.
    QCOMPARE(w.ctrl()->GetNoteItem(), w.Item("Deep one"));
}

void TestOutlineDisplay::displayStateIsReported() {
    Window w;
    QSignalSpy reports(w.view(), &CTarvoView::DisplayStateReported);
    const int position = w.config->FindListedFilter("Nothing");
    w.view()->OnSetFilter(position);
    QCOMPARE(reports.count(), 1);
    // Showing deleted items sends the second report and activating the view the third, so that
    // whatever displays the state is brought up to date when the view becomes active.
    w.view()->OnShowDeleted(true);
    w.view()->OnActivateView();
    QCOMPARE(reports.count(), 3);
    // The signal's only argument read here is the whole state, so the last report must hold the
    // earlier filter as well as the option changed after it.
    const auto state = reports.last().at(0).value<OutlineDisplayState>();
    QVERIFY(state.showDeleted);
    QVERIFY(state.showChecked);
    QVERIFY(state.filterActive);
    QCOMPARE(state.filterPosition, position);
    // No filter keeps the last position for the filter bar.
    w.view()->OnSetFilter(-1);
    QVERIFY(!w.view()->GetDisplayState().filterActive);
    QCOMPARE(w.view()->GetDisplayState().filterPosition, position);
}

// With checked items hidden, checking a row removes that very row while its key press or mouse
// click is still being handled. The test does it by keyboard on a leaf and by mouse on a branch.
void TestOutlineDisplay::checkingUnderHiddenCheckedRebuildsAfterTheClick() {
    Window w;
    w.view()->OnShowChecked(false);
    // Space on the row.
    QVERIFY(w.Click("Delta"));
    QTest::keyClick(w.ctrl(), Qt::Key_Space);
    QVERIFY(w.Item("Delta")->IsChecked());
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.Alpha|..Alpha one|.Beta|.Gamma"));
    // A click on the check box of a row with children takes its subtree along.
    const int row = w.RowOf("Alpha");
    const QRect icon = w.ctrl()->IconRect(row);
    const QRect label = w.ctrl()->LabelRect(row);
    // The check box lies between the icon and the label, so the click goes halfway between their
    // left edges and one pixel on. With the icon at 20 and the label at 60, x is 80 / 2 + 1 = 41.
    QTest::mouseClick(w.ctrl()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((icon.left() + label.left()) / 2 + 1, icon.center().y()));
    QVERIFY(w.Item("Alpha")->IsChecked());
    // Alpha one was not checked before and had a row of its own. It is gone together with Alpha.
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.Beta|.Gamma"));
    QVERIFY(w.doc->IsModified());
    // Alpha has a note, as its row image shows, so the pane must be empty once its row has gone.
    QVERIFY(w.note()->toPlainText().isEmpty());
}

void TestOutlineDisplay::rowImages_data() {
    QTest::addColumn<bool>("showDeleted");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("image");
    QTest::newRow("top row") << false << "VedovoZovoVudo" << int(CImageStrip::TopRow);
    QTest::newRow("open branch with a note") << false << "Alpha" << int(CImageStrip::NoteFolderOpen);
    QTest::newRow("leaf") << false << "Alpha one" << int(CImageStrip::Item);
    // Beta's only child is deleted. While it is hidden Beta is drawn as a plain item, and the next
    // row shows the same Beta as an open folder once the child is visible.
    QTest::newRow("branch whose children are hidden is a leaf") << false << "Beta" << int(CImageStrip::Item);
    QTest::newRow("branch with its deleted child shown") << true << "Beta" << int(CImageStrip::FolderOpen);
    QTest::newRow("deleted leaf") << true << "Beta one" << int(CImageStrip::DeletedItem);
}

void TestOutlineDisplay::rowImages() {
    QFETCH(bool, showDeleted);
    QFETCH(QString, label);
    QFETCH(int, image);
    Window w;
    w.view()->OnShowDeleted(showDeleted);
    QCOMPARE(PaintedImage(w, label.toStdString()), image);
}

// Gamma is the linked item. Space must not check it and Return must not open an editor on it;
// after that its cell colour is sampled on a light and on a dark base.
void TestOutlineDisplay::linkedItemsAreLockedAndTinted() {
    Window w;
    QVERIFY(w.Click("Gamma"));
    QTest::keyClick(w.ctrl(), Qt::Key_Space);
    QVERIFY(!w.Item("Gamma")->IsChecked());
    QTest::keyClick(w.ctrl(), Qt::Key_Return);
    QVERIFY(!w.ctrl()->ActiveEditor());
    // Moves the selection to another row, so that the sampled cell shows the tint and not the
    // selection colour.
    QVERIFY(w.Click("Delta"));
    const int row = w.RowOf("Gamma");
    const QImage shot = w.ctrl()->viewport()->grab().toImage();
    const QRect cell = w.ctrl()->SubItemRect(row, 2);
    QCOMPARE(shot.pixelColor(cell.left() + 3, cell.top() + 3), QColor(255, 204, 255));
    // On a dark base the tint stays dark, so that the light text on it is read.
    QApplication::setPalette(TarvoDarkPalette());
    // Lets the palette change reach the widgets before the picture is taken.
    QCoreApplication::processEvents();
    const QColor dark = w.ctrl()->viewport()->grab().toImage().pixelColor(cell.left() + 3, cell.top() + 3);
    // The palette is put back before the checks, since a failed check leaves the function at once
    // and would hand the dark palette to the tests that follow.
    QApplication::setPalette(QPalette());
    QCoreApplication::processEvents();
    QVERIFY2(dark.lightness() < 80 && dark != TarvoDarkPalette().color(QPalette::Base), qPrintable(dark.name()));
    // Red and blue above green is the same pink hue as the light tint of 255, 204, 255, only
    // darker.
    QVERIFY(dark.red() > dark.green() && dark.blue() > dark.green());
}

void TestOutlineDisplay::itemColoursAreDrawnReadableAndKept() {
    Window w;
    // Index 120 is pure yellow, unreadable on white as it is.
    w.Item("Delta")->SetAttribute("dispColour", "120");
    const QColor yellow(255, 255, 0);
    // Finds the text colour as drawn by scanning the label for its lightest or darkest pixel.
    // Smoothed glyph edges blend into the background, so the extreme pixel is the one nearest to
    // the pure text colour. The search starts from the opposite end, black for the lightest and
    // white for the darkest, so that real pixels replace it.
    const auto extreme = [&w](const std::string& label, bool lightest) {
        const QImage shot = w.ctrl()->viewport()->grab().toImage();
        const QRect area = w.ctrl()->LabelRect(w.RowOf(label)).adjusted(1, 1, -1, -1);
        QColor found = lightest ? QColor(Qt::black) : QColor(Qt::white);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (lightest ? c.lightness() > found.lightness() : c.lightness() < found.lightness()) found = c;
            }
        return found;
    };
    const QColor base = w.ctrl()->palette().color(QPalette::Base);
    const QColor drawn = extreme("Delta", false);
    const QColor expected = ReadableOn(yellow, base);
    // If ReadableOn gave yellow back unchanged, the comparison below would not show that the
    // colour was adapted at all.
    QVERIFY(expected != yellow);
    // A difference of 2 per channel is allowed for smoothing. Blue is checked against zero, as a
    // darkened yellow still has none.
    QVERIFY2(qAbs(drawn.red() - expected.red()) <= 2 && qAbs(drawn.green() - expected.green()) <= 2 &&
                 drawn.blue() <= 2,
             qPrintable(drawn.name() + " drawn, " + expected.name() + " expected"));
    // The adaptation belongs to drawing only; the item keeps the colour index that was set.
    QCOMPARE(w.Item("Delta")->GetAttribute("dispColour"), std::string("120"));
    // Items without a colour of their own are written in the palette's text colour: light on a dark base.
    QApplication::setPalette(TarvoDarkPalette());
    QCoreApplication::processEvents();
    const QColor plain = extreme("Alpha", true);
    const QColor onDark = extreme("Delta", true);
    QApplication::setPalette(QPalette());
    QCoreApplication::processEvents();
    QVERIFY2(plain.lightness() > 180, qPrintable(plain.name()));
    // Pure yellow is readable on the dark base, so it must be drawn exactly, with no tolerance.
    QCOMPARE(onDark, yellow);
}

void TestOutlineDisplay::dateCellsWriteBack_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const std::string format = "mmddyyyy";
    // The sample must be readable in this format, since the optional is dereferenced on the next
    // line. Items store the time as decimal text with kHandheldOffset added, which is how the
    // expected value is made.
    const std::optional<std::time_t> day = ParseDisplayDate("05/14/2024", format);
    QTest::newRow("a date") << "05/14/2024" << QString::number(static_cast<qint64>(*day + kHandheldOffset));
    QTest::newRow("no date") << "-"
                             << "0";
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("unreadable keeps the value") << "next week"
                                                << "3849003600";
    // The cell shows the day only, so parsing the same text again would lose the time of day. Text
    // equal to what was shown must therefore leave the stored number alone.
    QTest::newRow("unchanged keeps the time of day")
        << QString::fromStdString(FormatHandheldDate("3849003600", format)) << "3849003600";
}

void TestOutlineDisplay::dateCellsWriteBack() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Window w;
    w.Item("Delta")->SetItemValue("hhTargetTime", "3849003600");
    // Rows are rebuilt from the items without writing the old rows back.
    w.ctrl()->Refresh(true, nullptr);
    w.view()->OnDraw();
    COutlineCtrl& ctrl = *w.ctrl();
    const int due = ColumnOfType(ctrl, "hhTargetTime");
    const int create = ColumnOfType(ctrl, "hhCreateTime");
    const int row = w.RowOf("Delta");
    w.window->grab(); // the cells are filled in when painted
    QCOMPARE(ctrl.GetNode(row)->row->GetText(due), FormatHandheldDate("3849003600", "mmddyyyy"));
    // What an editor reports when its edit ends.
    const auto edit = [&](int column, const QString& text) {
        TreeListEditResult result;
        result.row = row;
        result.column = column;
        result.text = text.toStdString();
        ctrl.OnEndLabelEdit(result);
    };
    edit(due, typed);
    edit(create, QStringLiteral("01/01/2001"));
    // The items are read only after the rows have been committed, so an edit still held in a row
    // counts too.
    ctrl.CommitRows();
    QCOMPARE(QString::fromStdString(w.Item("Delta")->GetDueTime()), stored);
    // A date that cannot be edited is never written.
    QCOMPARE(w.Item("Delta")->GetCreateTime(), std::string("3849003600"));
}

void TestOutlineDisplay::columnWidthsAreStored() {
    Window w;
    CPropDocument* settings = w.ctrl()->GetDocumentSettings();
    QVERIFY(settings);
    // A drag of a header divider ends in the control's resize hook.
    QHeaderView* header = w.ctrl()->Header();
    // The last pixel of section 1 is where its divider can be grabbed: a section starting at 200
    // and 80 wide ends at 279.
    const int divider = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(divider, 5));
    QTest::mouseMove(header->viewport(), QPoint(divider + 30, 5));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(divider + 30, 5));
    // The width may be stored only after the mouse events have been handled, so the comparison is
    // retried while the event loop runs.
    QTRY_COMPARE(settings->Columns().GetColumn(1)->GetViewWidth(), w.ctrl()->GetColumnWidth(1));
    QVERIFY(settings->Columns().GetColumn(1)->GetViewWidth() > 40);
    QVERIFY(settings->IsChanged());
    // Display Options puts the stored widths back.
    w.ctrl()->SetColumnWidth(1, 10);
    // The handler is set up before the command because a modal sheet holds up RunCommand until it
    // is closed.
    WhenModal([](QWidget* sheet) { qobject_cast<QDialog*>(sheet)->accept(); });
    QVERIFY(w.view()->RunCommand(cmdid::kDisplayOptions));
    QCOMPARE(w.ctrl()->GetColumnWidth(1), settings->Columns().GetColumn(1)->GetViewWidth());
}

void TestOutlineDisplay::reorderedColumnsTakeEffectAtOnce() {
    Window w;
    const int rows = w.ctrl()->GetItemCount();
    DragDueHeaderToTheEnd(w);
    // Without a refresh: the new order is in the settings, the columns are built in it, and each cell stands
    // under its own header.
    const CPropColumns& columns = w.ctrl()->GetDocumentSettings()->Columns();
    const int last = w.ctrl()->GetColumnCount() - 1;
    QCOMPARE(columns.GetColumn(columns.GetColumnCount() - 1)->GetType(), std::string("hhTargetTime"));
    // Index and position agree only if the columns were built again in the new order. A header
    // section that was merely moved would keep its old index.
    QCOMPARE(w.ctrl()->ColumnPosition(last), last);
    QCOMPARE(w.ctrl()->GetColumnTitle(last), QString::fromStdString(columns.GetColumn(last)->GetTitle()));
    // Starts at 1 because each column is compared with its left neighbour. Column 0 is the title.
    for (int k = 1; k <= last; ++k) {
        QCOMPARE(w.ctrl()->GetColumnTitle(w.ctrl()->ColumnAtPosition(k)),
                 QString::fromStdString(columns.GetColumn(k)->GetTitle()));
        const int row = 1;
        // QRect::right is the last pixel inside the cell, so a cell ending at 99 is followed by
        // one starting at 100, with neither gap nor overlap.
        QCOMPARE(w.ctrl()->SubItemRect(row, w.ctrl()->ColumnAtPosition(k)).left(),
                 w.ctrl()->SubItemRect(row, w.ctrl()->ColumnAtPosition(k - 1)).right() + 1);
    }
    QCOMPARE(w.ctrl()->GetItemCount(), rows);
    // A refresh keeps the order.
    w.Key(QKeySequence(QStringLiteral("Alt+F5")));
    QCOMPARE(w.ctrl()->GetColumnType(last), std::string("hhTargetTime"));
    QCOMPARE(w.Rows(), kBaseRows);
}

// The title column has two widths: its own, and the one it is stretched to so that the columns
// fill the window. Only the first may reach the settings, or the size of a window would be saved
// as if the user had chosen it.
void TestOutlineDisplay::titleStretchIsNotStoredAsAWidth() {
    Window w;
    COutlineCtrl* ctrl = w.ctrl();
    CPropColumns& columns = w.ctrl()->GetDocumentSettings()->Columns();
    const int storedTitle = columns.GetColumn(0)->GetViewWidth();
    const int ownTitle = ctrl->GetColumnOwnWidth(0);
    w.window->resize(1600, 520);
    // The resize arrives through events, so the stretched width is waited for before the sums are
    // checked.
    QTRY_VERIFY(ctrl->GetColumnWidth(0) > ownTitle);
    int others = 0;
    for (int k = 1; k < ctrl->GetColumnCount(); ++k)
        others += ctrl->GetColumnWidth(k);
    QCOMPARE(ctrl->GetColumnWidth(0), ctrl->viewport()->width() - others);
    // A width the user sets for another column is stored and kept as the window changes; the title's stretch
    // is the window's and stays out of the settings.
    ctrl->SetColumnWidth(1, 123);
    // Runs while the title is stretched, which is the moment when its wide value could be stored
    // by mistake. Column 1 must be stored at 123 and the title must keep its old value.
    ctrl->StoreColumnWidths();
    QCOMPARE(columns.GetColumn(1)->GetViewWidth(), 123);
    QCOMPARE(columns.GetColumn(0)->GetViewWidth(), storedTitle);
    others = 0;
    for (int k = 1; k < ctrl->GetColumnCount(); ++k)
        others += ctrl->GetColumnWidth(k);
    w.window->resize(700, 520);
    // In the narrow window the title takes what is left but never less than its own width. If 240
    // pixels are left and its own width is 300, it stays at 300.
    QTRY_COMPARE(ctrl->GetColumnWidth(0), std::max(ownTitle, ctrl->viewport()->width() - others));
    QCOMPARE(ctrl->GetColumnWidth(1), 123);
    QCOMPARE(ctrl->GetColumnOwnWidth(0), ownTitle);
}

// QTEST_MAIN supplies main with the application object the widgets need. The moc include below
// belongs here because the Q_OBJECT class is defined in a source file, and it must come after the
// class.
QTEST_MAIN(TestOutlineDisplay)
#include "test_outlinedisplay.moc"
