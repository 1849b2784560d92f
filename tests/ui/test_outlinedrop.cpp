// Drag and drop in a document window: drops between rows and onto them, refused places, drags between two
// documents (a copy, and a move with Shift), drops of text, Markdown and OPML from other programs, and what a drag
// carries. The drags run in-process: the control's drag runner sends the drag and drop events that a windowing
// system's drag loop would send.
#include "dropevents.h"
#include "outlinefixture.h"

#include "interchange/clipboardforms.h"

#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

using outlinetest::Attrs;
using outlinetest::Dates;
using outlinetest::ItemXml;
using outlinetest::Window;

namespace {

// Every item of the document, hidden ones too, as "title" with a dot per level below the first, in document order.
QString Outline(const Window& w) {
    // The walk starts at the root with depth 0, which is skipped; this also keeps the dot count
    // from going negative. Alpha has depth 1 and no dot, Alpha one has depth 2 and becomes ".Alpha
    // one". Unlike Rows(), the result does not depend on what is collapsed.
    QStringList items;
    WalkPreOrder(*w.doc->GetRoot(), [&](const COutlineItem& item, std::size_t depth) {
        if (depth > 0)
            items << QString(static_cast<int>(depth) - 1, QLatin1Char('.')) + QString::fromStdString(item.GetTitle());
    });
    return items.join(QLatin1Char('|'));
}

// The text of the menu action carries the name of the step that would be undone. Comparing it
// before and after shows whether a step was recorded, without looking into the history.
QString UndoText(const Window& w) {
    return w.view()->GetAction(cmdid::kUndo)->text();
}

// A point of a row: in its upper quarter, its middle or its lower quarter, or below the last row.
QPoint SpotPoint(const Window& w, const std::string& label, const QString& spot) {
    const int last = w.ctrl()->GetItemCount() - 1;
    // Here the label is not used, so a table row may leave its target empty.
    if (spot == QLatin1String("below")) return w.ctrl()->LabelRect(last).center() + QPoint(0, 40);
    const QRect label_ = w.ctrl()->LabelRect(w.RowOf(label));
    // With a label 20 pixels high, "before" gives y 1, "after" gives 18 and any other word gives
    // the middle, 10. The points near the edges stay inside the row, so it is the row itself that
    // decides between its sides and its middle.
    const int y = spot == QLatin1String("before")  ? 1
                  : spot == QLatin1String("after") ? label_.height() - 2
                                                   : label_.height() / 2;
    return droptest::AtRowY(label_, y);
}

// Drags the row of source (selected by the press) along to the point, in the same window or into another.
Qt::DropAction Drag(Window& from, const std::string& source, QWidget* viewport, QPoint to,
                    Qt::KeyboardModifiers modifiers = {}) {
    // Starts as refused, so a press that never begins a drag is reported as IgnoreAction and not
    // as a success.
    Qt::DropAction done = Qt::IgnoreAction;
    // Taken before the press, while the rows still stand where the caller sees them.
    const QPoint start = from.ctrl()->LabelRect(from.RowOf(source)).center();
    // The runner is called while PressAndDrag below is at work and stands in for the blocking drag
    // loop. It refers to locals of this call, so it is meant for this one drag.
    from.ctrl()->SetDragRunner([&](QDrag& drag) {
        // The pointer visits a point one pixel lower before the target, so the control gets a move
        // between two places, and the last point decides the drop. The action is returned to the
        // control too, which is how the source learns whether its items were moved.
        done = droptest::SendDrag(viewport, drag.mimeData(), {to + QPoint(0, 1), to}, modifiers);
        return done;
    });
    droptest::PressAndDrag(from.ctrl()->viewport(), start);
    // Lets work that the drop has posted finish before the callers look at rows and documents.
    QCoreApplication::processEvents();
    return done;
}

// Two items without children, so a place after One can only mean its sibling, not its first child.
std::string TwoItems() {
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" + ItemXml("One", Attrs(), Dates()) +
           ItemXml("Two", Attrs(), Dates()) + "</VedovoZovoVudo>";
}

// The sample document as Outline gives it, with Beta one although that item has no row. In the
// tables this value as the expected outline also means that the drop is refused.
const QString kSample = QStringLiteral("Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Gamma|Delta");

} // namespace

// Each test builds its own windows, so a drop in one test leaves nothing behind for the next.
// Slots ending in _data give the table for the slot of the same name.
class TestOutlineDrop : public QObject {
    Q_OBJECT

private slots:
    void dropPlaces_data();
    void dropPlaces();
    void severalSelectedRows_data();
    void severalSelectedRows();
    void aPressInsideTheSelectionKeepsItForADrag();
    void betweenDocuments_data();
    void betweenDocuments();
    void fromOtherPrograms_data();
    void fromOtherPrograms();
    void dragCarriesTheClipboardForms();
    void insertionLineFollowsTheSpot();
};

// The source is dragged to the spot of the target, after the row named by collapse, if there is
// one, has been collapsed. The last column is the whole outline expected afterwards, hidden items
// included.
void TestOutlineDrop::dropPlaces_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("collapse");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("spot");
    QTest::addColumn<QString>("outline");
    QTest::newRow("before the first row") << "Delta"
                                          << ""
                                          << "Alpha"
                                          << "before"
                                          << "Delta|Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Gamma";
    QTest::newRow("after the last row") << "Alpha"
                                        << ""
                                        << "Delta"
                                        << "after"
                                        << "Beta|.Beta one|Gamma|Delta|Alpha|.Alpha one|.Alpha two";
    QTest::newRow("between two rows") << "Delta"
                                      << ""
                                      << "Gamma"
                                      << "before"
                                      << "Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Delta|Gamma";
    // The gap below an expanded row lies directly above its first child, so the drop goes there:
    // Gamma lands before Alpha one and not between Alpha and Beta.
    QTest::newRow("after an expanded row: its first child")
        << "Gamma"
        << ""
        << "Alpha"
        << "after"
        << "Alpha|.Gamma|.Alpha one|.Alpha two|Beta|.Beta one|Delta";
    // The gap between Alpha two and Beta could belong to either level. The row under the pointer
    // decides, so the lower part of Alpha two means a sibling of Alpha two.
    QTest::newRow("after the last child of an expanded row")
        << "Delta"
        << ""
        << "Alpha two"
        << "after"
        << "Alpha|.Alpha one|.Alpha two|.Delta|Beta|.Beta one|Gamma";
    QTest::newRow("before a child") << "Gamma"
                                    << ""
                                    << "Alpha two"
                                    << "before"
                                    << "Alpha|.Alpha one|.Gamma|.Alpha two|Beta|.Beta one|Delta";
    QTest::newRow("onto a row") << "Delta"
                                << ""
                                << "Gamma"
                                << "onto"
                                << "Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Gamma|.Delta";
    QTest::newRow("onto a collapsed row: its last child") << "Delta"
                                                          << "Alpha"
                                                          << "Alpha"
                                                          << "onto"
                                                          << "Alpha|.Alpha one|.Alpha two|.Delta|Beta|.Beta one|Gamma";
    // With the children hidden, the gap below Alpha is followed by Beta. The item becomes Alpha's
    // sibling and is placed behind its whole subtree, not among the hidden children.
    QTest::newRow("after a collapsed row: its sibling") << "Delta"
                                                        << "Alpha"
                                                        << "Alpha"
                                                        << "after"
                                                        << "Alpha|.Alpha one|.Alpha two|Delta|Beta|.Beta one|Gamma";
    QTest::newRow("a child out before its parent") << "Alpha one"
                                                   << ""
                                                   << "Alpha"
                                                   << "before"
                                                   << "Alpha one|Alpha|.Alpha two|Beta|.Beta one|Gamma|Delta";
    // The top row can have no sibling, so a place beside it counts as a drop onto it and the item
    // becomes the last one of the first level.
    QTest::newRow("beside the top row: onto it") << "Alpha one"
                                                 << ""
                                                 << "plan.xml"
                                                 << "before"
                                                 << "Alpha|.Alpha two|Beta|.Beta one|Gamma|Delta|Alpha one";
    QTest::newRow("below the last row: the end") << "Alpha one"
                                                 << ""
                                                 << ""
                                                 << "below"
                                                 << "Alpha|.Alpha two|Beta|.Beta one|Gamma|Delta|Alpha one";
    // Refused: nothing changes and no step is recorded.
    QTest::newRow("onto its own child") << "Alpha"
                                        << ""
                                        << "Alpha one"
                                        << "onto" << kSample;
    // A place beside Alpha two has Alpha as its parent, so Alpha would end up inside itself. The
    // ancestors of the place matter here, not only the row that was hit.
    QTest::newRow("beside its own child") << "Alpha"
                                          << ""
                                          << "Alpha two"
                                          << "after" << kSample;
    QTest::newRow("onto itself") << "Alpha"
                                 << ""
                                 << "Alpha"
                                 << "onto" << kSample;
    QTest::newRow("beside itself") << "Gamma"
                                   << ""
                                   << "Gamma"
                                   << "before" << kSample;
    // A drop onto a row appends, so it would move Alpha one behind Alpha two. It is refused all
    // the same, because the item already has this parent.
    QTest::newRow("onto its own parent") << "Alpha one"
                                         << ""
                                         << "Alpha"
                                         << "onto" << kSample;
}

void TestOutlineDrop::dropPlaces() {
    QFETCH(QString, source);
    QFETCH(QString, collapse);
    QFETCH(QString, target);
    QFETCH(QString, spot);
    QFETCH(QString, outline);
    Window w;
    if (!collapse.isEmpty()) {
        QVERIFY(w.Click(collapse.toStdString()));
        // Ctrl+Left works on the focused row, so the row has to be clicked first.
        w.Key(QKeySequence(QStringLiteral("Ctrl+Left")));
        QVERIFY(w.ctrl()->IsCollapsed(w.ctrl()->GetNode(w.RowOf(collapse.toStdString()))));
    }
    // Collapsing must leave the items as they are; otherwise the comparison after the drop would
    // start from a wrong state.
    QCOMPARE(Outline(w), kSample);
    // Read after the collapsing, so that the later comparisons concern the drop alone.
    const QString undoBefore = UndoText(w);
    // The address of the top node is kept as a mark. If the rows were built anew, the node at row
    // 0 would be expected to be another object.
    const CTreeListNode* topNode = w.ctrl()->GetNode(0);
    // No column is needed for a refusal: the expected outline is then the untouched sample.
    const bool refused = outline == kSample;
    const Qt::DropAction done =
        Drag(w, source.toStdString(), w.ctrl()->viewport(), SpotPoint(w, target.toStdString(), spot));
    QCOMPARE(done, refused ? Qt::IgnoreAction : Qt::MoveAction);
    QCOMPARE(Outline(w), outline);
    // The drag state and the drop place must be cleared whether the drop was taken or refused, or
    // an insertion line would stay on the screen.
    QVERIFY(!w.ctrl()->IsDragging());
    QVERIFY(!w.ctrl()->GetDropPlace().IsValid());
    if (refused) {
        QCOMPARE(UndoText(w), undoBefore);
        return;
    }
    // The rows were mended, not built again, and are those a build makes; the dropped item is selected.
    QCOMPARE(w.ctrl()->GetNode(0), topNode);
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem(), w.Item(source.toStdString()));
    // The visible rows are stored before the refresh and compared after it. A difference would
    // mean that the update in place and a full build disagree. The check of the top node has to
    // come earlier, since the refresh may replace the nodes.
    const QString mended = w.Rows();
    w.view()->OnRefreshView();
    QCOMPARE(w.Rows(), mended);
    QVERIFY(w.doc->IsModified());
    // One step.
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Drag and Drop\tCtrl+Z"));
    // A single undo restores the outline, and the menu text is back at its earlier value. So
    // removing the item from the old place and inserting it at the new one form one step together.
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(Outline(w), kSample);
    QCOMPARE(UndoText(w), undoBefore);
}

void TestOutlineDrop::severalSelectedRows_data() {
    QTest::addColumn<QStringList>("selected"); // the first by a click, the others by Ctrl+click
    QTest::addColumn<QString>("source");       // the row the drag starts on
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("spot");
    QTest::addColumn<QString>("outline"); // kSample when the drop is refused
    // Alpha one comes from the second level and Beta from the first, yet both become siblings of
    // Delta. Beta brings its child along, which was not selected.
    QTest::newRow("rows of two levels, after the last")
        << QStringList{"Alpha one", "Beta"} << "Beta" << "Delta" << "after"
        << "Alpha|.Alpha two|Gamma|Delta|Alpha one|Beta|.Beta one";
    // Gamma is selected first and the drag starts on it, but Alpha two stands earlier in the
    // document and so arrives first.
    QTest::newRow("kept in document order whichever row is dragged")
        << QStringList{"Gamma", "Alpha two"} << "Gamma" << "Delta" << "onto"
        << "Alpha|.Alpha one|Beta|.Beta one|Delta|.Alpha two|.Gamma";
    // Alpha two is selected as well as its ancestor. It must not be moved a second time: it stays
    // under Alpha, one level deeper than before.
    QTest::newRow("an item with its descendant: the subtree carries it")
        << QStringList{"Alpha", "Alpha two"} << "Alpha" << "Gamma" << "onto"
        << "Beta|.Beta one|Gamma|.Alpha|..Alpha one|..Alpha two|Delta";
    // Gamma alone could go under Alpha one, but Alpha could not. One impossible item refuses the
    // whole drop, so nothing is moved in part.
    QTest::newRow("into one dragged row's own subtree: refused")
        << QStringList{"Alpha", "Gamma"} << "Gamma" << "Alpha one" << "onto" << kSample;
}

void TestOutlineDrop::severalSelectedRows() {
    QFETCH(QStringList, selected);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, spot);
    QFETCH(QString, outline);
    Window w;
    QVERIFY(w.Click(selected.front().toStdString()));
    for (const QString& title : selected.mid(1)) {
        const int row = w.RowOf(title.toStdString());
        // A missing title would give a negative row, for which there is no rectangle to click.
        QVERIFY(row >= 0);
        QTest::mouseClick(w.ctrl()->viewport(), Qt::LeftButton, Qt::ControlModifier, w.ctrl()->LabelRect(row).center());
    }
    // Makes sure that the Ctrl clicks added to the selection, so that the drag really starts with
    // several rows.
    QCOMPARE(w.ctrl()->SelectedCount(), selected.size());
    const QString undoBefore = UndoText(w);
    // The source is one of the selected rows. The press that starts the drag keeps the whole
    // selection in that case, as the next test shows in detail.
    const Qt::DropAction done =
        Drag(w, source.toStdString(), w.ctrl()->viewport(), SpotPoint(w, target.toStdString(), spot));
    const bool refused = outline == kSample;
    QCOMPARE(done, refused ? Qt::IgnoreAction : Qt::MoveAction);
    QCOMPARE(Outline(w), outline);
    if (refused) {
        QCOMPARE(UndoText(w), undoBefore);
        return;
    }
    // As with a single row, the rows mended by the drop must equal those of a full refresh.
    const QString mended = w.Rows();
    w.view()->OnRefreshView();
    QCOMPARE(w.Rows(), mended);
    QCOMPARE(UndoText(w), QStringLiteral("&Undo Drag and Drop\tCtrl+Z"));
    // However many items were moved, one undo brings all of them back to their old parents and
    // positions.
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(Outline(w), kSample);
}

void TestOutlineDrop::aPressInsideTheSelectionKeepsItForADrag() {
    Window w;
    QVERIFY(w.Click("Alpha one"));
    const QPoint gamma = w.ctrl()->LabelRect(w.RowOf("Gamma")).center();
    // The Ctrl click adds Gamma to the selection and makes it the row that the press below hits
    // again.
    QTest::mouseClick(w.ctrl()->viewport(), Qt::LeftButton, Qt::ControlModifier, gamma);
    QCOMPARE(w.ctrl()->SelectedCount(), 2);
    // Pressed: both stay selected, the pressed one focused, for a drag of both.
    droptest::SendMouse(w.ctrl()->viewport(), QEvent::MouseButtonPress, gamma, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(w.ctrl()->SelectedCount(), 2);
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem(), w.Item("Gamma"));
    // A press on a selected row must not start editing, since at this moment it may still turn
    // into a drag.
    QVERIFY(!w.ctrl()->ActiveEditor());
    // Released without a drag: the click selects its row alone.
    droptest::SendMouse(w.ctrl()->viewport(), QEvent::MouseButtonRelease, gamma, Qt::LeftButton, Qt::NoButton);
    // Only the release tells a click from a drag. Reducing the selection at the press would make
    // it impossible to drag several rows.
    QCOMPARE(w.ctrl()->SelectedCount(), 1);
    QCOMPARE(w.ctrl()->GetSelectedOutlineItem(), w.Item("Gamma"));
}

void TestOutlineDrop::betweenDocuments_data() {
    QTest::addColumn<bool>("shift");
    QTest::newRow("copy") << false;
    QTest::newRow("move with Shift") << true;
}

void TestOutlineDrop::betweenDocuments() {
    QFETCH(bool, shift);
    Window a;
    Window b(TwoItems(), "other.xml", &a);
    const QString aUndo = UndoText(a);
    // The start lies in the first window and the target in the second, so the point is computed
    // from the rows of the second. Shift is passed on as the modifier of the drag events.
    const Qt::DropAction done = Drag(a, "Alpha", b.ctrl()->viewport(), SpotPoint(b, "One", "after"),
                                     shift ? Qt::ShiftModifier : Qt::NoModifier);
    // Between documents a copy is the default, unlike a drag within one document, where the items
    // are moved.
    QCOMPARE(done, shift ? Qt::MoveAction : Qt::CopyAction);
    QCOMPARE(Outline(b), QStringLiteral("One|Alpha|.Alpha one|.Alpha two|Two"));
    // The first section is the top row, which is cut off here. The children of Alpha have rows, so
    // the subtree arrives expanded.
    QCOMPARE(b.Rows().section(QLatin1Char('|'), 1), QStringLiteral(".One|.Alpha|..Alpha one|..Alpha two|.Two"));
    // The items arrive whole: attributes and elements Tarvo does not use, the note, the priority.
    const COutlineItem* copied = b.Item("Alpha");
    QCOMPARE(copied->GetNote(), std::string("Alpha note"));
    const std::string xml = copied->GetXml();
    QVERIFY(xml.find(R"(futureAttr="kept")") != std::string::npos);
    QVERIFY(xml.find(R"(<futureElement level="3">kept too</futureElement>)") != std::string::npos);
    QVERIFY(xml.find(R"(priority="1")") != std::string::npos);
    QVERIFY(b.Item("Alpha two")->IsChecked());
    QVERIFY(b.doc->IsModified());
    QCOMPARE(UndoText(b), QStringLiteral("&Undo Drag and Drop\tCtrl+Z"));
    // The source loses the items only when moved, as a step of its own.
    QCOMPARE(Outline(a), shift ? QStringLiteral("Beta|.Beta one|Gamma|Delta") : kSample);
    // After a copy the source keeps its old undo text and stays unmodified. After a move the
    // removal is a step in its own history.
    QCOMPARE(UndoText(a), shift ? QStringLiteral("&Undo Drag and Drop\tCtrl+Z") : aUndo);
    QCOMPARE(a.doc->IsModified(), shift);
    // Each document undoes its own part.
    QVERIFY(b.view()->RunCommand(cmdid::kUndo));
    QCOMPARE(Outline(b), QStringLiteral("One|Two"));
    QCOMPARE(Outline(a), shift ? QStringLiteral("Beta|.Beta one|Gamma|Delta") : kSample);
    // A copy recorded nothing in the source, so there is nothing to undo in it.
    if (!shift) return;
    QVERIFY(a.view()->RunCommand(cmdid::kUndo));
    QCOMPARE(Outline(a), kSample);
    // The undo brings back the whole item with its note, not just its title.
    QCOMPARE(a.Item("Alpha")->GetNote(), std::string("Alpha note"));
}

// Each payload is dropped after Gamma, so accepted items appear between Gamma and Delta. Their
// dots show the nesting that was read from the payload.
void TestOutlineDrop::fromOtherPrograms_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<bool>("refused");
    const QString kept = QStringLiteral("Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Gamma|Delta");
    // Each leading tab is one level: Second goes under First, and Third is back beside it.
    QTest::newRow("outline text") << "text/plain"
                                  << "First\n\tSecond\nThird\n"
                                  << "Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Gamma|First|.Second|Third|Delta"
                                  << false;
    // Four spaces count as one level here, so text without tabs keeps its nesting too.
    QTest::newRow("lines indented with spaces")
        << "text/plain"
        << "First\n    Second\n"
        << "Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Gamma|First|.Second|Delta" << false;
    // Plain text that looks like a Markdown list is read as one: the dash and the check box are
    // not part of the title, and an indent of two spaces makes a child.
    QTest::newRow("a Markdown list as text")
        << "text/plain"
        << "- [x] Done\n  - Under\n- Open\n"
        << "Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Gamma|Done|.Under|Open|Delta" << false;
    // The heading becomes an item and the list below it becomes its children.
    QTest::newRow("Markdown") << "text/markdown"
                              << "# Head\n\n- item\n"
                              << "Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Gamma|Head|.item|Delta" << false;
    // Nested outline elements become nested items. The _note attribute of the inner one turns into
    // the note that the test reads from O2.
    QTest::newRow("OPML") << "text/x-opml"
                          << "<?xml version=\"1.0\"?><opml version=\"2.0\"><head/><body><outline text=\"O1\">"
                             "<outline text=\"O2\" _note=\"n\"/></outline></body></opml>"
                          << "Alpha|.Alpha one|.Alpha two|Beta|.Beta one|Gamma|O1|.O2|Delta" << false;
    QTest::newRow("OPML that cannot be read") << "text/x-opml"
                                              << "<opml><body><outline" << kept << true;
    QTest::newRow("no text at all") << "text/plain"
                                    << "" << kept << true;
}

void TestOutlineDrop::fromOtherPrograms() {
    QFETCH(QString, format);
    QFETCH(QString, payload);
    QFETCH(QString, outline);
    QFETCH(bool, refused);
    Window w;
    // Connected before the drop, as the message for a refused payload is sent while the drop is
    // handled.
    QSignalSpy reports(w.ctrl(), &COutlineCtrl::StatusReported);
    QMimeData data;
    if (format == QLatin1String("text/plain"))
        data.setText(payload);
    else
        data.setData(format, payload.toUtf8());
    // The data comes without a drag started by any outline. An accepted drop therefore reports a
    // copy, which asks the other program to remove nothing.
    const Qt::DropAction done = droptest::SendDrag(w.ctrl()->viewport(), &data, {SpotPoint(w, "Gamma", "after")});
    QCOMPARE(done, refused ? Qt::IgnoreAction : Qt::CopyAction);
    QCOMPARE(Outline(w), outline);
    if (refused) {
        QCOMPARE(w.doc->IsModified(), false);
        // Data that says it is OPML but is not says why it added nothing.
        if (!payload.isEmpty())
            QVERIFY(!reports.isEmpty() && reports.back().at(0).toString().startsWith("Cannot drop"));
        return;
    }
    if (format == QLatin1String("text/x-opml")) QCOMPARE(w.Item("O2")->GetNote(), std::string("n"));
    // All the items of one payload are added in a single step, so one undo takes them all out
    // again.
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(Outline(w), kSample);
}

void TestOutlineDrop::dragCarriesTheClipboardForms() {
    Window w;
    QVERIFY(w.Click("Alpha"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+C")));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    const QStringList forms{QStringLiteral("text/plain"), QStringLiteral("application/x-tarvo-items"),
                            QStringLiteral("text/x-opml")};
    // The bytes are copied out right away, because the object behind the pointer belongs to the
    // clipboard. The same is done in the runner below for the data of the drag.
    std::map<QString, QByteArray> onClipboard;
    for (const QString& form : forms)
        onClipboard[form] = copied->data(form);
    std::map<QString, QByteArray> dragged;
    const QPoint start = w.ctrl()->LabelRect(w.RowOf("Alpha")).center();
    // This runner only records what is on offer and sends no events. Returning IgnoreAction tells
    // the control that nobody took the data.
    w.ctrl()->SetDragRunner([&](QDrag& drag) {
        for (const QString& form : forms)
            dragged[form] = drag.mimeData()->data(form);
        return Qt::IgnoreAction;
    });
    droptest::PressAndDrag(w.ctrl()->viewport(), start);
    // The drag carries what Copy puts on the clipboard, form for form.
    for (const QString& form : forms) {
        // Checked before the comparison, since two missing forms would be equal to each other and
        // prove nothing.
        QVERIFY2(!dragged[form].isEmpty(), qPrintable(form));
        QCOMPARE(dragged[form], onClipboard[form]);
    }
    // The plain text has one line per item, each ended by a newline, with one tab per level below
    // the dragged item.
    QCOMPARE(QString::fromUtf8(dragged["text/plain"]), QStringLiteral("Alpha\n\tAlpha one\n\tAlpha two\n"));
    // The items whole: read back, they hold the note, the unknown attribute and element, and the children.
    int cell = 0;
    // The result is a holder whose children are the items read. One item was dragged, so there is
    // one child, and Alpha with its own two children is below it.
    const std::unique_ptr<COutlineItem> items =
        clipboardform::ReadItems(dragged["application/x-tarvo-items"].toStdString(), &cell);
    QCOMPARE(items->Children().size(), std::size_t{1});
    const auto* alpha = static_cast<const COutlineItem*>(items->Children().front().get());
    QCOMPARE(alpha->GetTitle(), std::string("Alpha"));
    QCOMPARE(alpha->GetNote(), std::string("Alpha note"));
    QVERIFY(alpha->GetXml().find(R"(futureAttr="kept")") != std::string::npos);
    QVERIFY(alpha->GetXml().find("futureElement") != std::string::npos);
    QCOMPARE(alpha->Children().size(), std::size_t{2});
    QVERIFY(dragged["text/x-opml"].contains("_note=\"Alpha note\""));
    // A drag nobody took changes nothing.
    QCOMPARE(Outline(w), kSample);
    QVERIFY(!w.doc->IsModified());
}

void TestOutlineDrop::insertionLineFollowsTheSpot() {
    Window w;
    const QPoint start = w.ctrl()->LabelRect(w.RowOf("Delta")).center();
    // The drop places and the line colours are collected inside the runner and compared after the
    // drag, where a failed check can leave the test function directly.
    std::vector<std::pair<DropSpot, std::string>> seen;
    std::vector<QColor> lines;
    w.ctrl()->SetDragRunner([&](QDrag& drag) -> Qt::DropAction {
        for (const char* spot : {"before", "onto", "after"}) {
            droptest::SendDrag(w.ctrl()->viewport(), drag.mimeData(), {SpotPoint(w, "Beta", spot)}, {}, false);
            // A fresh enter event is sent with no drop after it, so the control still holds its
            // drop place and its line when they are read below.
            QDragEnterEvent enter(SpotPoint(w, "Beta", spot), Qt::CopyAction | Qt::MoveAction, drag.mimeData(),
                                  Qt::LeftButton, {});
            QApplication::sendEvent(w.ctrl()->viewport(), &enter);
            const TreeListDropPlace& place = w.ctrl()->GetDropPlace();
            // The place is a reference into the control and is cleared later, so the spot and the
            // label are copied now. A place without a node is recorded as "-".
            seen.emplace_back(place.spot, place.node ? place.node->row->label : std::string("-"));
            if (std::string(spot) != "onto") {
                // The line is drawn in the palette's highlight colour across the row's boundary.
                const QImage image = w.ctrl()->viewport()->grab().toImage();
                const QRect row = w.ctrl()->RowRect(w.RowOf("Beta"));
                // QRect::bottom() is the last pixel inside the rectangle, so one more is needed to
                // reach the boundary. For a row with top 40 and height 20, bottom is 59 and the
                // line is looked for at y 60, while "before" looks at 40.
                const int y = std::string(spot) == "before" ? row.top() : row.bottom() + 1;
                // The grabbed image is measured in device pixels and the row in logical ones. At a
                // ratio of 2, y 60 is found at 120 in the image.
                const qreal ratio = image.devicePixelRatio();
                lines.push_back(
                    image.pixelColor(int(w.ctrl()->LabelRect(w.RowOf("Beta")).center().x() * ratio), int(y * ratio)));
            }
            // Leaving ends this visit, so that each spot is found anew and not carried over from
            // the one before.
            QDragLeaveEvent leave;
            QApplication::sendEvent(w.ctrl()->viewport(), &leave);
        }
        return Qt::IgnoreAction;
    });
    droptest::PressAndDrag(w.ctrl()->viewport(), start);
    // Beta's one child is deleted and hidden, so below Beta is after it.
    const std::vector<std::pair<DropSpot, std::string>> expected{
        {DropSpot::kBefore, "Beta"}, {DropSpot::kOnto, "Beta"}, {DropSpot::kAfter, "Beta"}};
    QCOMPARE(seen, expected);
    // The line is drawn in the palette's highlight colour across the row's boundary.
    const QColor highlight = w.ctrl()->palette().color(QPalette::Active, QPalette::Highlight);
    // Two entries are expected, one for "before" and one for "after"; a drop onto the row adds
    // none.
    QCOMPARE(lines, std::vector<QColor>(2, highlight));
    // When the drag has ended without a drop, no place may be left over.
    QVERIFY(!w.ctrl()->GetDropPlace().IsValid());
}

QTEST_MAIN(TestOutlineDrop)
#include "test_outlinedrop.moc"
