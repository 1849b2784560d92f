// Both clipboards of the outline: outline text on the system clipboard, both ways, and the tree buffer shared by
// the documents of one program.
#include "outlinefixture.h"

#include "data/textsink.h"
#include "interchange/clipboardforms.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

using outlinetest::Window;

namespace {

// Reads the text form alone, so after a Ctrl+C, which offers further forms beside it, the tests
// still compare plain outline text.
QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

// Replaces the whole clipboard with a text form. Tests put "old" there first, so that a key that
// copies nothing is told apart from one that copies.
void SetClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

// The titles below an item, one line each, indented by a tab a level.
QString TitlesBelow(const COutlineItem& item) {
    QStringList lines;
    // The depth counts from the given item, which is 0 itself, so its children get depth - 1 = 0
    // tabs and grandchildren 1. The item is left out by address, not by title, because an item
    // below it may bear the same title.
    WalkPreOrder(item, [&](const COutlineItem& each, std::size_t depth) {
        if (&each != &item)
            lines << QString(static_cast<int>(depth) - 1, QLatin1Char('\t')) + QString::fromStdString(each.GetTitle());
    });
    // Joining puts no line feed after the last title, while text from Copy ends in one. Expected
    // values for this helper therefore lack the final "\n" that those for Clipboard() have.
    return lines.join(QLatin1Char('\n'));
}

// Root
//   Rich      every kind of value an item holds, and parts Tarvo does not know
//     Rich one   checked, with a child of its own
//       Rich one a
//     Rich two   collapsed, with a child
//       Rich two a
//   Plain
std::string RichOutline() {
    using outlinetest::Attrs;
    using outlinetest::Dates;
    using outlinetest::ItemXml;
    // Start, target and creation differ from one another and from 0, so that the comparison of
    // whole XML later notices a date that was lost, reset or swapped.
    const std::string dates = "<hhStartTime>3848000000</hhStartTime><hhTargetTime>3849003600</hhTargetTime>"
                              "<hhFinishTime>0</hhFinishTime><hhCreateTime>3847000000</hhCreateTime>";
    // Identifiers of their own, so that a save (which gives items without one an identifier) keeps them as they are.
    const auto withId = [](std::string attributes, const char* id) {
        // The text uniqueID="0" is 12 characters long, which is the count replaced. The attributes
        // must contain it: otherwise find returns npos and replace throws std::out_of_range.
        return attributes.replace(attributes.find(R"(uniqueID="0")"), 12, std::string("uniqueID=\"") + id + "\"");
    };
    std::string expandedAndChecked = withId(Attrs("yes"), "42");
    // The same kind of replacement: expanded="no" is 13 characters and has to be present in what
    // Attrs gives.
    expandedAndChecked.replace(expandedAndChecked.find(R"(expanded="no")"), 13, R"(expanded="yes")");
    // The identifiers run from 41 to 45 in pre-order: Rich, Rich one, Rich one a, Rich two, Rich
    // two a. The loop in copiedItemsComeBackWhole counts on this run without gaps, so an item
    // added here changes the numbers there.
    const std::string rich =
        R"(<item dispBold="yes" dispColour="3" autoNumber="1" checked="no" deleted="0" dirtyPosition="0" )"
        R"(dirtyContent="0" progress="50" expanded="yes" uniqueID="41" priority="3" futureAttr="kept">)"
        "<title>Rich</title>" +
        dates +
        "<note>First line\nsecond line</note><linkEAB eabType=\"2\" eabID=\"7\"/>"
        "<futureElement level=\"3\">kept <b>too</b></futureElement>" +
        ItemXml("Rich one", expandedAndChecked, Dates() + ItemXml("Rich one a", withId(Attrs(), "43"), Dates())) +
        ItemXml("Rich two", withId(Attrs(), "44"), Dates() + ItemXml("Rich two a", withId(Attrs(), "45"), Dates())) +
        "</item>";
    // Plain goes in with uniqueID="0", so that opening the document has one identifier to hand
    // out, the first after 45.
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo uploadFile=\"0\" uniqueTime=\"77\">" + rich +
           ItemXml("Plain", Attrs(), Dates()) + "</VedovoZovoVudo>";
}

// Puts one form of the given type on the clipboard and, if text is given, a text form after it.
// The order matters: QMimeData lists its formats as they were added, and the paste tests need the
// given format to come first.
void SetClipboardData(const QString& format, const QByteArray& bytes, const QString& text = QString()) {
    auto* data = new QMimeData;
    data->setData(format, bytes);
    if (!text.isEmpty()) data->setText(text);
    // The clipboard takes ownership of the QMimeData here, so it is neither deleted nor used
    // afterwards.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for it from the slot of the same
// name ending in _data. Every test builds its own Window, but the system clipboard outlives a
// test, so one that depends on its content first fills or clears it.
class TestOutlineClipboard : public QObject {
    Q_OBJECT

private slots:
    void copy_data();
    void copy();
    void pasteMakesChildren_data();
    void pasteMakesChildren();
    void copyWithNotesThenPaste();
    void cutRemovesWhatItCopied();
    void textTooLargeForTheClipboardIsRefused_data();
    void textTooLargeForTheClipboardIsRefused();
    void emptyClipboardPastesNothing();
    void copiedItemsComeBackWhole_data();
    void copiedItemsComeBackWhole();
    void copyOffersThreeForms();
    void formsAskedForLaterAreThoseOfTheCopy();
    void pasteFromOtherPrograms_data();
    void pasteFromOtherPrograms();
    void unreadableDataPastesNothing_data();
    void unreadableDataPastesNothing();
    void copyTreeOfTheRootThenPasteTree();
    void treeBufferBetweenTwoDocuments();
    void cutTreeOnTheNoteItem();
};

// Each row names the item clicked, the key pressed and the exact text expected, with a tab a level
// and a line feed after every line, the last one included.
void TestOutlineClipboard::copy_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("an item and its subtree") << "Alpha"
                                             << "Ctrl+C"
                                             << "Alpha\n\tAlpha one\n\tAlpha two\n";
    QTest::newRow("with notes") << "Alpha"
                                << "Ctrl+Alt+C"
                                << "Alpha\nAlpha note\n\tAlpha one\n\tAlpha two\n";
    // Beta one is marked deleted in the sample outline and has no row on the screen. Copy takes
    // the items below Beta, not the rows shown, so its line is there.
    QTest::newRow("deleted children go along") << "Beta"
                                               << "Ctrl+C"
                                               << "Beta\n\tBeta one\n";
    // The root has no title of its own to write, so its line is empty and the text starts with a
    // line feed. The top items then stand one level below it, with one tab, and Alpha one with
    // two.
    QTest::newRow("the top row copies the whole document, the root's line first")
        << "VedovoZovoVudo"
        << "Ctrl+C"
        << "\n\tAlpha\n\t\tAlpha one\n\t\tAlpha two\n\tBeta\n\t\tBeta one\n\tGamma\n\tDelta\n";
}

// Selects an item, presses the key and compares the clipboard, then makes sure that copying alone
// does not mark the document as modified.
void TestOutlineClipboard::copy() {
    QFETCH(QString, label);
    QFETCH(QString, key);
    QFETCH(QString, text);
    Window w;
    SetClipboard(QStringLiteral("old"));
    QVERIFY(w.Click(label.toStdString()));
    w.Key(QKeySequence(key));
    QCOMPARE(Clipboard(), text);
    QVERIFY(!w.doc->IsModified());
}

void TestOutlineClipboard::pasteMakesChildren_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("children");
    QTest::newRow("nested lines") << "One\n\tOne a\nTwo\n"
                                  << "One\n\tOne a\nTwo";
    QTest::newRow("non-ASCII titles") << QStringLiteral("Ünïcødé Δ\n\tκόσμος 世界\n")
                                      << QStringLiteral("Ünïcødé Δ\n\tκόσμος 世界");
    QTest::newRow("carriage returns and a missing last line feed") << "A\r\n\tB"
                                                                   << "A\n\tB";
    // Three tabs under a line with none would be level 3, but an item can go only one level below
    // the line before it, so B becomes a child of A.
    QTest::newRow("a tab too many nests one level only") << "A\n\t\t\tB"
                                                         << "A\n\tB";
}

// Takes text through the whole round: pasted under Delta, which has no children, then saved,
// opened again from the file and finally copied back out as text.
void TestOutlineClipboard::pasteMakesChildren() {
    QFETCH(QString, text);
    QFETCH(QString, children);
    Window w;
    SetClipboard(text);
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    QCOMPARE(TitlesBelow(*w.Item("Delta")), children);
    QVERIFY(w.doc->IsModified());
    // The first pasted title must have the row right below Delta, which shows that Delta was
    // opened by the paste and did not keep its new children hidden.
    QVERIFY(w.RowOf("Delta") + 1 == w.RowOf(children.section(QLatin1Char('\n'), 0, 0).toStdString()));
    // Saved and opened again, the pasted items are items of the file.
    QVERIFY(w.doc->Save());
    QString error;
    // Open returns nothing on failure and leaves the reason in error, so the pointer is checked
    // before the tree is read.
    auto reopened = CTarvoDoc::Open(*w.config, w.path, &error);
    QVERIFY2(reopened, qPrintable(error));
    // Delta is the fourth top item after Alpha, Beta and Gamma, hence index 3.
    QCOMPARE(TitlesBelow(*reopened->GetRoot()->ChildAt(3)), children);
    // The same titles come back out through Copy.
    w.Key(QKeySequence(QStringLiteral("Ctrl+C")));
    // Delta is still selected, so its own line comes first and the pasted lines move one tab in.
    // "One\n\tOne a\nTwo" becomes "\tOne\n\t\tOne a\n\tTwo": a tab goes after every line feed and
    // one in front of the first line.
    QCOMPARE(Clipboard(),
             QStringLiteral("Delta\n") +
                 QString(children).replace(QLatin1Char('\n'), QStringLiteral("\n\t")).prepend(QLatin1Char('\t')) +
                 QLatin1Char('\n'));
}

// Copy with notes writes a note line at the level of its item, with nothing to mark it as a note.
// Pasted back, "Alpha note" is a sibling of Alpha, and the two lines a tab deeper become its
// children instead of Alpha's.
void TestOutlineClipboard::copyWithNotesThenPaste() {
    Window w;
    QVERIFY(w.Click("Alpha"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Alt+C")));
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    // Each note line becomes an item of its own.
    QCOMPARE(TitlesBelow(*w.Item("Delta")), QStringLiteral("Alpha\nAlpha note\n\tAlpha one\n\tAlpha two"));
}

// The cut text has to hold the deleted child too: Beta one has no row, yet it leaves the document
// with Beta and must come back when the clipboard is pasted under Gamma.
void TestOutlineClipboard::cutRemovesWhatItCopied() {
    Window w;
    QVERIFY(w.Click("Beta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+X")));
    QCOMPARE(Clipboard(), QStringLiteral("Beta\n\tBeta one\n"));
    QVERIFY(!w.Item("Beta"));
    QVERIFY(w.doc->IsModified());
    QVERIFY(w.Click("Gamma"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    QCOMPARE(TitlesBelow(*w.Item("Gamma")), QStringLiteral("Beta\n\tBeta one"));
}

// A chain 12,000 levels deep: its outline text, a tab more each line, is about 72 MB, past what the clipboard takes.
std::string DeepChain() {
    // Item number i, from 0, is written with i tabs: 0 + 1 + ... + 11,999 = 71,994,000 characters,
    // and "Deep" with its line feed adds 12,000 times 5. The XML itself stays small, as it has no
    // indentation.
    constexpr int kDepth = 12000;
    std::string items;
    // All start tags come before all end tags, so each item lies inside the one before it and none
    // is a sibling.
    for (int i = 0; i < kDepth; ++i)
        items += "<item><title>Deep</title>";
    for (int i = 0; i < kDepth; ++i)
        items += "</item>";
    return "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>" + items + "</VedovoZovoVudo>";
}

void TestOutlineClipboard::textTooLargeForTheClipboardIsRefused_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("copy") << "Ctrl+C";
    QTest::newRow("copy with notes") << "Ctrl+Alt+C";
    QTest::newRow("cut keeps the item") << "Ctrl+X";
}

// A refused copy must leave things as they were: the old clipboard content, the item and the
// unmodified state, with one error reported. For Ctrl+X this means that the text has to be
// accepted before the item is removed, or the item would be lost from both places.
void TestOutlineClipboard::textTooLargeForTheClipboardIsRefused() {
    QFETCH(QString, key);
    Window w(DeepChain());
    SetClipboard(QStringLiteral("old"));
    QVERIFY(w.Click("Deep"));
    w.Key(QKeySequence(key));
    QCOMPARE(Clipboard(), QStringLiteral("old"));
    QCOMPARE(w.errors.size(), 1);
    QVERIFY2(w.errors.front().contains(QLatin1String("larger than the clipboard takes")), qPrintable(w.errors.front()));
    QVERIFY(w.Item("Deep"));
    QVERIFY(!w.doc->IsModified());
}

// An empty clipboard is no change at all: no item is added and the document stays unmodified, so
// closing it would have nothing to ask about.
void TestOutlineClipboard::emptyClipboardPastesNothing() {
    Window w;
    QGuiApplication::clipboard()->clear();
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    QVERIFY(w.Item("Delta")->Children().empty());
    QVERIFY(!w.doc->IsModified());
}

// The third row pastes into a second document built from the same outline, where 41 to 45 are
// still in use by its own items. Keeping the identifiers of the cut items would give duplicates
// there.
void TestOutlineClipboard::copiedItemsComeBackWhole_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("otherWindow");
    QTest::newRow("Cut, Paste") << "Ctrl+X" << false;
    QTest::newRow("Copy, Paste") << "Ctrl+C" << false;
    QTest::newRow("Cut, Paste into another window holding the same identifiers") << "Ctrl+X" << true;
}

// Compares the pasted item with the original by its complete XML, so a part that gets lost on the
// way through the clipboard fails the test even if no line here names it.
void TestOutlineClipboard::copiedItemsComeBackWhole() {
    QFETCH(QString, key);
    QFETCH(bool, otherWindow);
    Window w(RichOutline());
    // Taken as a string before the key is pressed, because Ctrl+X removes the item from the
    // document.
    std::string before = w.Item("Rich")->GetXml();
    QVERIFY(w.Click("Rich"));
    w.Key(QKeySequence(key));
    // Text editors still get the outline text.
    QCOMPARE(Clipboard(), QStringLiteral("Rich\n\tRich one\n\t\tRich one a\n\tRich two\n\t\tRich two a\n"));
    // The second window is built after the copy or cut, so the clipboard content has to last while
    // another document is opened.
    std::unique_ptr<Window> other = otherWindow ? std::make_unique<Window>(RichOutline(), "other.xml", &w) : nullptr;
    Window& target = otherWindow ? *other : w;
    QVERIFY(target.Click("Plain"));
    target.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    COutlineItem* pasted = target.Item("Plain")->ChildAt(0);
    QVERIFY(pasted);
    QCOMPARE(pasted->GetTitle(), std::string("Rich"));
    // The document's highest identifier is 46 (Plain took one as the document opened): pasted items take the next
    // ones, in pre-order, wherever they came from.
    QCOMPARE(target.Item("Plain")->GetAttribute("uniqueID"), std::string("46"));
    // Plain holds 46, so the pasted items get 41 + 6 = 47 up to 45 + 6 = 51. The new numbers lie
    // outside 41 to 45, so a later turn of the loop cannot hit an identifier that an earlier one
    // wrote.
    for (int id = 41; id <= 45; ++id) {
        const std::string from = "uniqueID=\"" + std::to_string(id) + "\"";
        before.replace(before.find(from), from.size(), "uniqueID=\"" + std::to_string(id + 6) + "\"");
    }
    // Attributes, dates, note, tags, colour, children and the parts Tarvo does not know, as they were.
    QCOMPARE(pasted->GetXml(), before);
    QCOMPARE(pasted->GetNote(), std::string("First line\nsecond line"));
    QVERIFY(pasted->HasNote() && pasted->IsBold());
    // The pasted item and its child must both point at the modified state of the document they are
    // in now. After a paste into another window a pointer to the old one would mark the wrong
    // document as changed.
    QCOMPARE(pasted->GetDirtyCallback(), target.doc->GetDirtyCell());
    QCOMPARE(pasted->ChildAt(0)->GetDirtyCallback(), target.doc->GetDirtyCell());
    QVERIFY(pasted->ChildAt(0)->IsChecked());
    QVERIFY(target.doc->IsModified());
    // After a copy, or in another window, the first Rich is still there and fills %1 with its
    // three rows. After a cut in the same window %1 is empty, and the rows go from the root
    // straight to Plain.
    QCOMPARE(target.Rows(),
             QStringLiteral("VedovoZovoVudo|.%1Plain|..Rich|...Rich one|...Rich two")
                 .arg(otherWindow || key == QLatin1String("Ctrl+C") ? QStringLiteral("Rich|..Rich one|..Rich two|.")
                                                                    : QString()));
    // What is saved is the item itself; undo takes the paste back.
    QVERIFY(target.doc->Save());
    QString error;
    auto reopened = CTarvoDoc::Open(*target.config, target.path, &error);
    QVERIFY2(reopened, qPrintable(error));
    // Plain is the last top item in every row of the data, but its index differs: 0 where Rich was
    // cut from this document and 1 where Rich is still before it.
    const COutlineItem* plain = reopened->GetRoot()->ChildAt(reopened->GetRoot()->GetCount(false) - 1);
    // Opening keeps only the top items' expansion, so the item, no longer one of them, comes back collapsed.
    QCOMPARE(QString::fromStdString(plain->ChildAt(0)->GetXml()),
             QString::fromStdString(before).replace(R"(expanded="yes")", R"(expanded="no")"));
    // The save in between must not have emptied the undo history, so one Ctrl+Z still takes the
    // whole pasted subtree away.
    target.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QVERIFY(target.Item("Plain")->Children().empty());
}

void TestOutlineClipboard::copyOffersThreeForms() {
    Window w(RichOutline());
    QVERIFY(w.Click("Rich"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+C")));
    // The clipboard owns this object, and the pointer is good only until the content changes. That
    // is why mimeData() is asked for again after the second copy below.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasText());
    const QByteArray items = data->data(QString::fromLatin1(clipboardform::kItemsMimeType.data()));
    // The items form has to carry an attribute the program does not know, or a paste from it would
    // lose the attribute.
    QVERIFY(items.contains("futureAttr=\"kept\""));
    const QByteArray opml = data->data(QString::fromLatin1(clipboardform::kOpmlMimeType.data()));
    QVERIFY2(opml.contains("<opml") && opml.contains("text=\"Rich one a\"") && opml.contains("_note="), opml);
    // Copy with notes is text alone: each note line is a line of its own, for other programs.
    w.Key(QKeySequence(QStringLiteral("Ctrl+Alt+C")));
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
}

// The expected forms are written from the item before the copy, the item is then changed, and the
// clipboard is read last. Forms that were made from the live item on request would show the new
// title.
void TestOutlineClipboard::formsAskedForLaterAreThoseOfTheCopy() {
    Window w(RichOutline());
    QVERIFY(w.Click("Rich"));
    COutlineItem* rich = w.Item("Rich");
    QVERIFY(rich);
    // What the three forms held when they were written at the copy.
    std::string outlineText;
    {
        TextSink out([&outlineText](std::string_view piece) {
            outlineText += piece;
            return true;
        });
        rich->WriteOutlineText(out, std::string(), /*includeNotes=*/false);
        // The flush comes before the text is read, and its result is checked, so that a text cut
        // short cannot become the expected value.
        QVERIFY(out.Flush());
    }
    const QString text = QString::fromStdString(outlineText);
    const std::unique_ptr<COutlineItem> holder = clipboardform::HoldCopy(*rich, w.config->NewItemColourIndex());
    const QByteArray items = QByteArray::fromStdString(clipboardform::WriteItems(*holder));
    w.Key(QKeySequence(QStringLiteral("Ctrl+C")));
    // The items change before any program asks for the forms: the clipboard keeps what was copied.
    rich->SetTitle("Renamed after the copy");
    // A child is changed as well as the copied item, so a copy that holds its own top item but
    // shares the children would fail too.
    rich->Children().front()->SetAttribute("futureAttr", "changed");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The lists are compared in order: plain text, then the items, then OPML. A form added or
    // moved has to be entered here.
    QCOMPARE(data->formats(), (QStringList{QStringLiteral("text/plain"),
                                           QString::fromLatin1(clipboardform::kItemsMimeType.data()),
                                           QString::fromLatin1(clipboardform::kOpmlMimeType.data())}));
    QCOMPARE(data->text(), text);
    QCOMPARE(data->data(QStringLiteral("text/plain")), text.toUtf8());
    QCOMPARE(data->data(QString::fromLatin1(clipboardform::kItemsMimeType.data())), items);
    const QByteArray opml = data->data(QString::fromLatin1(clipboardform::kOpmlMimeType.data()));
    QVERIFY2(opml.contains("text=\"Rich\"") && !opml.contains("Renamed"), opml);
}

// Each row gives the clipboard type, its bytes, the titles expected below Delta and the title of
// the item that arrives checked.
void TestOutlineClipboard::pasteFromOtherPrograms_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("children");
    QTest::addColumn<QString>("checked"); // the title of the one checked item, if any
    QTest::newRow("OPML") << "text/x-opml"
                          << QByteArray("<?xml version='1.0'?><opml version='2.0'><head/><body>"
                                        "<outline text='A' _note='A note'><outline text='B' _status='checked'/>"
                                        "</outline><outline text='C'/></body></opml>")
                          << "A\n\tB\nC"
                          << "B";
    // The lines have 0, 2, 4, 2 and 0 spaces, which gives the levels 0, 1, 2, 1 and 0.
    QTest::newRow("two spaces a level") << "text/plain" << QByteArray("A\n  B\n    C\n  D\nE\n")
                                        << "A\n\tB\n\t\tC\n\tD\nE"
                                        << "";
    QTest::newRow("four spaces a level, blank lines, carriage returns")
        << "text/plain" << QByteArray("A\r\n\r\n    B\r\n        C\r\nD") << "A\n\tB\n\t\tC\nD"
        << "";
    // The widths are 0, 3, 2 and 6. B is deeper than A and gets level 1; C is less deep than B but
    // still deeper than A, so it is level 1 too; D is deeper than C and gets level 2.
    QTest::newRow("uneven indentation: each deeper one a level")
        << "text/plain" << QByteArray("A\n   B\n  C\n      D\n") << "A\n\tB\n\tC\n\t\tD"
        << "";
    // The list mark and the box are taken off the title, and [x] checks the item. B is expected as
    // plain "B", checked.
    QTest::newRow("a Markdown task list") << "text/plain" << QByteArray("- [ ] A\n  - [x] B\n- [ ] C\n") << "A\n\tB\nC"
                                          << "B";
    QTest::newRow("a Markdown list of stars and numbers")
        << "text/plain" << QByteArray("* A\n    1. B\n    2. C\n* D\n") << "A\n\tB\n\tC\nD"
        << "";
    QTest::newRow("tabs as before") << "text/plain" << QByteArray("A\n\tB\n") << "A\n\tB"
                                    << "";
}

void TestOutlineClipboard::pasteFromOtherPrograms() {
    QFETCH(QString, format);
    QFETCH(QByteArray, content);
    QFETCH(QString, children);
    QFETCH(QString, checked);
    Window w;
    // The colour is picked before the paste, since the check below compares the new items with the
    // colour index that the settings hold for new items.
    w.view()->OnColourPicked(0x0000FF);
    if (format == QLatin1String("text/plain"))
        SetClipboard(QString::fromUtf8(content));
    else
        SetClipboardData(format, content, QStringLiteral("plain text beside it"));
    // For OPML the clipboard also holds "plain text beside it", which must not turn up among the
    // children.
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    QCOMPARE(TitlesBelow(*w.Item("Delta")), children);
    QVERIFY(w.doc->IsModified());
    // A failing QCOMPARE returns from the lambda alone, so the walk goes on to the next item,
    // though the test is marked as failed. The early return skips Delta, which was there before
    // the paste.
    WalkPreOrder(*w.Item("Delta"), [&](const COutlineItem& item) {
        if (item.GetTitle() == "Delta") return;
        // New items, of the colour picked last, as typed ones are.
        QCOMPARE(item.IsChecked(), QString::fromStdString(item.GetTitle()) == checked);
        QCOMPARE(item.GetAttribute("dispColour"), w.config->NewItemColourIndex());
        QVERIFY(!item.GetCreateTime().empty());
    });
    if (format == QLatin1String("text/x-opml")) QCOMPARE(w.Item("A")->GetNote(), std::string("A note"));
}

// Each row is data of a known type that cannot be read: unclosed elements, a wrong outer element,
// a repeated attribute, the byte 0xFF, which does not occur in UTF-8, or no bytes at all.
void TestOutlineClipboard::unreadableDataPastesNothing_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("content");
    const QString items = QString::fromLatin1(clipboardform::kItemsMimeType.data());
    QTest::newRow("Tarvo items cut short") << items << QByteArray("<VedovoZovoVudo><item><title>A</title>");
    QTest::newRow("Tarvo items of another element") << items << QByteArray("<html><item/></html>");
    QTest::newRow("Tarvo items with an attribute twice")
        << items << QByteArray("<VedovoZovoVudo><item a='1' a='2'><title>A</title></item></VedovoZovoVudo>");
    QTest::newRow("Tarvo items with bytes that are not UTF-8")
        << items << QByteArray("<VedovoZovoVudo>\xff</VedovoZovoVudo>");
    QTest::newRow("empty Tarvo items") << items << QByteArray();
    QTest::newRow("OPML that is no outline") << "text/x-opml" << QByteArray("<opml><head/>");
}

void TestOutlineClipboard::unreadableDataPastesNothing() {
    QFETCH(QString, format);
    QFETCH(QByteArray, content);
    Window w;
    // Connected before the key is pressed, as a spy records only the signals sent after it was
    // made.
    QSignalSpy reports(w.view(), &CTarvoView::StatusReported);
    // The text beside it is not taken instead: the form the clipboard offers first is what it means.
    SetClipboardData(format, content, QStringLiteral("fallback"));
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    QVERIFY(w.Item("Delta")->Children().empty());
    QVERIFY(!w.doc->IsModified());
    QCOMPARE(reports.count(), 1);
    const QString report = reports.front().front().toString();
    // The prefix "Cannot paste: " is 14 characters, so a size above 16 asks for at least three
    // more: some reason has to follow it.
    QVERIFY2(report.startsWith(QStringLiteral("Cannot paste: ")) && report.size() > 16, qPrintable(report));
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|.Gamma|.Delta"));
}

// Pastes a copy of the document into one of its own items. The copy is made at Alt+C, so the Delta
// inside it has no children, and the paste does not nest without end.
void TestOutlineClipboard::copyTreeOfTheRootThenPasteTree() {
    Window w;
    QVERIFY(w.Click("VedovoZovoVudo"));
    w.Key(QKeySequence(QStringLiteral("Alt+C")));
    QVERIFY(w.buffer.IsFilled());
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Alt+V")));
    const QString whole = QStringLiteral("Alpha\n\tAlpha one\n\tAlpha two\nBeta\n\tBeta one\nGamma\nDelta");
    // The former root appears as one item under Delta, and its top items move one tab in below it.
    // Beta one is in the list although it is marked deleted.
    QCOMPARE(TitlesBelow(*w.Item("Delta")),
             QStringLiteral("VedovoZovoVudo\n\t") + QString(whole).replace(QLatin1Char('\n'), QStringLiteral("\n\t")));
    const COutlineItem* pasted = w.Item("Delta")->ChildAt(0);
    // Copied as it stands, the root would be a second root inside the tree, so the paste has to
    // turn it into an ordinary item element.
    QVERIFY(!pasted->IsRoot());
    QCOMPARE(pasted->GetName(), std::string("item"));
    QVERIFY(w.doc->IsModified());
    // The buffer stays filled: a second paste adds a second copy.
    w.Key(QKeySequence(QStringLiteral("Shift+Ins")));
    QCOMPARE(w.Item("Delta")->Children().size(), std::size_t{2});
}

// Fills the buffer from one document, pastes it into another, then destroys the first and pastes
// again. This holds only if neither the buffer nor the pasted copy points into the document they
// came from.
void TestOutlineClipboard::treeBufferBetweenTwoDocuments() {
    Window first;
    QVERIFY(first.Click("Alpha"));
    first.Key(QKeySequence(QStringLiteral("Ctrl+Ins")));
    Window second(outlinetest::SampleOutline(), "second.xml", &first);
    QVERIFY(second.Click("Gamma"));
    second.Key(QKeySequence(QStringLiteral("Alt+V")));
    COutlineItem* copy = second.Item("Gamma")->ChildAt(0);
    QVERIFY(copy);
    QCOMPARE(TitlesBelow(*second.Item("Gamma")), QStringLiteral("Alpha\n\tAlpha one\n\tAlpha two"));
    // The copy belongs to the second document: it reports its changes there.
    QCOMPARE(copy->GetDirtyCallback(), second.doc->GetDirtyCell());
    QVERIFY(second.doc->IsModified());
    QVERIFY(!first.doc->IsModified());
    // Destroying the first document leaves the buffer and the copy intact.
    first.window.reset();
    first.doc.reset();
    QVERIFY(second.Click("Delta"));
    second.Key(QKeySequence(QStringLiteral("Alt+V")));
    QCOMPARE(TitlesBelow(*second.Item("Delta")), QStringLiteral("Alpha\n\tAlpha one\n\tAlpha two"));
}

// Follows a note that is still only in the note editor through a cut, a paste and three undo
// steps. The cut has to store the text first, or it would vanish with the item.
void TestOutlineClipboard::cutTreeOnTheNoteItem() {
    Window w;
    QVERIFY(w.Click("Alpha one"));
    QVERIFY(w.Click("Alpha"));
    QCOMPARE(w.ctrl()->GetNoteItem(), w.Item("Alpha"));
    w.note()->setPlainText(QStringLiteral("typed into a note about to go"));
    // setPlainText leaves the document marked as unmodified, unlike typing, so the mark is set by
    // hand to make the text count as an edit.
    w.note()->document()->setModified(true);
    w.Key(QKeySequence(QStringLiteral("Alt+X")));
    QVERIFY(!w.Item("Alpha"));
    QVERIFY(!w.Item("Alpha one"));
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.Beta|.Gamma|.Delta"));
    // The cut tree carries the note as typed, and so does the item that undoing the cut gives back.
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Alt+V")));
    QCOMPARE(w.Item("Alpha")->GetNote(), std::string("typed into a note about to go"));
    // The first undo takes the paste back and the second the cut. The one after the comparisons
    // below undoes the note edit itself, which is a step of its own, and brings "Alpha note" back.
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|.Gamma|.Delta"));
    QCOMPARE(w.Item("Alpha")->GetNote(), std::string("typed into a note about to go"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(w.Item("Alpha")->GetNote(), std::string("Alpha note"));
}

QTEST_MAIN(TestOutlineClipboard)
#include "test_outlineclipboard.moc"
