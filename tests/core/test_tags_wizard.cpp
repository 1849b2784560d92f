// The Tag Wizard's list without its window: group and entry rows, sorting, expansion, check toggling, and the
// tags the wizard hands back.
#include "settings/taglistmodel.h"
#include "settings/tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Each row as "group" for a header or "group/entry text" for an entry.
Texts RowTexts(const CTagListModel& list) {
    Texts rows;
    for (const CTagListModel::Row& row : list.Rows()) {
        // A negative entry marks a header row. The text is dereferenced unchecked, which relies on
        // the list never showing a row for an entry it doesn't have.
        rows.push_back(row.entry < 0 ? row.group : row.group + "/" + *list.GetEntryText(row.group, row.entry));
    }
    return rows;
}

TEST(TagList, GroupsAndEntriesSortWithoutRegardToCase) {
    CTagListModel list;
    EXPECT_EQ(list.AddGroup("B"), taglist::kOk);
    EXPECT_EQ(list.AddGroup("a"), taglist::kOk);
    EXPECT_EQ(list.AddGroup(nullptr), taglist::kEPointer);
    EXPECT_EQ(list.AddGroup(""), taglist::kEInvalidArg);
    // A second "B" is refused, so a group name identifies one group.
    EXPECT_EQ(list.AddGroup("B"), taglist::kEInvalidArg);
    EXPECT_EQ(RowTexts(list), (Texts{"a", "B"}));
    // Rows ignore case, but group positions don't: 'B' is 66 and 'a' is 97, so B has position 0
    // although its row comes second.
    EXPECT_EQ(list.GetGroupName(0), "B") << "positions follow byte order";

    // AddEntry returns the sorted place of the new entry. Apple goes in before pear and gets 0 as
    // well; fig then lands between them and gets 1.
    EXPECT_EQ(list.AddEntry("a", "pear", 0), 0);
    EXPECT_EQ(list.AddEntry("a", "Apple", 1), 0);
    EXPECT_EQ(list.ExpandGroup("a", true), taglist::kOk);
    EXPECT_EQ(list.AddEntry("a", "fig", 2), 1);
    // Adding to an unknown group creates it. The group starts collapsed, so c appears below as a
    // header without its entry.
    EXPECT_EQ(list.AddEntry("c", "new group", 0), 0);
    EXPECT_EQ(RowTexts(list), (Texts{"a", "a/Apple", "a/fig", "a/pear", "B", "c"}));
    EXPECT_EQ(list.ExpandGroup("a", false), taglist::kOk);
    EXPECT_EQ(list.ExpandGroup("zz", true), taglist::kEInvalidArg);
    EXPECT_EQ(RowTexts(list), (Texts{"a", "B", "c"}));
}

// A miss is told in the manner of each result: -1 for numbers, nullopt for a text, an empty string
// for a row's group and an error code for a setter.
TEST(TagList, EntryQueriesAnswerForMissingGroupsAndIndexes) {
    CTagListModel list;
    list.AddEntry("g", "one", 1);
    EXPECT_EQ(list.GetEntryCheck("g", 0), 1);
    EXPECT_EQ(list.GetEntryCheck("none", 0), -1);
    EXPECT_EQ(list.SetEntryCheck("g", 1, 0), taglist::kEInvalidArg);
    EXPECT_EQ(list.SetEntryCheck("none", 0, 0), taglist::kEInvalidArg);
    EXPECT_EQ(list.GetEntryText("g", 5), std::nullopt);
    EXPECT_EQ(list.GetEntryData("g", 0), 0);
    EXPECT_EQ(list.GetEntryData("g", 1), -1);
    EXPECT_EQ(list.GetEntryCount("none"), -1);
    EXPECT_EQ(list.GetRowGroupName(0), "g");
    EXPECT_EQ(list.GetRowGroupName(3), "");
}

TEST(TagList, ClicksToggleGroupsAndChecksThatHaveABox) {
    CTagListModel list;
    list.AddEntry("g", "on", 1);
    list.AddEntry("g", "other", 2);
    // Row 0 is the header of the collapsed group, so this click opens it and gives the entries
    // rows 1 and 2, one more than their indexes.
    list.ClickBox(0);
    ASSERT_EQ(RowTexts(list), (Texts{"g", "g/on", "g/other"}));
    list.ClickBox(1);
    EXPECT_EQ(list.GetEntryCheck("g", 0), 1) << "no boxes shown yet";
    EXPECT_FALSE(list.ShowCheckBoxes(true));
    list.ClickBox(1);
    list.ClickBox(2);
    EXPECT_EQ(list.GetEntryCheck("g", 0), 0);
    EXPECT_EQ(list.GetEntryCheck("g", 1), 2) << "a state without a box is never toggled";
    list.DoubleClick(1);
    EXPECT_TRUE(list.IsExpanded("g")) << "double-clicking an entry does not collapse";
    list.DoubleClick(0);
    EXPECT_EQ(RowTexts(list), (Texts{"g"}));
}

TEST(TagWizard, OpensExpandedWithTheItemsTagsTickedAndHandsBackTheTicked) {
    CTagVocabulary tags;
    tags.AddTag("B", "1", "urgent");
    tags.AddTag("a", "2", "home");
    tags.AddTag("a", "3", "urgent"); // the same name in another group
    // Ticks go by identifier: "3" ticks urgent in group a and leaves the urgent in B alone.
    CTagWizard wizard(tags, {"3", "unknown"});
    CTagListModel& list = wizard.List();
    EXPECT_TRUE(list.CheckBoxesShown());
    EXPECT_EQ(RowTexts(list), (Texts{"a", "a/home", "a/urgent", "B", "B/urgent"}));
    EXPECT_EQ(wizard.CheckedIds(), (Texts{"3"})) << "an identifier the vocabulary lacks is dropped";
    // Row 1 is a/home with identifier 2 and row 4 is B/urgent with identifier 1. The result lists
    // B's tag first, so it doesn't follow the order of the rows, which would give 2, 3, 1.
    list.ClickBox(1);
    list.ClickBox(4);
    EXPECT_EQ(wizard.CheckedIds(), (Texts{"1", "2", "3"}));

    // One switch for the whole run: the first press collapses, the next expands, and a later wizard goes on.
    wizard.ToggleAll();
    EXPECT_EQ(RowTexts(list), (Texts{"a", "B"}));
    wizard.ToggleAll();
    EXPECT_EQ(list.Rows().size(), 5u);
    // The switch outlives the wizard. Two presses have gone before, so this third one collapses
    // and leaves the two headers. These expectations need a switch that nobody has pressed earlier
    // in the same process.
    CTagWizard later(tags, {});
    later.ToggleAll();
    EXPECT_EQ(later.List().Rows().size(), 2u);
}

} // namespace
