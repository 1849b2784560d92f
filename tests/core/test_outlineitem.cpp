/*
 * Builds small outlines from XML snippets, calls item methods on them, and checks that the three
 * places holding an item's state agree: its attributes, its properties and its flag bits.
 * TestOutline owns the root and the modified cell, and At finds an item by a path of child
 * indexes, so {0, 1} is the second child of the first item. Flags come from attributes and
 * properties on loading, and the setters update flag and attribute together. Tests of change
 * markers clear the content marker first, because loaded items start out with it set.
 */
#include "data/outlineitem.h"

#include "data/palette.h"
#include "filters/outlinefilter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::TestOutline;

// The inner XML follows the title property, so expected property lists start with "title" and then
// the properties given here. Nested items are passed the same way.
std::string Item(const std::string& title, const std::string& attributes = "", const std::string& inner = "") {
    return testsupport::ItemXml(title, attributes, inner);
}

std::vector<std::string> PropertyNames(const xml_item& item) {
    std::vector<std::string> names;
    for (const auto& property : item.Properties())
        names.push_back(property->GetName());
    return names;
}

// The names and values are data that end up in saved files, so a change to a default shows up
// here. Counts are checked beside the values to catch extra attributes as well as missing ones.
TEST(OutlineItemNew, AddChildGivesTheFourteenDefaultsAndFiveProperties) {
    int cell = 0;
    COutlineItem root;
    root.InitRoot(&cell);
    EXPECT_EQ(root.GetAttributeCount(), 2);
    EXPECT_EQ(root.GetAttribute("uploadFile"), "1");
    EXPECT_EQ(root.GetAttribute("uniqueTime"), "0");
    // A root without properties reports -1 here rather than 0, so callers cannot treat the result
    // as a plain size.
    EXPECT_EQ(root.GetCount(true), -1);

    auto* item = static_cast<COutlineItem*>(root.AddChild());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"dispBold", "no"},      {"dispColour", "255"},    {"autoNumber", "1"},   {"checked", "no"},
        {"deleted", "0"},        {"dirtyPosition", "0"},   {"dirtyContent", "1"}, {"progress", "0"},
        {"expanded", "no"},      {"dispOverride", "-1:0"}, {"uniqueID", "0"},     {"expandedMemo", "no"},
        {"expandedLinks", "no"}, {"priority", "0"}};
    ASSERT_EQ(item->GetAttributeCount(), 14);
    for (const auto& [name, value] : expected)
        EXPECT_EQ(item->GetAttribute(name), value) << name;
    EXPECT_EQ(PropertyNames(*item),
              (std::vector<std::string>{"title", "hhStartTime", "hhTargetTime", "hhFinishTime", "hhCreateTime"}));
    EXPECT_EQ(item->GetTitle(), "New Child");
    // The creation time is the current time and cannot be compared with a fixed text; it is enough
    // that it has been set.
    EXPECT_NE(item->GetCreateTime(), "0");
    EXPECT_EQ(item->GetName(), "item");
    auto* sibling = static_cast<COutlineItem*>(item->InsertSibling());
    EXPECT_EQ(sibling->GetTitle(), "New Sibling");
    EXPECT_EQ(root.IndexOf(sibling, false), 1);
    EXPECT_EQ(root.InsertSibling(), nullptr); // the root has no parent
}

TEST(OutlineItemNew, NewItemsTakeTheColourLastPicked) {
    // Yellow in platform order: 0xFFFF00 is palette entry 120.
    COutlineItem item;
    // InitNewItem takes the palette index as text, not the colour. Platform order keeps red in the
    // lowest byte, so FF FF 00 in red, green, blue order is passed as 0x00FFFF.
    item.InitNewItem(CColourPalette().ColourToIndex(0x00FFFF));
    EXPECT_EQ(item.GetAttribute("dispColour"), "120");
}

// The whole flag word is compared, so a case also fails when an attribute sets a bit it should
// not.
struct FlagCase {
    const char* attributes;
    std::uint32_t flags;
};

class OutlineItemFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(OutlineItemFlags, AttributesSetFlagsOnlyForTheirExactValues) {
    TestOutline outline(Item("t", GetParam().attributes));
    EXPECT_EQ(outline.At({0})->GetFlags(), GetParam().flags) << GetParam().attributes;
}

// The accepted spelling differs by attribute: "yes" for checked, expanded and dispBold, but "1"
// for deleted. Matching is exact, so "Yes" sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineItemFlags,
    ::testing::Values(FlagCase{R"(checked="yes")", COutlineItem::kFlagChecked}, FlagCase{R"(checked="Yes")", 0},
                      FlagCase{R"(deleted="1")", COutlineItem::kFlagDeleted}, FlagCase{R"(deleted="yes")", 0},
                      FlagCase{R"(expanded="yes")", COutlineItem::kFlagExpanded},
                      FlagCase{R"(dispBold="yes")", COutlineItem::kFlagBold}, FlagCase{R"(dispBold="no")", 0},
                      FlagCase{R"(checked="yes" deleted="1" dispBold="yes")",
                               COutlineItem::kFlagChecked | COutlineItem::kFlagDeleted | COutlineItem::kFlagBold}));

TEST(OutlineItemFlags, NotesAndLinksAreReadFromProperties) {
    // A note needs text to count, as item b shows, whereas a link counts by its presence: the
    // empty linkDatebook of item d still sets its flag.
    TestOutline outline(Item("a", "", "<note>n</note>") + Item("b", "", "<note></note>") +
                        Item("c", "", "<linkToDo>1</linkToDo>") + Item("d", "", "<linkDatebook/>"));
    EXPECT_TRUE(outline.At({0})->HasNote());
    EXPECT_FALSE(outline.At({1})->HasNote());
    EXPECT_TRUE(outline.At({2})->TestFlag(COutlineItem::kFlagLinkToDo));
    EXPECT_TRUE(outline.At({3})->TestFlag(COutlineItem::kFlagLinkDatebook));
    EXPECT_TRUE(outline.At({2})->HasLink());
}

TEST(OutlineItemMarks, SettersWriteAttributesButTheRootIgnoresThem) {
    TestOutline outline(Item("a"));
    COutlineItem* item = outline.At({0});
    item->SetChecked(true);
    item->SetBold(true);
    item->SetExpanded(true);
    item->SetDeleted(true);
    EXPECT_EQ(item->GetAttribute("checked"), "yes");
    EXPECT_EQ(item->GetAttribute("dispBold"), "yes");
    EXPECT_EQ(item->GetAttribute("expanded"), "yes");
    EXPECT_EQ(item->GetAttribute("deleted"), "1");
    EXPECT_TRUE(item->IsChecked() && item->IsBold() && item->IsExpanded() && item->IsDeleted());
    item->SetChecked(false);
    EXPECT_EQ(item->GetAttribute("checked"), "no");

    COutlineItem& root = outline.root;
    // Of the marks set here the root reports just its expansion, and the unchanged attribute count
    // shows that even this is not stored as an attribute.
    root.SetChecked(true);
    root.SetBold(true);
    root.SetColour("255", CColourPalette());
    root.SetExpanded(true);
    EXPECT_FALSE(root.IsChecked() || root.IsBold());
    EXPECT_TRUE(root.IsExpanded());
    EXPECT_EQ(root.GetAttributeCount(), 2);
}

TEST(OutlineItemMarks, ChangeMarkersFollowStructureNotAttributes) {
    TestOutline outline(Item("a") + Item("b"));
    COutlineItem* a = outline.At({0});
    COutlineItem* b = outline.At({1});
    EXPECT_EQ(a->GetAttribute("dirtyContent"), "1"); // every loaded item
    // Cleared first, because loading has set the marker and the next check could not tell that
    // from a change. Ticking or renaming does not set it; code that edits an item has to call
    // SetDirty itself.
    a->SetContentDirty(false);
    a->SetChecked(true);
    a->SetTitle("changed");
    EXPECT_FALSE(a->IsContentDirty());
    // The marker goes to the item that was moved. Item a also changes its index, but it gets no
    // attribute, and a missing attribute reads as an empty string.
    b->MoveUp();
    EXPECT_EQ(b->GetAttribute("dirtyPosition"), "1");
    EXPECT_EQ(a->GetAttribute("dirtyPosition"), "");
    // On an item this does two things: it marks the item's content as changed and writes the value
    // to the cell shared by the whole outline.
    a->SetDirty(1);
    EXPECT_TRUE(a->IsContentDirty());
    EXPECT_EQ(outline.cell, 1);
    a->SetDirty(0);
    EXPECT_EQ(a->GetAttribute("dirtyContent"), "0");
}

TEST(OutlineItemNote, SetNoteCreatesTheNoteUnlessTheItemIsLinked) {
    TestOutline outline(Item("a") + Item("b", "", "<linkToDo/>"));
    COutlineItem* a = outline.At({0});
    a->SetContentDirty(false);
    // Even an empty text creates the note property, so the count rises from 1 to 2 and the item
    // becomes dirty, although HasNote stays false. The next call fills that same property instead
    // of adding a second one.
    a->SetNote("");
    EXPECT_EQ(a->GetCount(true), 2);
    EXPECT_FALSE(a->HasNote());
    EXPECT_TRUE(a->IsContentDirty()); // the new property was added
    a->SetNote("hello");
    EXPECT_EQ(a->GetNote(), "hello");
    EXPECT_TRUE(a->HasNote());
    EXPECT_EQ(a->GetCount(true), 2);

    COutlineItem* linked = outline.At({1});
    // A linked item silently refuses the text: no note property is created, and GetNote returns an
    // empty string.
    linked->SetNote("x");
    EXPECT_EQ(linked->GetNote(), "");
    EXPECT_EQ(linked->FindByName("note", true), nullptr);
}

TEST(OutlineItemColour, PaletteIndexesAndTheZeroIndexGiveColours) {
    TestOutline outline(Item("a", R"(dispColour="0")") + Item("b", R"(dispColour="120")"));
    const CColourPalette palette;
    // Index 0 is not looked up as a palette entry of its own but gives the colour of entry 255,
    // the same as the root, which has no dispColour.
    EXPECT_EQ(outline.At({0})->GetColour(palette), palette.IndexToColour("255"));
    EXPECT_EQ(outline.At({1})->GetColour(palette), 0x00FFFFu); // 0xFFFF00 in platform order
    EXPECT_EQ(outline.root.GetColour(palette), palette.IndexToColour("255"));
    // SetColour takes the platform colour as decimal text and stores the palette index: 65535
    // becomes "120". A colour without an entry is stored as "255", so the exact value is lost.
    outline.At({0})->SetColour(std::to_string(0x00FFFF), palette);
    EXPECT_EQ(outline.At({0})->GetAttribute("dispColour"), "120");
    outline.At({0})->SetColour(std::to_string(0x123456), palette); // not in the palette
    EXPECT_EQ(outline.At({0})->GetAttribute("dispColour"), "255");
}

TEST(OutlineItemPurge, DeletedChildrenGoWithTheirSubtreesAndTheTreeIsModified) {
    TestOutline outline(Item("p", "",
                             Item("d1", R"(deleted="1")", Item("under")) + Item("d2", R"(deleted="1")") +
                                 Item("kept", "", Item("d3", R"(deleted="1")"))));
    // Item "under" has no mark of its own and goes because its parent does. Item d3 shows that the
    // purge also descends into the items that stay.
    outline.root.PurgeDeleted();
    COutlineItem* parent = outline.At({0});
    ASSERT_EQ(parent->GetCount(false), 1);
    EXPECT_EQ(parent->ChildAt(0)->GetTitle(), "kept");
    EXPECT_EQ(parent->ChildAt(0)->GetCount(false), 0);
    EXPECT_EQ(outline.cell, 1);
}

TEST(OutlineItemPurge, ManyDeletedSiblingsGoInOnePassAndTheOthersKeepTheirOrder) {
    // Every third of 30,000 siblings stays; one at a time this would take 10^8 moves of the list.
    std::string items;
    // Survivors are s0, s3, s6 and so on, so position i must hold the number 3 * i, up to s29997
    // at position 9999.
    for (int i = 0; i < 30000; ++i)
        items += Item("s" + std::to_string(i), i % 3 == 0 ? "" : R"(deleted="1")");
    TestOutline outline(Item("p", "", items));
    COutlineItem* parent = outline.At({0});
    outline.root.PurgeDeleted();
    ASSERT_EQ(parent->Children().size(), 10000u);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(parent->ChildAt(i)->GetTitle(), "s" + std::to_string(3 * i));
    // Survivors are shifted within the list, and their link to the parent must outlive that.
    EXPECT_EQ(parent->ChildAt(0)->GetParent(), parent);
}

TEST(OutlineItemPurge, DeleteCheckedMarksEveryCheckedDescendant) {
    TestOutline outline(Item("a", R"(checked="yes")", Item("b") + Item("c", R"(checked="yes")")) + Item("d"));
    // This marks items and removes none, so the paths below still hold. The search goes on below a
    // checked item, where b stays unmarked because the mark is not inherited.
    outline.root.DeleteChecked();
    EXPECT_TRUE(outline.At({0})->IsDeleted());
    EXPECT_FALSE(outline.At({0, 0})->IsDeleted());
    EXPECT_TRUE(outline.At({0, 1})->IsDeleted());
    EXPECT_FALSE(outline.At({1})->IsDeleted());
}

TEST(OutlineItemTags, SetTagIdsReplacesOnlyTagLinksAndAppendsThem) {
    TestOutline outline(
        Item("a", "",
             R"(<linkEAB eabType="1" eabID="x"/><linkEAB eabType="2" eabID="old1"/><hhStartTime>0</hhStartTime>)"
             R"(<linkEAB eabType="2" eabID="old2"/>)"));
    COutlineItem* item = outline.At({0});
    std::vector<std::string> ids;
    item->GetTagIDs(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"old1", "old2"}));
    // Links with eabType "2" are the tags. Both old ones go, and the new ones are added at the end
    // instead of in the freed places; the link of type "1" and hhStartTime keep their order.
    item->SetTagIDs({"A", "B"});
    EXPECT_EQ(PropertyNames(*item),
              (std::vector<std::string>{"title", "linkEAB", "hhStartTime", "linkEAB", "linkEAB"}));
    EXPECT_EQ(item->GetAt(1, true)->GetAttribute("eabType"), "1");
    ids.clear();
    item->GetTagIDs(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "B"}));
}

TEST(OutlineItemRows, GetRowIndexCountsShownRowsAcrossLevels) {
    TestOutline outline(Item("a", R"(expanded="yes")", Item("a1") + Item("a2", R"(checked="yes")", Item("a21"))) +
                        Item("b", R"(deleted="1")") + Item("c", "", Item("c1")) + Item("d"));
    COutlineItem& root = outline.root;
    // The path leads from the root to the item asked for, and an empty path means the root itself,
    // which is row 0.
    struct Case {
        std::initializer_list<int> path;
        bool showDeleted;
        bool showChecked;
        int expected;
    };
    // Item a is open, while a2 and c are closed. With both kinds shown the rows are a 1, a1 2, a2
    // 3, b 4, c 5 and d 6. Hiding deleted and checked items drops a2 and b, so d moves up to 4. An
    // item that is filtered out or lies below a closed parent gives -1.
    const Case cases[] = {
        {{}, false, false, 0},      {{0}, false, true, 1},       {{0, 1}, false, true, 3},
        {{0, 1}, false, false, -1}, {{3}, false, false, 4},      {{3}, true, true, 6},
        {{2, 0}, true, true, -1},   {{0, 1, 0}, true, true, -1}, {{1}, true, false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(root.GetRowIndex(outline.At(c.path), c.showDeleted, c.showChecked), c.expected)
            << "case with expected " << c.expected;
    }
}

TEST(OutlineItemMarks, FilterMarksAreClearedAndCollectedInOutlineOrder) {
    TestOutline outline(Item("a", "", Item("a1") + Item("a2")) + Item("b"));
    // The marks are set in an order other than that of the outline, so the result below must come
    // from walking the tree, a parent before its children.
    for (auto path : {std::initializer_list<int>{0, 1}, {0}, {1}})
        outline.At(path)->SetFlag(COutlineItem::kFlagMatched | COutlineItem::kFlagShown, true);
    std::vector<COutlineItem*> marked;
    CollectMarked(outline.root, marked);
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(marked[0]->GetTitle(), "a");
    EXPECT_EQ(marked[1]->GetTitle(), "a2");
    EXPECT_EQ(marked[2]->GetTitle(), "b");
    ClearFilterMarks(outline.root);
    marked.clear();
    CollectMarked(outline.root, marked);
    EXPECT_TRUE(marked.empty());
    EXPECT_FALSE(outline.At({0})->TestFlag(COutlineItem::kFlagShown));
}

TEST(OutlineItemRoot, DemoteRootTurnsACopiedRootIntoAnItem) {
    TestOutline outline(Item("a"));
    outline.root.SetAttribute("uniqueTime", "77");
    auto copy = outline.root.Clone();
    auto* item = static_cast<COutlineItem*>(copy.get());
    EXPECT_TRUE(item->IsRoot());
    // A copy of a root is still a root and would not work as an ordinary item. Demoting renames
    // the element, keeps the old element name as the title, drops the root's own attribute, adds
    // the item defaults and leaves the children in place.
    item->DemoteRoot(COutlineItem::kDefaultColourIndex);
    EXPECT_FALSE(item->IsRoot());
    EXPECT_EQ(item->GetName(), "item");
    EXPECT_EQ(item->GetTitle(), "VedovoZovoVudo");
    EXPECT_EQ(item->GetAttribute("uniqueTime"), "");
    EXPECT_EQ(item->GetAttribute("priority"), "0");
    EXPECT_EQ(item->GetCount(false), 1);
}

TEST(OutlineItemCopy, CloneOfAnItemIsContentDirtyAndKeepsEverything) {
    TestOutline outline(Item("a", R"(dirtyContent="0" custom="kept")", "<note>n</note><extra k='v'>e</extra>"));
    COutlineItem* item = outline.At({0});
    // Needed although the XML says "0", since loading sets the marker regardless. With the
    // original cleared, a set marker on the copy must come from Clone.
    item->SetContentDirty(false);
    auto copy = item->Clone();
    auto* copied = static_cast<COutlineItem*>(copy.get());
    EXPECT_TRUE(copied->IsContentDirty());
    EXPECT_EQ(copied->GetAttribute("custom"), "kept");
    EXPECT_EQ(copied->GetNote(), "n");
    EXPECT_EQ(copied->FindByName("extra", true)->GetAttribute("k"), "v");
    EXPECT_TRUE(copied->HasNote());
}

} // namespace
