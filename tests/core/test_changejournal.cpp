/*
 * Exercises the change journal: edits made to an outline between OpenStep and CloseStep come back
 * as a step, which is then replayed with Undo and Redo. JournalledOutline ties the journal to a
 * test outline, and the text from its State is what most replays are compared by. Parameterised
 * cases replay single edits, and a longer sequence undoes its steps last first and redoes them
 * first to last, because each step fits only the shape it was recorded on. The remaining tests
 * look at what a step stores, which items it names, what is reported outside a step and how a step
 * meets an outline that has changed since.
 */
#include "data/changejournal.h"

#include "data/outlineitem.h"
#include "data/palette.h"
#include "data/treewalk.h"
#include "filters/outlinefilter.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ItemXml;

// Non-ASCII titles, a note, a tag link, a preserved property, checked and deleted marks, and some depth.
const std::string kFixture =
    ItemXml("Älpha", R"(checked="no" deleted="0" expanded="yes" dirtyContent="1" priority="1" zz="keep")",
            "<note>first line\nsecond</note>" + ItemXml("a1", R"(checked="yes" dirtyContent="1")") +
                ItemXml("a2", R"(deleted="1" dirtyContent="1")", ItemXml("a2x", R"(dirtyContent="1")")) +
                ItemXml("a3", R"(dirtyContent="1" priority="3")")) +
    ItemXml("Бета", R"(dirtyContent="1" dispBold="yes")",
            R"(<linkEAB eabType="2" eabID="7"/><linkToDoX>kept</linkToDoX>)" +
                ItemXml("b1", R"(dirtyContent="1" checked="yes")", "<hhTargetTime>0</hhTargetTime>")) +
    ItemXml("gamma", R"(dirtyContent="1")");

// An outline with a journal attached, as a document holds it.
struct JournalledOutline {
    testsupport::TestOutline outline;
    std::vector<ChangeJournal::Unrecorded> unrecorded;
    // The callback holds this and the outline's root holds the journal's address, so the struct
    // has to stay where it was built. The list it writes to is declared before the journal and so
    // outlives it.
    ChangeJournal journal{[this](ChangeJournal::Unrecorded what) { unrecorded.push_back(what); }};

    // The journal is attached only after the outline has been built from the items, so loading the
    // fixture puts nothing into unrecorded.
    explicit JournalledOutline(const std::string& items = kFixture) : outline(items) {
        outline.root.SetJournal(&journal);
    }
    COutlineItem* At(std::initializer_list<int> path) { return outline.At(path); }
    COutlineItem& Root() { return outline.root; }
    // What a save writes, with what the file does not show: the flags of every item and the parent links.
    std::string State() {
        std::string state = Root().GetXml();
        ForEachFlags(Root(), state);
        return state;
    }
    // The change runs while the step is open, so all its edits land in one step, which the caller
    // then owns. The tests expect a change without effect to give an empty step, not null.
    std::unique_ptr<JournalStep> Record(const std::function<void(JournalledOutline&)>& change) {
        journal.OpenStep();
        change(*this);
        return journal.CloseStep();
    }

private:
    // The flags of each item, and a mark where a child does not point back to its parent.
    static void ForEachFlags(const xml_item& item, std::string& out) {
        // The matched and shown bits are masked out because they belong to the view, and a filter
        // pass may alter them while the data stays the same. The leading space keeps neighbouring
        // numbers apart.
        out += ' ' + std::to_string(item.GetFlags() & ~(COutlineItem::kFlagMatched | COutlineItem::kFlagShown));
        for (const auto& child : item.Children()) {
            // A wrong parent link adds a word to the text, so a replay that puts an item back
            // without its link fails the comparison even when the XML is the same.
            if (child->GetParent() != &item) out += " stray";
            ForEachFlags(*child, out);
        }
    }
};

struct ChangeCase {
    const char* name;
    std::function<void(JournalledOutline&)> change;
};

// GoogleTest builds the test's name from this, so case names must be unique within the list and
// free of spaces and punctuation.
std::string CaseName(const testing::TestParamInfo<ChangeCase>& info) {
    return info.param.name;
}

class EveryChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(EveryChange, UndoGivesTheStateBeforeAndRedoTheStateAfter) {
    JournalledOutline doc;
    const std::string before = doc.State();
    std::unique_ptr<JournalStep> step = doc.Record(GetParam().change);
    const std::string after = doc.State();
    // Without this check a case that edits nothing would pass, since undo and redo would have
    // nothing to get wrong.
    ASSERT_NE(before, after) << "the case changes nothing";
    ASSERT_TRUE(step && !step->empty());
    // The second round shows that a redo leaves the step fit to be undone again, with nothing used
    // up by the first replay.
    for (int round = 0; round < 2; ++round) {
        const std::uint64_t edits = xml_item::EditCount();
        step->Undo();
        EXPECT_GT(xml_item::EditCount(), edits) << "a replay counts as an edit";
        EXPECT_EQ(doc.State(), before) << "round " << round;
        step->Redo();
        EXPECT_EQ(doc.State(), after) << "round " << round;
    }
    // An entry here would mean that part of the change or of a replay went past the open step.
    EXPECT_TRUE(doc.unrecorded.empty());
}

// Paths are child positions counted from the root: {0} is Älpha, {0, 2} its a3, {1, 0} is b1 and
// {2} is gamma. Each case has to change the state, so it picks an item whose present value differs
// from the new one.
const ChangeCase kChanges[] = {
    {"Title", [](JournalledOutline& d) { d.At({0})->SetTitle("Ωmega"); }},
    {"NoteChanged", [](JournalledOutline& d) { d.At({0})->SetNote("new text"); }},
    {"NoteCreated", [](JournalledOutline& d) { d.At({2})->SetNote("a note"); }},
    {"CellValue", [](JournalledOutline& d) { d.At({0})->SetItemValue("priority", "5"); }},
    {"DateProperty",
     [](JournalledOutline& d) {
         // In the fixture b1 holds this property as a child element with the text 0, not as an
         // attribute, so the case covers a change to an existing element.
         d.At({1, 0})->SetItemValue("hhTargetTime", "3000000000");
     }},
    {"Check",
     [](JournalledOutline& d) {
         // a1 is checked in the fixture; its parent is not, and unchecking that one would trip the
         // assertion that the state changes.
         d.At({0, 0})->SetChecked(false);
     }},
    {"Delete", [](JournalledOutline& d) { d.At({2})->SetDeleted(true); }},
    {"Bold", [](JournalledOutline& d) { d.At({1})->SetBold(false); }},
    {"Colour", [](JournalledOutline& d) { d.At({2})->SetColour("255", CColourPalette()); }},
    {"Tags",
     [](JournalledOutline& d) {
         // The item starts with one tag link, 7, and ends with two others, so undo has to take
         // both out and bring the first back.
         d.At({1})->SetTagIDs({"3", "9"});
     }},
    {"RemoveAttribute", [](JournalledOutline& d) { d.At({0})->RemoveAttribute("checked"); }},
    {"RemoveAllAttributes", [](JournalledOutline& d) { d.At({0})->RemoveAllAttributes(); }},
    {"NewChild",
     [](JournalledOutline& d) {
         // Two kinds of change share this step: the list of children grows, and the parent's own
         // expanded state is set.
         d.At({2})->AddChild();
         d.At({2})->SetExpanded(true);
     }},
    {"NewSibling",
     [](JournalledOutline& d) {
         d.At({0, 1})->InsertSibling();
     }},
    {"MoveUp",
     [](JournalledOutline& d) {
         d.At({0, 2})->MoveUp();
     }},
    {"MoveDown", [](JournalledOutline& d) { d.At({0})->MoveDown(); }},
    {"Indent", [](JournalledOutline& d) { d.At({1})->Indent(); }},
    {"Outdent",
     [](JournalledOutline& d) {
         // a2 has a child of its own, a2x, so a whole branch changes its level and has to come
         // back with it.
         d.At({0, 1})->Outdent();
     }},
    {"PurgeItem", [](JournalledOutline& d) { d.At({0})->RemoveAt(1, /*isProperty=*/false, /*destroy=*/true); }},
    {"PurgeDeleted", [](JournalledOutline& d) { d.Root().PurgeDeleted(); }},
    {"DeleteChecked", [](JournalledOutline& d) { d.Root().DeleteChecked(); }},
    {"ExpandLevels", [](JournalledOutline& d) { d.Root().ExpandLevels(3); }},
    {"CollapseAll", [](JournalledOutline& d) { d.Root().CollapseAll(); }},
    {"PasteText", [](JournalledOutline& d) { d.At({2})->AddItemsFromText("one\n\ttwo\nthree", "255"); }},
    {"PasteTree",
     [](JournalledOutline& d) {
         COutlineItem* target = d.At({2});
         target->NormalizeExpansion();
         target->SetPositionDirty();
         // A copy goes in and the original stays, so undo must remove the copy and leave the first
         // item alone.
         target->InsertChild(d.At({0})->Clone(), xml_item::kAppend, nullptr);
     }},
    {"DragAndDrop",
     [](JournalledOutline& d) {
         // Between the two calls the branch belongs to this local pointer and to no list. Both
         // halves fall into one step, so a single undo takes a3 from before b1 back to its old
         // place.
         xml_item::Ptr moved = d.At({0})->RemoveChild(d.At({0, 2}));
         d.At({1})->InsertChild(std::move(moved), xml_item::kInsertBefore, d.At({1, 0}));
     }},
    {"ExistingItemIntoNewOne",
     [](JournalledOutline& d) {
         // The order of undoing matters here: a1 has to return to its old parent before the new
         // item is taken out, or it would leave the tree along with it.
         xml_item* made = d.At({2})->AddChild();
         made->Add(d.At({0})->RemoveChild(d.At({0, 0})), /*isProperty=*/false);
         made->AddChild();
     }},
    {"NewItemChangedThenMoved",
     [](JournalledOutline& d) {
         // The new item is edited, moved and edited again within the step that made it. Redo has
         // to bring back its title, its place and its bold mark, not just an empty new item.
         auto* made = static_cast<COutlineItem*>(d.At({0, 0})->InsertSibling());
         made->SetTitle("typed");
         made->Indent();
         made->SetBold(true);
     }},
    {"NewItemPurgedAgain",
     [](JournalledOutline& d) {
         // Position 1 is the new child, behind b1. It is gone again before the step closes, so
         // both replays have to cope with an item that exists only in the middle of the step.
         d.At({1})->AddChild();
         d.At({1})->RemoveAt(1, /*isProperty=*/false, /*destroy=*/true);
         d.At({1})->SetExpanded(false);
     }},
};

INSTANTIATE_TEST_SUITE_P(Journal, EveryChange, testing::ValuesIn(kChanges), CaseName);

// The n-th item below the root in pre-order, counting round.
COutlineItem* NthItem(COutlineItem& root, int n) {
    std::vector<COutlineItem*> items;
    WalkPreOrder(static_cast<xml_item&>(root),
                 [&items](xml_item& item) { items.push_back(static_cast<COutlineItem*>(&item)); });
    // Entry 0 is the root and is passed over. With 9 entries, n = 10 gives 1 + 10 % 8 = 3. Callers
    // use the result unchecked, so the outline must keep at least one item below the root.
    return items.size() < 2 ? nullptr : items[1 + static_cast<std::size_t>(n) % (items.size() - 1)];
}

// An item counts as within itself, and a null item is within nothing.
bool IsWithin(const xml_item* item, const xml_item* top) {
    for (; item; item = item->GetParent())
        if (item == top) return true;
    return false;
}

// Mixed edits of any shape of outline, each on the item that n picks.
const std::function<void(COutlineItem&, COutlineItem&, int)> kSequenceEdits[] = {
    [](COutlineItem&, COutlineItem& item, int n) { item.SetTitle("title " + std::to_string(n)); },
    [](COutlineItem&, COutlineItem& item, int n) { item.SetNote("note\n" + std::to_string(n)); },
    [](COutlineItem&, COutlineItem& item, int) { item.SetChecked(!item.IsChecked()); },
    [](COutlineItem&, COutlineItem& item, int) { item.SetDeleted(!item.IsDeleted()); },
    [](COutlineItem&, COutlineItem& item, int) { item.AddChild(); },
    [](COutlineItem&, COutlineItem& item, int) { item.InsertSibling(); },
    [](COutlineItem&, COutlineItem& item, int) { item.MoveUp(); },
    [](COutlineItem&, COutlineItem& item, int) { item.Indent(); },
    [](COutlineItem&, COutlineItem& item, int) { item.Outdent(); },
    [](COutlineItem&, COutlineItem& item, int) {
        // The position is looked up and removed in the same list, that of the plain children. The
        // last two arguments of RemoveAt are isProperty and destroy, so this is a purge and not a
        // detach.
        item.ParentItem()->RemoveAt(item.ParentItem()->IndexOf(&item, false), false, true);
    },
    [](COutlineItem& root, COutlineItem&, int) { root.PurgeDeleted(); },
    [](COutlineItem& root, COutlineItem&, int) { root.DeleteChecked(); },
    [](COutlineItem&, COutlineItem& item, int) { item.AddItemsFromText("p\n\tq", "255"); },
    [](COutlineItem& root, COutlineItem& item, int n) {
        // The copy is complete before the insertion starts, so it does no harm when the item
        // picked is the target itself or one of its ancestors.
        item.InsertChild(NthItem(root, n * 3)->Clone(), xml_item::kAppend, nullptr);
    },
    [](COutlineItem&, COutlineItem& item, int n) { item.SetTagIDs({std::to_string(n)}); },
    [](COutlineItem&, COutlineItem& item, int) { item.SetBold(!item.IsBold()); },
    [](COutlineItem& root, COutlineItem& item, int n) {
        COutlineItem* target = NthItem(root, n * 5);
        // Moving an item into itself or its own branch would cut that branch off from the root, so
        // such a pick leaves the step without a change.
        if (IsWithin(target, &item)) return;
        target->InsertChild(item.Detach(), xml_item::kInsertBefore, target->ChildAt(0));
    },
};

TEST(JournalSequence, TwentyMixedStepsUndoneGiveTheFixtureBackByteForByte) {
    testsupport::TempDir dir;
    JournalledOutline doc;
    const std::string fixturePath = dir.Path("fixture.xml");
    // The fixture is first written by the outline itself, so the later comparison is between two
    // files from the same writer and not with the hand-made XML.
    doc.Root().SaveFile(fixturePath);
    const std::string fixture = testsupport::ReadFile(fixturePath);

    std::vector<std::unique_ptr<JournalStep>> steps;
    // Holds one entry more than there are steps: states[i] is the outline before step i and
    // states[i + 1] the outline after it.
    std::vector<std::string> states{doc.State()};
    for (int n = 0; n < 20; ++n) {
        // The table has 17 edits, so 20 steps run each of them once and the first three a second
        // time, on an outline the others have reshaped.
        const auto& edit = kSequenceEdits[static_cast<std::size_t>(n) % std::size(kSequenceEdits)];
        // The item is picked inside the step, from the outline as the earlier steps left it. The
        // factor 7 spreads the picks over the tree.
        steps.push_back(doc.Record([&edit, n](JournalledOutline& d) { edit(d.Root(), *NthItem(d.Root(), n * 7), n); }));
        states.push_back(doc.State());
    }
    // The index is unsigned, so it is tested before it is lowered: with 20 steps the body sees 19
    // down to 0.
    for (std::size_t i = steps.size(); i-- > 0;) {
        steps[i]->Undo();
        ASSERT_EQ(doc.State(), states[i]) << "undoing step " << i;
    }
    const std::string undonePath = dir.Path("undone.xml");
    doc.Root().SaveFile(undonePath);
    EXPECT_EQ(testsupport::ReadFile(undonePath), fixture);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i]->Redo();
        ASSERT_EQ(doc.State(), states[i + 1]) << "redoing step " << i;
    }
    EXPECT_TRUE(doc.unrecorded.empty());
}

TEST(JournalContents, NothingIsKeptForUnchangedValuesOrNewItems) {
    JournalledOutline doc;
    // All three calls set what the fixture already holds: the same title, unchecked, and priority
    // 1.
    auto unchanged = doc.Record([](JournalledOutline& d) {
        d.At({0})->SetTitle("Älpha");
        d.At({0})->SetChecked(false);
        d.At({0})->SetItemValue("priority", "1");
    });
    EXPECT_TRUE(unchanged->empty());

    // The new item's defaults and properties belong to the item, which undo takes out whole.
    auto added = doc.Record([](JournalledOutline& d) { d.At({2})->AddChild(); });
    // One entry for each default the new item gets would soon go past this bound.
    EXPECT_LE(added->EntryCount(), 2u);
}

TEST(JournalContents, MemoryOfAStepFollowsWhatItChanged) {
    // The outline has 20000 items whatever the argument; only the number marked deleted varies, so
    // a difference in bytes comes from the purge and not from the outline's size.
    auto purgeBytes = [](int deleted) {
        std::string items;
        for (int i = 0; i < 20000; ++i)
            items += ItemXml("item " + std::to_string(i), i < deleted ? R"(deleted="1")" : "");
        JournalledOutline doc(items);
        return doc.Record([](JournalledOutline& d) { d.Root().PurgeDeleted(); })->Bytes();
    };
    const double small = static_cast<double>(purgeBytes(100));
    const double large = static_cast<double>(purgeBytes(10000));
    // 10000 purged items against 100 should cost about 100 times the memory, and the bounds leave
    // room for fixed costs. Memory that followed the size of the outline would give a ratio near
    // 1.
    EXPECT_GT(large / small, 50.0);
    EXPECT_LT(large / small, 150.0);

    std::string items;
    for (int i = 0; i < 20000; ++i)
        items += ItemXml("item " + std::to_string(i));
    JournalledOutline doc(items);
    auto edit = doc.Record([](JournalledOutline& d) { d.At({500})->SetTitle("a longer title than the old one"); });
    EXPECT_LT(edit->Bytes(), 1024u);

    // A moved subtree stays the tree's: the step keeps its place, not the subtree.
    JournalledOutline moving(ItemXml("first") + ItemXml("big", "", items));
    // The second item goes below the first and takes its 20000 children along, so a step that
    // copied the branch would far exceed the bound.
    auto indent = moving.Record([](JournalledOutline& d) { d.At({1})->Indent(); });
    EXPECT_LT(indent->Bytes(), 1024u);
}

TEST(JournalUnrecorded, ChangesOutsideAStepAreReportedByKind) {
    JournalledOutline doc;
    ClearFilterMarks(doc.Root()); // marks of a filter pass describe the view, not the data
    // The title is the one the item already has, so even outside a step there is nothing to
    // report.
    doc.At({0})->SetTitle("Älpha");
    EXPECT_TRUE(doc.unrecorded.empty());

    doc.At({0})->SetExpanded(false);
    ASSERT_FALSE(doc.unrecorded.empty());
    EXPECT_EQ(doc.unrecorded.back(), ChangeJournal::Unrecorded::Value);
    doc.At({0})->MoveDown();
    // The move may report other kinds as well, so the structure entry is searched for instead of
    // being expected last.
    EXPECT_NE(std::find(doc.unrecorded.begin(), doc.unrecorded.end(), ChangeJournal::Unrecorded::Structure),
              doc.unrecorded.end());
}

TEST(JournalChangedItem, NamesTheItemWhoseChangeWasUndoneOrRedone) {
    JournalledOutline doc;
    // Items are held by pointer from here on, because paths shift when items move while the
    // objects stay the same.
    COutlineItem* edited = doc.At({1, 0});
    auto title = doc.Record([edited](JournalledOutline&) { edited->SetTitle("other"); });
    title->Undo();
    EXPECT_EQ(title->ChangedItem(), edited);

    COutlineItem* moved = doc.At({0, 2});
    auto up = doc.Record([moved](JournalledOutline&) { moved->MoveUp(); });
    up->Undo();
    EXPECT_EQ(up->ChangedItem(), moved);
    up->Redo();
    EXPECT_EQ(up->ChangedItem(), moved);

    COutlineItem* purged = doc.At({2});
    auto purge = doc.Record([](JournalledOutline& d) { d.Root().RemoveAt(2, false, true); });
    purge->Undo();
    // Comparing pointers shows that undo puts the removed object itself back, not a copy of it.
    EXPECT_EQ(purge->ChangedItem(), purged);
    purge->Redo();
    // After the redo the item is out of the tree again, so the step names the parent it was taken
    // from.
    EXPECT_EQ(purge->ChangedItem(), &doc.Root());
}

// Which steps a view may show by mending the rows of their items, and which items those are.
struct ValueOnlyCase {
    const char* name;
    std::function<void(JournalledOutline&)> change;
    std::vector<std::vector<int>> items; // paths of the items named, in order
    bool valuesOnly;
};

class ValueChangesOnly : public testing::TestWithParam<ValueOnlyCase> {};

TEST_P(ValueChangesOnly, NamesEachChangedItemOnceOrNothingAfterAStructureChange) {
    JournalledOutline doc;
    std::vector<xml_item*> expected;
    // The paths are resolved before the change runs, while they still describe the fixture's
    // shape.
    for (const std::vector<int>& path : GetParam().items) {
        COutlineItem* item = &doc.Root();
        for (int index : path)
            item = static_cast<COutlineItem*>(item->Children()[static_cast<std::size_t>(index)].get());
        expected.push_back(item);
    }
    const auto step = doc.Record(GetParam().change);
    ASSERT_TRUE(step && !step->empty());
    const auto items = step->ValueChangesOnly(/*limit=*/3);
    // No answer has two causes: a change of structure, or more changed items than the limit.
    ASSERT_EQ(items.has_value(), GetParam().valuesOnly);
    if (items) {
        EXPECT_EQ(*items, expected);
    }
    // Replaying changes nothing of the answer.
    step->Undo();
    EXPECT_EQ(step->ValueChangesOnly(3).has_value(), GetParam().valuesOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ValueChangesOnly,
    testing::Values(
        ValueOnlyCase{"Flag", [](JournalledOutline& d) { d.At({0, 1})->SetDeleted(false); }, {{0, 1}}, true},
        ValueOnlyCase{"TitleIsItsItems", [](JournalledOutline& d) { d.At({1, 0})->SetTitle("x"); }, {{1, 0}}, true},
        ValueOnlyCase{"FirstNoteAddsAPropertyOnly", [](JournalledOutline& d) { d.At({2})->SetNote("new"); },
                      {{2}},
                      true},
        ValueOnlyCase{"EachItemOnce",
                      [](JournalledOutline& d) {
                          // Three changes touch two items. {0} is named once, at the place of its
                          // first change, although it is edited again after {2}.
                          d.At({0})->SetBold(true);
                          d.At({2})->SetChecked(true);
                          d.At({0})->SetTitle("again");
                      },
                      {{0}, {2}},
                      true},
        ValueOnlyCase{"MoreItemsThanTheLimit",
                      [](JournalledOutline& d) {
                          // Four different items are changed, one more than the limit of 3, so the
                          // step gives no list at all instead of a shortened one.
                          d.At({0})->SetBold(true);
                          d.At({1})->SetBold(false);
                          d.At({2})->SetBold(true);
                          d.At({0, 0})->SetBold(true);
                      },
                      {},
                      false},
        ValueOnlyCase{"Move", [](JournalledOutline& d) { d.At({0, 2})->MoveUp(); }, {}, false},
        ValueOnlyCase{"NewChild", [](JournalledOutline& d) { d.At({2})->AddChild(); }, {}, false},
        ValueOnlyCase{"Removal", [](JournalledOutline& d) { d.Root().RemoveAt(2, false, true); }, {}, false}),
    [](const testing::TestParamInfo<ValueOnlyCase>& info) { return std::string(info.param.name); });

// What a view must show again after a step: the items whose children changed and those whose values did.
struct ChangesCase {
    const char* name;
    std::function<void(JournalledOutline&)> change;
    std::vector<std::vector<int>> parents; // paths, as they stand before the change ({} is the root)
    std::vector<std::vector<int>> values;
    bool withinLimit;
};

class ChangesUpTo : public testing::TestWithParam<ChangesCase> {};

TEST_P(ChangesUpTo, NamesTheChangedListsAndValuesOnceEachOrNothingPastTheLimit) {
    JournalledOutline doc;
    // Turns paths into pointers ahead of the change. An empty path never enters the inner loop and
    // so stands for the root.
    const auto resolve = [&doc](const std::vector<std::vector<int>>& paths) {
        std::vector<xml_item*> items;
        for (const std::vector<int>& path : paths) {
            COutlineItem* item = &doc.Root();
            for (int index : path)
                item = static_cast<COutlineItem*>(item->Children()[static_cast<std::size_t>(index)].get());
            items.push_back(item);
        }
        return items;
    };
    const std::vector<xml_item*> parents = resolve(GetParam().parents);
    const std::vector<xml_item*> values = resolve(GetParam().values);
    const auto step = doc.Record(GetParam().change);
    ASSERT_TRUE(step && !step->empty());
    // The first pass asks the step as recorded and the second after its undo; both must give the
    // same items in the same order.
    for (int replay = 0; replay < 2; ++replay) {
        // An undone step names the same items.
        if (replay == 1) step->Undo();
        const auto changes = step->ChangesUpTo(/*limit=*/3);
        ASSERT_EQ(changes.has_value(), GetParam().withinLimit);
        if (changes) {
            EXPECT_EQ(changes->parents, parents);
            EXPECT_EQ(changes->values, values);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ChangesUpTo,
    testing::Values(
        ChangesCase{"Value", [](JournalledOutline& d) { d.At({1})->SetBold(false); }, {}, {{1}}, true},
        ChangesCase{"MoveIsItsParents", [](JournalledOutline& d) { d.At({0, 2})->MoveUp(); }, {{0}}, {{0, 2}},
                    true},
        ChangesCase{"NewChildAndItsParentsExpansion",
                    [](JournalledOutline& d) {
                        // The same item appears in both lists, once for its new child and once for
                        // its own expanded state.
                        d.At({2})->AddChild();
                        d.At({2})->SetExpanded(true);
                    },
                    {{2}},
                    {{2}},
                    true},
        ChangesCase{"IndentLeavesOneListForAnother", [](JournalledOutline& d) { d.At({1})->Indent(); },
                    {{}, {0}},
                    {},
                    true},
        ChangesCase{"RemovalOfASubtree", [](JournalledOutline& d) { d.Root().RemoveAt(0, false, true); }, {{}}, {},
                    true},
        ChangesCase{"NewItemsOwnChangesAreNotNamed",
                    [](JournalledOutline& d) {
                        // Only b1 is expected, as the parent that gained a child. The title and
                        // the child given to the new item belong to something b1's list already
                        // brings in.
                        auto* made = static_cast<COutlineItem*>(d.At({1, 0})->AddChild());
                        made->SetTitle("typed");
                        made->AddChild();
                    },
                    {{1, 0}},
                    {},
                    true},
        ChangesCase{"PastTheLimit",
                    [](JournalledOutline& d) {
                        // Three items get a new value and a fourth gets a child, so the two lists
                        // together go past the limit of 3.
                        d.At({0})->SetBold(true);
                        d.At({1})->SetBold(false);
                        d.At({2})->AddChild();
                        d.At({0, 0})->SetBold(true);
                    },
                    {},
                    {},
                    false}),
    [](const testing::TestParamInfo<ChangesCase>& info) { return std::string(info.param.name); });

TEST(JournalMismatchTest, AStepReplayedOverAChangedShapeRaisesInsteadOfWritingAnywhere) {
    JournalledOutline doc;
    auto purge = doc.Record([](JournalledOutline& d) { d.Root().RemoveAt(0, false, true); });
    purge->Undo();
    // Two top items are left and the one the step recorded is no longer at position 0, so the redo
    // has to throw before it removes a different item.
    doc.Root().RemoveAt(0, false, true); // outside any step: the history is stale now
    EXPECT_THROW(purge->Redo(), JournalMismatch);

    JournalledOutline other;
    auto down = other.Record([](JournalledOutline& d) { d.At({0, 0})->MoveDown(); });
    // From a1, a2, a3 the recorded move gives a2, a1, a3, and this one a2, a3, a1. The undo looks
    // for a1 at position 1, finds a3 there and has to throw.
    other.At({0, 2})->MoveUp(); // onto the place the moved item holds, behind the history's back
    EXPECT_THROW(down->Undo(), JournalMismatch);
}

} // namespace
