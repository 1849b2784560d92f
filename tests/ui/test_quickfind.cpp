// Finding text in the shown rows of an outline: case and Unicode folding, notes, hidden items, the zoomed
// subtree, filters, the flat view, and going round at either end. Then the find bar's keys and its "N of M".
#include "outline/findbar.h"
#include "outline/findrun.h"
#include "outline/foldedtexts.h"
#include "outline/quickfind.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QtTest>

namespace {

using quickfind::Direction;

// Builds one item as XML text. `inner` follows the title and may hold a note, further items or
// both. Nothing is escaped, so titles and attributes must already be valid inside markup.
std::string Item(const std::string& title, const std::string& attributes = "", const std::string& inner = "") {
    return "<item " + attributes + "><title>" + title + "</title>" + inner + "</item>";
}

// Counts and positions in the tables follow from this order, read from top to bottom. For "apple"
// it runs: deleted apple, the seed below it, checked Apple, apple pie, inner (by its note), last
// apple. That makes six, or four without the deleted pair. The last title starts its final word
// with the Kelvin sign, a non-ASCII letter that folds to a plain k. Adding or moving an item can
// change many expected numbers.
const std::string kOutline =
    Item("Äpfel und Birnen", R"(expanded="yes")",
         "<note>Straße</note>" + Item("child ÉCOLE") +
             Item("deleted apple", R"(deleted="1")", Item("apple seed under a deleted item")) +
             Item("checked Apple", R"(checked="yes")")) +
    Item("Zoom top", "", Item("apple pie") + Item("inner", "", "<note>APPLE in the note</note>")) + Item("last apple") +
    Item("Temperature in \u212Aelvin");

// Display states of a case, as bits.
enum State { kShowDeleted = 1, kShowChecked = 2, kFilter = 4, kFlat = 8 };

// The outline that the query tables run on, built afresh for each row. The root is given the
// address of `cell`, so `cell` is declared first and is destroyed after the root.
struct Outline {
    int cell = 0;
    COutlineItem root;
    Outline() {
        root.InitRoot(&cell);
        root.LoadXml("<VedovoZovoVudo>" + kOutline + "</VedovoZovoVudo>", &OutlineChildNames());
        for (const auto& top : root.Children())
            static_cast<COutlineItem&>(*top).ApplyAttributesToFlags();
        // A filter pass that matched "apple pie" and "checked Apple": matches and their ancestors are shown.
        for (const char* title : {"apple pie", "checked Apple"}) {
            // The result is used without a null check, so both titles must exist in the outline
            // text exactly as spelled here.
            COutlineItem* match = Find(title);
            match->SetFlag(COutlineItem::kFlagMatched, true);
            // The climb starts at the match itself and stops below the root. "Äpfel und Birnen"
            // and "Zoom top" therefore end up shown but not matched, which is the difference the
            // filter and flat view rows depend on.
            for (COutlineItem* item = match; item && !item->IsRoot(); item = item->ParentItem())
                item->SetFlag(COutlineItem::kFlagShown, true);
        }
    }
    // Returns the first item in pre-order whose title is exactly equal, case included, or null if
    // there is none. The walk goes on to the end after a hit, and the `!found` test keeps the
    // first one.
    COutlineItem* Find(const QString& title) {
        COutlineItem* found = nullptr;
        WalkPreOrder(root, [&](COutlineItem& item) {
            if (!found && !item.IsRoot() && QString::fromStdString(item.GetTitle()) == title) found = &item;
        });
        return found;
    }
};

} // namespace

class TestQuickFind : public QObject {
    Q_OBJECT

private slots:
    void queries_data();
    void queries();
    // Runs the same table through CFindRun, so a row added to queries_data must hold for both the
    // direct search and the sliced one.
    void slicedRunAgrees_data() { queries_data(); }
    void slicedRunAgrees();
    void foldedComparison_data();
    void foldedComparison();
    void foldedTextFollowsAnEdit();
    void countComesInLaterSlices();
    void abandonedOrInterruptedRunCountsNothing();
    void barKeys_data();
    void barKeys();
    void barKeepsF3FromTheWindowAndEscapeCloses();
    void barResultText();
};

// Each row gives a search and its whole answer. `position` counts from 1 among the matches in the
// rows that can be seen, in outline order, and is 0 together with `count` when nothing is found.
// `typing` true lets the selected row itself be the answer; false moves on from it.
void TestQuickFind::queries_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("top");  // title of the zoomed item, empty for the whole outline
    QTest::addColumn<QString>("from"); // title of the selected item, empty for none
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("typing");
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("wrapped");

    const int shown = kShowChecked; // the outline's defaults
    QTest::newRow("non-ASCII, other case") << "äPFEL" << shown << ""
                                           << "" << false << true << "Äpfel und Birnen" << 1 << 1 << false;
    QTest::newRow("accented capitals") << "école" << shown << ""
                                       << "" << false << true << "child ÉCOLE" << 1 << 1 << false;
    QTest::newRow("in a note") << "straße" << shown << ""
                               << "" << false << true << "Äpfel und Birnen" << 1 << 1 << false;
    // Both the deleted item and the apple seed below it drop out, although the seed has no deleted
    // mark of its own. Six matches become four.
    QTest::newRow("deleted hidden with their subtree") << "apple" << shown << ""
                                                       << "" << false << true << "checked Apple" << 1 << 4 << false;
    QTest::newRow("deleted shown") << "apple" << (shown | kShowDeleted) << ""
                                   << "" << false << true << "deleted apple" << 1 << 6 << false;
    // State 0 hides checked items as well as deleted ones, so "checked Apple" goes too and three
    // matches are left.
    QTest::newRow("checked hidden") << "apple" << 0 << ""
                                    << "" << false << true << "apple pie" << 1 << 3 << false;
    // Starting at match 2, the next one is "inner", whose title lacks the word. An item counts
    // once, whether its title or its note matches.
    QTest::newRow("note match counts") << "apple" << shown << ""
                                       << "apple pie" << false << false << "inner" << 3 << 4 << false;
    // Position and count are relative to the zoomed subtree: only "apple pie" and "inner" count,
    // so the first is 1 of 2 and not 2 of 4.
    QTest::newRow("zoomed searches the subtree") << "apple" << shown << "Zoom top"
                                                 << "" << false << true << "apple pie" << 1 << 2 << false;
    QTest::newRow("zoomed top row itself") << "zoom" << shown << "Zoom top"
                                           << "" << false << true << "Zoom top" << 1 << 1 << false;
    // The letter e is in "Äpfel und Birnen", "checked Apple" and "apple pie". "Zoom top" is shown
    // as an ancestor but has no e, which leaves three.
    QTest::newRow("filter shows matches and ancestors") << "e" << (shown | kFilter) << ""
                                                        << "" << false << true << "Äpfel und Birnen" << 1 << 3 << false;
    // The same query loses "Äpfel und Birnen" here, since it is shown only as an ancestor of a
    // match. Two remain, and the first is "checked Apple".
    QTest::newRow("flat view shows matches only") << "e" << (shown | kFilter | kFlat) << ""
                                                  << "" << false << true << "checked Apple" << 1 << 2 << false;
    // "last apple" is match 4 of 4. The Temperature row after it does not match, so the search
    // goes on from the top and reports the wrap.
    QTest::newRow("next wraps at the end") << "apple" << shown << ""
                                           << "last apple" << false << false << "checked Apple" << 1 << 4 << true;
    QTest::newRow("previous wraps at the start") << "apple" << shown << ""
                                                 << "checked Apple" << true << false << "last apple" << 4 << 4 << true;
    QTest::newRow("previous") << "apple" << shown << ""
                              << "inner" << true << false << "apple pie" << 2 << 4 << false;
    // The counterpart of moving to the next match: with `typing` set, the search starts at the
    // selected row, so lengthening a query does not jump away from a row that still fits.
    QTest::newRow("typing keeps a match that still matches") << "apple" << shown << ""
                                                             << "inner" << false << true << "inner" << 3 << 4 << false;
    // The selected row fails the query, so the search moves down to "apple pie". Its position is 2
    // because "checked Apple" lies above the starting row and still counts.
    QTest::newRow("typing from a row that does not match")
        << "apple" << shown << ""
        << "Zoom top" << false << true << "apple pie" << 2 << 4 << false;
    // A hidden starting row still marks a place in the outline. The search continues below it to
    // "checked Apple" instead of starting over, hence no wrap.
    QTest::newRow("from a hidden row") << "apple" << shown << ""
                                       << "deleted apple" << false << false << "checked Apple" << 1 << 4 << false;
    // With the starting row excluded, the search has to go all the way round to come back to it,
    // so this is a wrap even though the item stays the same.
    QTest::newRow("the only match wraps onto itself")
        << "école" << shown << ""
        << "child ÉCOLE" << false << false << "child ÉCOLE" << 1 << 1 << true;
    QTest::newRow("ASCII text, other case") << "TEMPERATURE" << shown << ""
                                            << "" << false << true << "Temperature in \u212Aelvin" << 1 << 1 << false;
    // The query is pure ASCII but the text is not. A shortcut that compared only ASCII letters
    // would miss the Kelvin sign.
    QTest::newRow("ASCII query folds onto a non-ASCII letter")
        << "kelvin" << shown << ""
        << "" << false << true << "Temperature in \u212Aelvin" << 1 << 1 << false;
    QTest::newRow("nothing") << "pear" << shown << ""
                             << "" << false << true << "" << 0 << 0 << false;
    QTest::newRow("no text") << "" << shown << ""
                             << "" << false << true << "" << 0 << 0 << false;
}

void TestQuickFind::queries() {
    QFETCH(QString, query);
    QFETCH(int, state);
    QFETCH(QString, top);
    QFETCH(QString, from);
    QFETCH(bool, backward);
    QFETCH(bool, typing);
    Outline outline;
    COutlineItem* topItem = top.isEmpty() ? &outline.root : outline.Find(top);
    const COutlineItem* fromItem = from.isEmpty() ? nullptr : outline.Find(from);
    // A misspelt title in the table fails here, before the null pointer could be dereferenced or
    // be taken for "nothing selected".
    QVERIFY(topItem && (from.isEmpty() || fromItem));
    const auto rule =
        quickfind::MakeRowRule(state & kShowDeleted, state & kShowChecked, state & kFilter, state & kFlat);
    const quickfind::Match match =
        quickfind::Find(*topItem, rule, query, fromItem, backward ? Direction::Backward : Direction::Forward, typing);
    // When nothing is found this gives a null QString, which compares equal to the empty string in
    // the table.
    QTEST(match.item ? QString::fromStdString(match.item->GetTitle()) : QString(), "found");
    QTEST(match.position, "position");
    QTEST(match.count, "count");
    QTEST(match.wrapped, "wrapped");
}

void TestQuickFind::slicedRunAgrees() {
    QFETCH(QString, query);
    QFETCH(int, state);
    QFETCH(QString, top);
    QFETCH(QString, from);
    QFETCH(bool, backward);
    QFETCH(bool, typing);
    Outline outline;
    COutlineItem* topItem = top.isEmpty() ? &outline.root : outline.Find(top);
    const COutlineItem* fromItem = from.isEmpty() ? nullptr : outline.Find(from);
    // Declared before the run, which gets its address, so that it is destroyed after the run.
    CFoldedTexts folded;
    CFindRun run({topItem,
                  quickfind::MakeRowRule(state & kShowDeleted, state & kShowChecked, state & kFilter, state & kFlat),
                  fromItem},
                 query, backward ? Direction::Backward : Direction::Forward, typing, &folded);
    // The spies have to be in place before Start, because the first slice is searched inside that
    // call and can already emit Found.
    QSignalSpy found(&run, &CFindRun::Found);
    QSignalSpy counted(&run, &CFindRun::Counted);
    run.Start();
    // Later slices need the event loop, which this wait keeps turning until the run is over.
    QTRY_VERIFY(run.HasEnded());
    // Found is expected exactly once even in the rows where nothing matches; the result then has
    // no item.
    QCOMPARE(found.count(), 1);
    QCOMPARE(counted.count(), 1);
    const quickfind::Match match = run.Result();
    QTEST(match.item ? QString::fromStdString(match.item->GetTitle()) : QString(), "found");
    QTEST(match.position, "position");
    QTEST(match.count, "count");
    QTEST(match.wrapped, "wrapped");
}

// Folding here maps one letter to one letter and keeps accents. Rows with `found` false guard
// against folding too much, the others against folding too little.
void TestQuickFind::foldedComparison_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    QTest::newRow("accents, other case") << "Crème BRÛLÉE"
                                         << "brûlée" << true;
    QTest::newRow("accent is not its bare letter") << "Crème brûlée"
                                                   << "brulee" << false;
    QTest::newRow("German sharp s") << "Straße"
                                    << "STRAßE" << true;
    QTest::newRow("capital sharp s") << "GROẞ"
                                     << "groß" << true;
    // Full case folding would turn ß into ss and find this. The one-to-one folding used by QString
    // does not, and the search has to agree with it.
    QTest::newRow("sharp s is not ss") << "Straße"
                                       << "strasse" << false;
    QTest::newRow("Greek capitals") << "ΟΔΟΣ Αθηνάς"
                                    << "οδοσ αθην" << true;
    // The text ends in the final form ς while the capital Σ in the query folds to σ. Both forms
    // must fold to the same letter for this to match.
    QTest::newRow("Greek final sigma") << "λόγος"
                                       << "ΛΌΓΟΣ" << true;
    QTest::newRow("Cyrillic") << "Привет, МИР"
                              << "мир" << true;
    // The Cyrillic letters look much like the Latin ones but are different characters, so folding
    // must not bring them together.
    QTest::newRow("Cyrillic query in Latin text") << "Mir"
                                                  << "мир" << false;
    QTest::newRow("mixed scripts and case") << "Kaffee und ЧАЙ mit Öl"
                                            << "чай MIT öL" << true;
    QTest::newRow("ASCII query in non-ASCII text") << "Äpfel AND Birnen"
                                                   << "and birnen" << true;
    QTest::newRow("Kelvin sign folds to k") << "\u212Aelvin"
                                            << "KELVIN" << true;
    QTest::newRow("non-ASCII query, ASCII text") << "Apfel"
                                                 << "äpfel" << false;
    // This letter takes four bytes in UTF-8 and a surrogate pair in UTF-16, so code that handles
    // single 16-bit units can split it.
    QTest::newRow("letters outside the BMP") << "note \U0001D400 end"
                                             << "\U0001D400 END" << true;
    QTest::newRow("no text") << ""
                             << "a" << false;
}

void TestQuickFind::foldedComparison() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, found);
    // As the case-insensitive comparison of QString answers it.
    QCOMPARE(text.contains(query, Qt::CaseInsensitive), found);
    const std::string utf8 = text.toStdString();
    const quickfind::Query folded(query);
    // The item stays empty and merely identifies the text to the cache; the text that is searched
    // is passed separately.
    xml_item owner;
    CFoldedTexts cache;
    // The same question is asked with no cache, with an empty one and with one that has seen the
    // text, and the answer must not depend on which.
    QCOMPARE(folded.FoundIn(utf8, &owner, nullptr), found);
    QCOMPARE(folded.FoundIn(utf8, &owner, &cache), found);
    QCOMPARE(folded.FoundIn(utf8, &owner, &cache), found); // from the cache
}

void TestQuickFind::foldedTextFollowsAnEdit() {
    Outline outline;
    COutlineItem* item = outline.Find("Äpfel und Birnen");
    CFoldedTexts cache;
    // A query found in neither text folds both, title and note.
    QVERIFY(!quickfind::Holds(*item, quickfind::Query("ÖL"), &cache));
    QCOMPARE(cache.size(), std::size_t{2});
    QVERIFY(quickfind::Holds(*item, quickfind::Query("ÄPFEL"), &cache));
    // The cache is not told of the edit. The next two checks fail if the old folded title is still
    // used: "ÄPFEL" would be found and "öL" would not.
    item->SetTitle("Öl und Essig");
    QVERIFY(!quickfind::Holds(*item, quickfind::Query("ÄPFEL"), &cache));
    QVERIFY(quickfind::Holds(*item, quickfind::Query("öL"), &cache));
    QCOMPARE(cache.size(), std::size_t{2}); // the title's entry was folded again, not added
}

namespace {

// An outline of many rows where every tenth title holds "needle", in a Cyrillic word.
struct LargeOutline {
    static constexpr int kItems = 3000;
    int cell = 0;
    COutlineItem root;
    LargeOutline() {
        root.InitRoot(&cell);
        std::string xml = "<VedovoZovoVudo>";
        for (int i = 0; i < kItems; ++i)
            xml += Item(i % 10 == 3 ? "Игла needle " + std::to_string(i) : "hay " + std::to_string(i));
        root.LoadXml(xml + "</VedovoZovoVudo>", &OutlineChildNames());
    }
    [[nodiscard]] COutlineItem* At(int index) const { return root.ChildAt(index); }
};

} // namespace

void TestQuickFind::countComesInLaterSlices() {
    LargeOutline outline;
    CFoldedTexts folded;
    // The start is row 1500 and is itself excluded. The rule hides deleted items and shows checked
    // ones, without filter or flat view.
    CFindRun run({&outline.root, quickfind::MakeRowRule(false, true, false, false), outline.At(1500)},
                 QStringLiteral("иГЛа"), Direction::Forward, /*includeFrom=*/false, &folded);
    QSignalSpy found(&run, &CFindRun::Found);
    QSignalSpy counted(&run, &CFindRun::Counted);
    // No time to spare: each slice looks at the fewest items it may.
    run.Start(CFindRun::Clock::duration::zero());
    QCOMPARE(found.count(), 1); // the next match is a few rows on, in the first slice
    QCOMPARE(run.Result().item, outline.At(1503));
    QVERIFY(run.IsCounting());
    // Found without Counted is the state in which the bar could already jump to the match while
    // the total is still unknown.
    QCOMPARE(counted.count(), 0);
    QTRY_COMPARE(counted.count(), 1);
    // Matches above the starting row count too: rows 3 to 1503 in steps of ten give (1503 - 3) /
    // 10 + 1 = 151.
    QCOMPARE(run.Result().position, 151);
    QCOMPARE(run.Result().count, LargeOutline::kItems / 10);
    QVERIFY(!run.Result().wrapped);
}

void TestQuickFind::abandonedOrInterruptedRunCountsNothing() {
    LargeOutline outline;
    int counts = 0;
    {
        auto run = std::make_unique<CFindRun>(
            CFindRun::Scope{&outline.root, quickfind::MakeRowRule(false, true, false, false), nullptr},
            QStringLiteral("needle"), Direction::Forward, /*includeFrom=*/true, nullptr);
        QObject::connect(run.get(), &CFindRun::Counted, [&counts] { ++counts; });
        run->Start(CFindRun::Clock::duration::zero());
        // Makes sure that work is left over. If the run had finished inside Start, dropping it
        // would prove nothing.
        QVERIFY(run->IsCounting());
        // The query changed: the window drops the run.
    }
    // Gives the event loop time to deliver a slice that might still be queued for the destroyed
    // run.
    QTest::qWait(50);
    QCOMPARE(counts, 0);

    CFindRun run({&outline.root, quickfind::MakeRowRule(false, true, false, false), nullptr}, QStringLiteral("needle"),
                 Direction::Forward, /*includeFrom=*/true, nullptr);
    QSignalSpy counted(&run, &CFindRun::Counted);
    QSignalSpy interrupted(&run, &CFindRun::Interrupted);
    run.Start(CFindRun::Clock::duration::zero());
    QVERIFY(run.IsCounting());
    // A row it has not counted yet goes; the run must not walk on through it.
    outline.root.RemoveAt(LargeOutline::kItems - 1, /*isProperty=*/false, /*destroy=*/true);
    // The run has to end by reporting the interruption, and Counted must stay silent, since a
    // total taken over a changed tree would be wrong.
    QTRY_COMPARE(interrupted.count(), 1);
    QVERIFY(run.HasEnded());
    QCOMPARE(counted.count(), 0);
}

// The keys are stored as int to match the column type, because QFETCH needs exactly the type that
// was declared.
void TestQuickFind::barKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("backward");
    QTest::newRow("Enter") << int(Qt::Key_Return) << false << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false << false;
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << true << true;
    QTest::newRow("F3") << int(Qt::Key_F3) << false << false;
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << true << true;
}

void TestQuickFind::barKeys() {
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(bool, backward);
    CFindBar bar;
    bar.Open();
    QSignalSpy requests(&bar, &CFindBar::FindRequested);
    QTest::keyClicks(bar.Edit(), "ab");
    // One request for each character typed. A request carries the text, the direction and whether
    // it came from typing, in that order.
    QCOMPARE(requests.count(), 2);
    QCOMPARE(requests.last().at(0).toString(), QString("ab"));
    QCOMPARE(requests.last().at(2).toBool(), true); // typing
    QTest::keyClick(bar.Edit(), static_cast<Qt::Key>(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    // Exactly one more request: a key handled both by the text field and by the bar would show up
    // here as two.
    QCOMPARE(requests.count(), 3);
    QCOMPARE(requests.last().at(0).toString(), QString("ab"));
    const auto direction = requests.last().at(1).value<quickfind::Direction>();
    QCOMPARE(direction, backward ? Direction::Backward : Direction::Forward);
    QCOMPARE(requests.last().at(2).toBool(), false);
}

void TestQuickFind::barKeepsF3FromTheWindowAndEscapeCloses() {
    QWidget window;
    auto* bar = new CFindBar(&window);
    int colourPopups = 0;
    // A window-wide shortcut on the same key competes with the bar. Qt first offers the key to the
    // focused widget as a shortcut override, and the shortcut fires unless that is accepted.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), &window);
    f3->setContext(Qt::WindowShortcut);
    QObject::connect(f3, &QShortcut::activated, [&colourPopups] { ++colourPopups; });
    window.show();
    window.activateWindow();
    // A window shortcut fires only in the active window. Without this wait the popup count could
    // stay at zero for the wrong reason.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bar->Open();
    QTRY_VERIFY(bar->Edit()->hasFocus());
    QSignalSpy closed(bar, &CFindBar::Closed);
    QTest::keyClick(bar->Edit(), Qt::Key_F3);
    QCOMPARE(colourPopups, 0);
    QTest::keyClick(bar->Edit(), Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(bar->isHidden());
}

void TestQuickFind::barResultText() {
    CFindBar bar;
    // The same empty result is shown twice: with no text typed it must leave the label blank, and
    // with "x" typed it must say that nothing matches.
    bar.ShowResult({});
    QCOMPARE(bar.ResultText(), QString());
    QTest::keyClicks(bar.Edit(), "x");
    bar.ShowResult({});
    QCOMPARE(bar.ResultText(), QString("No matches"));
    // The match has no item set; position and count alone are enough to get "3 of 12".
    quickfind::Match match;
    match.position = 3;
    match.count = 12;
    bar.ShowResult(match);
    QCOMPARE(bar.ResultText(), QString("3 of 12"));
}

QTEST_MAIN(TestQuickFind)
#include "test_quickfind.moc"
