// Both clipboards of the outline: outline text on the system clipboard, both ways, and the tree buffer shared by
// the documents of one program.
#include "outlinefixture.h"

#include <QClipboard>
#include <QGuiApplication>

using outlinetest::Window;

namespace {

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

void SetClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

// The titles below an item, one line each, indented by a tab a level.
QString TitlesBelow(const COutlineItem& item) {
    QStringList lines;
    WalkPreOrder(item, [&](const COutlineItem& each, std::size_t depth) {
        if (&each != &item)
            lines << QString(static_cast<int>(depth) - 1, QLatin1Char('\t')) + QString::fromStdString(each.GetTitle());
    });
    return lines.join(QLatin1Char('\n'));
}

} // namespace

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
    void copyTreeOfTheRootThenPasteTree();
    void treeBufferBetweenTwoDocuments();
    void cutTreeOnTheNoteItem();
};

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
    QTest::newRow("deleted children go along") << "Beta"
                                               << "Ctrl+C"
                                               << "Beta\n\tBeta one\n";
    QTest::newRow("the top row copies the whole document, the root's line first")
        << "VedovoZovoVudo"
        << "Ctrl+C"
        << "\n\tAlpha\n\t\tAlpha one\n\t\tAlpha two\n\tBeta\n\t\tBeta one\n\tGamma\n\tDelta\n";
}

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
    QTest::newRow("a tab too many nests one level only") << "A\n\t\t\tB"
                                                         << "A\n\tB";
}

void TestOutlineClipboard::pasteMakesChildren() {
    QFETCH(QString, text);
    QFETCH(QString, children);
    Window w;
    SetClipboard(text);
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    QCOMPARE(TitlesBelow(*w.Item("Delta")), children);
    QVERIFY(w.doc->IsModified());
    QVERIFY(w.RowOf("Delta") + 1 == w.RowOf(children.section(QLatin1Char('\n'), 0, 0).toStdString()));
    // Saved and opened again, the pasted items are items of the file.
    QVERIFY(w.doc->Save());
    QString error;
    auto reopened = CTarvoDoc::Open(*w.config, w.path, &error);
    QVERIFY2(reopened, qPrintable(error));
    QCOMPARE(TitlesBelow(*reopened->GetRoot()->ChildAt(3)), children);
    // The same titles come back out through Copy.
    w.Key(QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(Clipboard(),
             QStringLiteral("Delta\n") +
                 QString(children).replace(QLatin1Char('\n'), QStringLiteral("\n\t")).prepend(QLatin1Char('\t')) +
                 QLatin1Char('\n'));
}

void TestOutlineClipboard::copyWithNotesThenPaste() {
    Window w;
    QVERIFY(w.Click("Alpha"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Alt+C")));
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    // Each note line becomes an item of its own.
    QCOMPARE(TitlesBelow(*w.Item("Delta")), QStringLiteral("Alpha\nAlpha note\n\tAlpha one\n\tAlpha two"));
}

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
    constexpr int kDepth = 12000;
    std::string items;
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

void TestOutlineClipboard::emptyClipboardPastesNothing() {
    Window w;
    QGuiApplication::clipboard()->clear();
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+V")));
    QVERIFY(w.Item("Delta")->Children().empty());
    QVERIFY(!w.doc->IsModified());
}

void TestOutlineClipboard::copyTreeOfTheRootThenPasteTree() {
    Window w;
    QVERIFY(w.Click("VedovoZovoVudo"));
    w.Key(QKeySequence(QStringLiteral("Alt+C")));
    QVERIFY(w.buffer.IsFilled());
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Alt+V")));
    const QString whole = QStringLiteral("Alpha\n\tAlpha one\n\tAlpha two\nBeta\n\tBeta one\nGamma\nDelta");
    QCOMPARE(TitlesBelow(*w.Item("Delta")),
             QStringLiteral("VedovoZovoVudo\n\t") + QString(whole).replace(QLatin1Char('\n'), QStringLiteral("\n\t")));
    const COutlineItem* pasted = w.Item("Delta")->ChildAt(0);
    QVERIFY(!pasted->IsRoot());
    QCOMPARE(pasted->GetName(), std::string("item"));
    QVERIFY(w.doc->IsModified());
    // The buffer stays filled: a second paste adds a second copy.
    w.Key(QKeySequence(QStringLiteral("Shift+Ins")));
    QCOMPARE(w.Item("Delta")->Children().size(), std::size_t{2});
}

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

void TestOutlineClipboard::cutTreeOnTheNoteItem() {
    Window w;
    QVERIFY(w.Click("Alpha one"));
    QVERIFY(w.Click("Alpha"));
    QCOMPARE(w.ctrl()->GetNoteItem(), w.Item("Alpha"));
    w.note()->setPlainText(QStringLiteral("typed into a note about to go"));
    w.note()->document()->setModified(true);
    w.Key(QKeySequence(QStringLiteral("Alt+X")));
    QVERIFY(!w.Item("Alpha"));
    QVERIFY(!w.Item("Alpha one"));
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.Beta|.Gamma|.Delta"));
    // The cut tree carries the note as typed, and so does the item that undoing the cut gives back.
    QVERIFY(w.Click("Delta"));
    w.Key(QKeySequence(QStringLiteral("Alt+V")));
    QCOMPARE(w.Item("Alpha")->GetNote(), std::string("typed into a note about to go"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(w.Rows(), QStringLiteral("VedovoZovoVudo|.Alpha|..Alpha one|..Alpha two|.Beta|.Gamma|.Delta"));
    QCOMPARE(w.Item("Alpha")->GetNote(), std::string("typed into a note about to go"));
    w.Key(QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(w.Item("Alpha")->GetNote(), std::string("Alpha note"));
}

QTEST_MAIN(TestOutlineClipboard)
#include "test_outlineclipboard.moc"
