// The filter pass over a whole outline (marks of matched and shown items) and the rules by which filters are
// offered in the filter bar.
#include "data/outlineitem.h"
#include "filters/filter.h"
#include "filters/filterlist.h"
#include "filters/filterpass.h"
#include "filters/outlinefilter.h"
#include "testsupport/condition.h"
#include "testsupport/testoutline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::TestOutline;

// An "or" node without a test of its own and with a single child, so its answer is simply that of
// the child. The caller owns the filter.
std::unique_ptr<CFilter> TitleFilter(const std::string& condition, const std::string& value) {
    auto filter = std::make_unique<CFilter>();
    filter->SetAttribute("logic", "or");
    filter->Add(testsupport::MakeCondition("item", condition, value), /*isProperty=*/false);
    return filter;
}

// Titles of the items whose flags have all bits of mask, in outline order.
std::vector<std::string> TitlesWith(const COutlineItem& root, std::uint32_t mask) {
    std::vector<std::string> titles;
    // An explicit stack in place of recursion, so the depth of the outline does not matter.
    std::vector<const COutlineItem*> stack{&root};
    while (!stack.empty()) {
        const COutlineItem* item = stack.back();
        stack.pop_back();
        // The root is walked through but never listed. An item needs all bits of the mask, not
        // just one of them.
        if (item != &root && (item->GetFlags() & mask) == mask) titles.push_back(item->GetTitle());
        // Pushed last to first, so that the first child is popped first: below "A x" the stack
        // takes "A2 x" and then "A1", and "A1" is visited next.
        for (auto it = item->Children().rbegin(); it != item->Children().rend(); ++it)
            stack.push_back(static_cast<const COutlineItem*>(it->get()));
    }
    return titles;
}

using Titles = std::vector<std::string>;

// Seven items under the root: A x with A1 and A2 x, then B with B1 and B11 x below that, then C.
// An "x" stands at each of the three levels, and B and B1 lack one themselves but lead to one.
constexpr const char* kOutline = "<item><title>A x</title>"
                                 "<item><title>A1</title></item><item><title>A2 x</title></item></item>"
                                 "<item><title>B</title><item><title>B1</title>"
                                 "<item><title>B11 x</title></item></item></item>"
                                 "<item><title>C</title></item>";

// Matched means the item's own text passed; shown also covers the ancestors of such an item. B and
// B1 are shown for the sake of B11 x, while A1 and C get neither mark.
TEST(FilterPass, MarksMatchesAndEveryAncestorBelowTheRoot) {
    TestOutline outline(kOutline);
    COutlineItem* const root = &outline.root;
    auto filter = TitleFilter("contains", "x");
    ClearFilterMarks(*root);
    ApplyFilter(*root, *filter, FilterContext{});
    EXPECT_EQ(TitlesWith(*root, COutlineItem::kFlagMatched), (Titles{"A x", "A2 x", "B11 x"}));
    EXPECT_EQ(TitlesWith(*root, COutlineItem::kFlagShown), (Titles{"A x", "A2 x", "B", "B1", "B11 x"}));
    // An ancestor shown for its descendant's sake does not carry the matched mark.
    EXPECT_FALSE(root->ChildAt(1)->TestFlag(COutlineItem::kFlagMatched));

    std::vector<COutlineItem*> marked;
    // Gathers the matched items in outline order as a flat list. B and B1 are only shown, so they
    // are left out.
    CollectMarked(*root, marked);
    Titles flat;
    for (const COutlineItem* item : marked)
        flat.push_back(item->GetTitle());
    EXPECT_EQ(flat, (Titles{"A x", "A2 x", "B11 x"}));
}

// The pass counts what it judged: the status bar's "Urgent: 12 of 340 items" needs no walk of its own.
TEST(FilterPass, CountsTheItemsItJudgedAndTheMatches) {
    // matched and items are the two numbers ApplyFilter should return: how many items passed and
    // how many were judged. The root is in neither, so the full outline counts 7 and the empty one
    // 0.
    struct Case {
        const char* outline;
        const char* condition;
        const char* value;
        long long matched;
        long long items;
    };
    const Case cases[] = {
        {kOutline, "contains", "x", 3, 7},
        {kOutline, "contains", "zzz", 0, 7},
        {kOutline, "not contains", "zzz", 7, 7},
        // An ancestor shown only for a match below it is no match of its own.
        {kOutline, "contains", "B11", 1, 7},
        {"", "contains", "x", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + " " + c.value);
        TestOutline outline(c.outline);
        auto filter = TitleFilter(c.condition, c.value);
        ClearFilterMarks(outline.root);
        const FilterCount count = ApplyFilter(outline.root, *filter, FilterContext{});
        EXPECT_EQ(count.matched, c.matched);
        EXPECT_EQ(count.items, c.items);
        // Counts the marks by a separate walk, so the returned number is held against what the
        // pass really left on the items.
        EXPECT_EQ(static_cast<long long>(TitlesWith(outline.root, COutlineItem::kFlagMatched).size()), c.matched);
    }
}

TEST(FilterPass, TheRootIsNeverEvaluatedOrMarked) {
    TestOutline outline(kOutline);
    COutlineItem* const root = &outline.root;
    // Accepts every title, so the root would be marked too if the pass judged it.
    auto everything = TitleFilter("not contains", "no such text");
    ClearFilterMarks(*root);
    ApplyFilter(*root, *everything, FilterContext{});
    EXPECT_FALSE(root->TestFlag(COutlineItem::kFlagMatched | COutlineItem::kFlagShown));
    // All seven items below the root match, which shows that only the root was left out.
    EXPECT_EQ(TitlesWith(*root, COutlineItem::kFlagMatched).size(), 7u);
}

TEST(FilterPass, ANewPassStartsFromClearedMarks) {
    TestOutline outline(kOutline);
    COutlineItem* const root = &outline.root;
    auto first = TitleFilter("contains", "x");
    // Text conditions are case-sensitive and only one title has a capital C. The two filters have
    // no match in common, so a mark left by the first pass shows up at once.
    auto second = TitleFilter("contains", "C");
    ClearFilterMarks(*root);
    ApplyFilter(*root, *first, FilterContext{});
    ClearFilterMarks(*root);
    ApplyFilter(*root, *second, FilterContext{});
    EXPECT_EQ(TitlesWith(*root, COutlineItem::kFlagMatched), (Titles{"C"}));
    // C lies directly below the root and so has no ancestor to show; both lists hold just C.
    EXPECT_EQ(TitlesWith(*root, COutlineItem::kFlagShown), (Titles{"C"}));
    ClearFilterMarks(*root);
    EXPECT_TRUE(TitlesWith(*root, COutlineItem::kFlagShown).empty());
    EXPECT_TRUE(TitlesWith(*root, COutlineItem::kFlagMatched).empty());
    // A pass straight after another leaves none of its marks: the view runs no clearing walk between them.
    ApplyFilter(*root, *first, FilterContext{});
    // No clearing call comes before this pass, so ApplyFilter itself must reset the marks of items
    // that no longer match, and of ancestors no longer needed.
    ApplyFilter(*root, *second, FilterContext{});
    EXPECT_EQ(TitlesWith(*root, COutlineItem::kFlagMatched), (Titles{"C"}));
    EXPECT_EQ(TitlesWith(*root, COutlineItem::kFlagShown), (Titles{"C"}));
}

// Carrying the shown mark up and collecting the matches must both work without recursion over
// 100000 levels.
TEST(FilterPass, AMatchAtTheBottomOfAVeryDeepOutlineShowsTheWholeChain) {
    TestOutline outline("");
    COutlineItem* const root = &outline.root;
    COutlineItem* item = root;
    constexpr int kDepth = 100000;
    for (int depth = 0; depth < kDepth; ++depth) {
        auto child = std::make_unique<COutlineItem>();
        child->SetName("item");
        // Only the last title has an "x"; "level" has none, so every other item can be shown only
        // through the deepest one.
        child->SetTitle(depth + 1 == kDepth ? "deepest x" : "level");
        // Add returns the child it now owns, so after the loop item is the deepest one, which is
        // compared with the collected match at the end.
        item = static_cast<COutlineItem*>(item->Add(std::move(child), /*isProperty=*/false));
    }
    auto filter = TitleFilter("contains", "x");
    ClearFilterMarks(*root);
    ApplyFilter(*root, *filter, FilterContext{});
    int shown = 0;
    for (const COutlineItem* at = root->ChildAt(0); at; at = at->ChildAt(0)) {
        shown += at->TestFlag(COutlineItem::kFlagShown) ? 1 : 0;
        // Leaves at the bottom, before the loop step would ask a leaf for its first child.
        if (at->GetCount(false) <= 0) break;
    }
    // The deepest item is itself shown, so the count equals the full depth.
    EXPECT_EQ(shown, kDepth);
    std::vector<COutlineItem*> marked;
    CollectMarked(*root, marked);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked.front(), item);
}

// Listed filters.

CFilter& AddNode(CFilter& parent, const std::string& name, const char* listed = nullptr) {
    auto node = std::make_unique<CFilter>();
    node->SetFilterName(name);
    // A null listed leaves the attribute out altogether, which is a different case from an empty
    // text; the next test needs both.
    if (listed) node->SetAttribute("isListed", listed);
    return static_cast<CFilter&>(*parent.Add(std::move(node), /*isProperty=*/false));
}

// Reads the names by position, so the comparisons also check the order of the list.
Titles ListedNames(const CListedFilters& list) {
    Titles names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetName(i));
    return names;
}

// Only the exact text "0" hides a node; a missing or empty attribute and even "no" leave it
// offered. The expected names are in alphabetical order, not in the order they were added.
TEST(ListedFilters, OnlyTheTextZeroHidesANode) {
    CFilter root;
    root.SetFilterName(CFilter::kRootName);
    AddNode(root, "absent");
    AddNode(root, "empty", "");
    AddNode(root, "one", "1");
    AddNode(root, "no", "no");
    AddNode(root, "zero", "0");
    CFilter& hidden = AddNode(root, "hidden parent", "0");
    // Hiding is not inherited: the parent is left out while this child is still offered.
    AddNode(hidden, "listed condition");
    CListedFilters list;
    list.Rebuild(root);
    EXPECT_EQ(ListedNames(list), (Titles{"absent", "empty", "listed condition", "no", "one"}));
}

// Each name is offered once. Where several nodes share it, the one visited last takes the place,
// and a parent is visited after its children.
TEST(ListedFilters, ChildrenComeBeforeParentsAndTheLastOneWins) {
    CFilter root;
    root.SetFilterName(CFilter::kRootName);
    CFilter& work = AddNode(root, "Work");
    AddNode(work, "Work");        // a condition named like its filter
    AddNode(work, "Urgent only"); // a condition left listed is offered too
    CFilter& first = AddNode(root, "Dup");
    // Of two siblings with the same name the later one is kept, so "Dup" leads to this node.
    CFilter& second = AddNode(root, "Dup");
    AddNode(root, CFilter::kRootName); // the root's name is never offered
    CListedFilters list;
    list.Rebuild(root);
    EXPECT_EQ(ListedNames(list), (Titles{"Dup", "Urgent only", "Work"}));
    // The condition "Work" inside the filter was visited first and then replaced by its parent, so
    // choosing the name gives the whole filter.
    EXPECT_EQ(list.Get(list.Find("Work")), &work);
    EXPECT_EQ(list.Get(list.Find("Dup")), &second);
    EXPECT_NE(list.Get(list.Find("Dup")), &first);
}

TEST(ListedFilters, PositionsAndNamesAgreeAndOutOfRangeGivesNothing) {
    CFilter root;
    root.SetFilterName(CFilter::kRootName);
    // 37 and 50 have no common factor, so the fifty steps give each number from 0 to 49 once, in
    // mixed order: 0, 37, 24, 11 and so on. The list cannot just keep the order of adding.
    for (int i = 0; i < 50; ++i)
        AddNode(root, "filter " + std::to_string((i * 37) % 50));
    CListedFilters list;
    list.Rebuild(root);
    ASSERT_EQ(list.GetCount(), 50);
    for (int i = 0; i < list.GetCount(); ++i) {
        // Find and GetName must undo each other at every position, and Get must return the node
        // that bears that name.
        EXPECT_EQ(list.Find(list.GetName(i)), i);
        EXPECT_EQ(list.Get(i)->GetFilterName(), list.GetName(i));
    }
    // Get answers a position outside 0 to 49 with null, and Find answers an unknown or empty name
    // with -1.
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(50), nullptr);
    EXPECT_EQ(list.Find("filter 50"), -1);
    EXPECT_EQ(list.Find(""), -1);

    // A rebuild after a node is destroyed leaves no pointer to it.
    root.RemoveAt(0, /*isProperty=*/false, /*destroy=*/true);
    // The node at position 0 was "filter 0", made in the first step. The list holds plain
    // pointers, so it has to be rebuilt after a node is destroyed and before it is used again.
    list.Rebuild(root);
    EXPECT_EQ(list.GetCount(), 49);
    EXPECT_EQ(list.Find("filter 0"), -1);
}

} // namespace
