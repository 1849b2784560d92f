// Identifiers kept complete: once a root has handed them out, every item that joins its tree gets the next free one
// as it joins (in pre-order within what joins, never one already held), so a save has none left to give; a load
// of a file whose items all have one needs no walk either.
#include "calendar/itemidentity.h"
#include "data/changejournal.h"
#include "data/outlineitem.h"
#include "data/treewalk.h"
#include "testsupport/testoutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::ItemFromXml;
using testsupport::ItemXml;

std::string Outline(const std::string& items) {
    return std::string("<") + COutlineItem::kRootName + ">" + items + "</" + COutlineItem::kRootName + ">";
}

// The identifiers below root in pre-order.
std::vector<std::string> Ids(const COutlineItem& root) {
    std::vector<std::string> ids;
    WalkPreOrder(root, [&](const COutlineItem& item) {
        if (!item.IsRoot()) ids.push_back(item.GetAttribute("uniqueID"));
    });
    return ids;
}

struct Loaded {
    int cell = 0;
    COutlineItem root;
    explicit Loaded(const std::string& items) {
        root.InitRoot(&cell);
        root.LoadText(Outline(items));
    }
};

void JoinInAnotherTree() {
    Loaded other(ItemXml("x", R"(uniqueID="1")"));
    other.root.ChildAt(0)->AddChild("0");
}

TEST(ItemIds, ALoadThatFindsThemAllLetsTheFirstAssignmentWalkNothing) {
    Loaded loaded(ItemXml("a", R"(uniqueID="7")") + ItemXml("b", R"(uniqueID="3")", ItemXml("c", R"(uniqueID="12")")));
    EXPECT_EQ(loaded.root.LoadedIdsComplete(), 13u);
    EXPECT_EQ(AssignMissingIds(loaded.root), 0u);
    EXPECT_TRUE(loaded.root.KeepsIdsComplete());
    // The next one to join a document's tree continues above the highest the file held.
    ChangeJournal journal;
    loaded.root.SetJournal(&journal);
    EXPECT_EQ(loaded.root.ChildAt(0)->AddChild("0")->GetAttribute("uniqueID"), "13");
    loaded.root.SetJournal(nullptr);
}

TEST(ItemIds, ALoadThatMissesOneLeavesThemToTheWalk) {
    struct Case {
        const char* name;
        std::string items;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"zero", ItemXml("a", R"(uniqueID="4")") + ItemXml("b", R"(uniqueID="0")"), {"4", "5"}},
        {"absent", ItemXml("a", "", ItemXml("b", R"(uniqueID="2")")), {"3", "2"}},
        {"not a number", ItemXml("a", R"(uniqueID="x1")") + ItemXml("b", R"(uniqueID="1")"), {"2", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded(c.items);
        EXPECT_EQ(loaded.root.LoadedIdsComplete(), 0u);
        EXPECT_EQ(AssignMissingIds(loaded.root), 1u);
        EXPECT_EQ(Ids(loaded.root), c.ids);
    }
}

TEST(ItemIds, AnItemJoiningBeforeTheFirstAssignmentIsFoundByIt) {
    Loaded loaded(ItemXml("a", R"(uniqueID="1")"));
    loaded.root.ChildAt(0)->InsertSibling("0");
    EXPECT_EQ(loaded.root.LoadedIdsComplete(), 0u);
    EXPECT_EQ(AssignMissingIds(loaded.root), 1u);
    EXPECT_EQ(Ids(loaded.root), (std::vector<std::string>{"1", "2"}));
}

TEST(ItemIds, ATreeWithoutARecorderIsWalkedAgainAfterAJoin) {
    Loaded loaded(ItemXml("a", R"(uniqueID="5")"));
    ASSERT_EQ(AssignMissingIds(loaded.root), 0u);
    // Joins there are not followed (a deep tree built item by item would cost the square of its depth).
    loaded.root.ChildAt(0)->AddChild("0");
    EXPECT_FALSE(loaded.root.KeepsIdsComplete());
    EXPECT_EQ(AssignMissingIds(loaded.root), 1u);
    EXPECT_EQ(Ids(loaded.root), (std::vector<std::string>{"5", "6"}));
}

TEST(ItemIds, AKeptTreeGivesEachJoiningItemItsOwnAtOnce) {
    Loaded loaded(ItemXml("a", R"(uniqueID="5")") + ItemXml("b", R"(uniqueID="6")"));
    ASSERT_EQ(AssignMissingIds(loaded.root), 0u);
    // Recorded, as a document's tree is.
    ChangeJournal journal;
    loaded.root.SetJournal(&journal);
    COutlineItem& a = *loaded.root.ChildAt(0);
    a.AddChild("0");
    a.InsertSibling("0");
    // A pasted subtree: its items without one get theirs in its pre-order, and one it brings along is kept and
    // never handed out again.
    loaded.root.Add(ItemFromXml(ItemXml("p", R"(uniqueID="0")",
                                        ItemXml("q", R"(uniqueID="40")") + ItemXml("r", R"(uniqueID="0")"))),
                    /*isProperty=*/false);
    EXPECT_EQ(Ids(loaded.root), (std::vector<std::string>{"5", "7", "8", "6", "41", "40", "42"}));
    // A move within the tree is no join: identifiers stay.
    loaded.root.ChildAt(1)->MoveDown();
    EXPECT_EQ(AssignMissingIds(loaded.root), 0u);
    std::vector<std::string> afterMove = Ids(loaded.root);
    std::sort(afterMove.begin(), afterMove.end());
    EXPECT_EQ(afterMove, (std::vector<std::string>{"40", "41", "42", "5", "6", "7", "8"}));
    // A new item keeps the attribute order every new item has: the identifier is written in its place.
    EXPECT_EQ(a.ChildAt(0)->GetAttributeName(10), "uniqueID");
    // Joins elsewhere do not matter to it.
    JoinInAnotherTree();
    EXPECT_TRUE(loaded.root.KeepsIdsComplete());
    loaded.root.SetJournal(nullptr);
}

} // namespace
