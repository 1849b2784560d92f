/*
 * Converts outlines to plain text and back, and to rows for printing, comparing the results with
 * literal text. Tabs carry the nesting in both text directions, so BuildOutlineText output can go
 * straight into AddItemsFromText and give the same shape. Print rows are collected by walking the
 * tree with a column mask, which decides both the cells of a row and which items get one.
 */
#include "data/outlineitem.h"

#include "data/dates.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using testsupport::TestOutline;

std::string Item(const std::string& title, const std::string& attributes = "", const std::string& inner = "") {
    return testsupport::ItemXml(title, attributes, inner);
}

// The titles of a subtree as "title(children...)" for compact comparisons.
std::string Shape(const COutlineItem& item) {
    std::string out;
    // The item passed in is not part of the result, just what lies below it. The semicolon is
    // written after an empty title too, so a nameless item shows up as a lone ";".
    for (const auto& child : item.Children()) {
        const auto& outline = static_cast<const COutlineItem&>(*child);
        out += outline.GetTitle();
        if (outline.GetCount(false) > 0) {
            out += '(';
            out += Shape(outline);
            out += ')';
        }
        out += ";";
    }
    return out;
}

TEST(OutlineText, BuildIndentsByLevelAndAddsNotesAfterTheirTitle) {
    TestOutline outline(Item("A", "", "<note>first\nsecond</note>" + Item("B", "", Item("C")) + Item("D")));
    const COutlineItem& a = *outline.root.ChildAt(0);
    std::string text;
    EXPECT_EQ(a.BuildOutlineText(text, "", false), "A\n\tB\n\t\tC\n\tD\n");
    // Text already in the string is kept and the output is added after it. The prefix goes before
    // the tabs of a title line, while note lines get neither prefix nor tabs.
    text = "before\n";
    EXPECT_EQ(a.BuildOutlineText(text, "> ", true), "before\n> A\nfirst\nsecond\n> \tB\n> \t\tC\n> \tD\n");
}

TEST(OutlineText, AddItemsNestsByTabsAndAppendsAfterExistingChildren) {
    struct Case {
        const char* name;
        std::string text;
        std::string shape;
    };
    // A line can go at most one level deeper than the line before it, so three tabs after A still
    // make B its child, and a tab on the first line has no effect. Carriage returns are dropped.
    // An empty line becomes an item with an empty title, but a final line break adds nothing.
    const Case cases[] = {
        {"nesting", "A\n\tB\nC", "X0;A(B;);C;"},
        {"first line tabbed", "\tA\nB", "X0;A;B;"},
        {"surplus tabs", "A\n\t\t\tB", "X0;A(B;);"},
        {"carriage returns", "A\r\r\n\tB\r\n", "X0;A(B;);"},
        {"empty lines stay", "A\n\nB\n", "X0;A;;B;"},
        {"deep then back", "A\n\tB\n\t\tC\n\tD\nE", "X0;A(B(C;);D;);E;"},
        {"empty", "", "X0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestOutline outline(Item("X", "", Item("X0")));
        COutlineItem& x = *outline.root.ChildAt(0);
        x.AddItemsFromText(c.text, COutlineItem::kDefaultColourIndex);
        EXPECT_EQ(Shape(x), c.shape);
    }
}

TEST(OutlineText, PastedItemsHaveDefaultsAndJoinTheDocument) {
    TestOutline outline(Item("X"));
    COutlineItem& x = *outline.root.ChildAt(0);
    x.AddItemsFromText("A\n\tB\nC", COutlineItem::kDefaultColourIndex);
    ASSERT_EQ(x.GetCount(false), 2);
    const COutlineItem& b = *x.ChildAt(0)->ChildAt(0);
    EXPECT_EQ(b.GetAttributeCount(), 14);
    EXPECT_EQ(b.GetAttribute("dirtyContent"), "1");
    EXPECT_EQ(b.GetAttribute("priority"), "0");
    // Pasted items need the cell of the outline they join, at depth too, or a later change to them
    // would not mark the document as modified.
    EXPECT_EQ(b.GetDirtyCallback(), &outline.cell);
    EXPECT_EQ(b.GetParent(), x.ChildAt(0));
    // Saved and loaded again they are items still, not nameless elements.
    EXPECT_EQ(b.GetName(), "item");
    // The XML starts at X, so the path leads from the new root through X and A to B.
    TestOutline reread(x.GetXml());
    EXPECT_EQ(reread.root.ChildAt(0)->ChildAt(0)->ChildAt(0)->GetTitle(), "B");
    // Text made from a subtree pastes back into the same shape.
    std::string text;
    x.ChildAt(0)->BuildOutlineText(text, "", false);
    x.AddItemsFromText(text, COutlineItem::kDefaultColourIndex);
    EXPECT_EQ(Shape(x), "A(B;);C;A(B;);");
}

TEST(PrintRows, MaskChoosesColumnsAndWhichItemsArePrinted) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The time zone is set to UTC first because this is exactly midnight: anywhere west of UTC the
    // same moment is still 13 February.
    const std::string due = std::to_string(kHandheldOffset + 1076716800); // 2004-02-14 00:00 UTC
    TestOutline outline(Item("A", R"(priority="2" progress="50")",
                             "<hhTargetTime>" + due + "</hhTargetTime><hhStartTime>0</hhStartTime><note>n1</note>" +
                                 Item("del", R"(deleted="1" checked="no")", Item("under")) +
                                 Item("chk", R"(checked="yes" deleted="0")")) +
                        Item("B"));
    PrintRows rows;
    // With the title column alone, the deleted and the checked item get no row, and neither does
    // "under" or the note. The root has no row either, but its children are indented by one step
    // of four spaces.
    outline.root.CollectPrintRows(&rows, printcol::kTitle, "", "mmddyyyy");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (PrintRow{{printcol::kTitle, "    A"}}));
    EXPECT_EQ(rows[1], (PrintRow{{printcol::kTitle, "    B"}}));

    rows.clear();
    const unsigned all = 0x3FF;
    // Starting at A itself puts it at the left edge. The five rows are A, its note line, del,
    // under and chk, so the wider mask also brings in the deleted and checked items.
    outline.root.ChildAt(0)->CollectPrintRows(&rows, all, "", "mmddyyyy");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].at(printcol::kTitle), "A");
    EXPECT_EQ(rows[0].at(printcol::kPriority), "2");
    EXPECT_EQ(rows[0].at(printcol::kProgress), "50");
    EXPECT_EQ(rows[0].at(printcol::kDue), "02/14/2004");
    // A stored time of "0" means no date and prints as a dash.
    EXPECT_EQ(rows[0].at(printcol::kStart), "-");
    EXPECT_EQ(rows[0].at(printcol::kDeleted), "yes"); // no deleted attribute is not "0"
    EXPECT_EQ(rows[0].at(printcol::kChecked), "x");   // nor "no"
    EXPECT_EQ(rows[1], (PrintRow{{printcol::kNoteLine, "n1"}}));
    EXPECT_EQ(rows[2].at(printcol::kTitle), "    del");
    EXPECT_EQ(rows[2].at(printcol::kDeleted), "yes");
    EXPECT_EQ(rows[2].at(printcol::kChecked), "");
    EXPECT_EQ(rows[3].at(printcol::kTitle), "        under");
    EXPECT_EQ(rows[4].at(printcol::kChecked), "x");
    EXPECT_EQ(rows[4].at(printcol::kDeleted), "");
    EXPECT_EQ(rows[4].at(printcol::kPriority), "-");
    EXPECT_EQ(rows[4].at(printcol::kProgress), "0");

    outline.root.CollectPrintRows(nullptr, all, "", "mmddyyyy"); // no list: nothing to do
}

TEST(PrintRows, NotesNeedATitle) {
    TestOutline outline(Item("", "", "<note>hidden</note>"));
    PrintRows rows;
    // The note column is requested, yet the single row is that of the item: an empty title
    // suppresses the note but not the item's own row.
    outline.root.CollectPrintRows(&rows, printcol::kTitle | printcol::kNoteLine, "", "mmddyyyy");
    ASSERT_EQ(rows.size(), 1u);
}

TEST(PrintRows, SplitNoteLinesBreaksAtLineEndsAndEvery112Characters) {
    struct Case {
        std::string note;
        std::vector<std::size_t> lengths;
    };
    // 250 characters split into 112, 112 and 26, while exactly 112 leave no empty piece behind.
    // Empty lines are dropped, and line end characters do not count towards a length.
    const Case cases[] = {
        {std::string(250, 'x'), {112, 112, 26}},
        {std::string(112, 'x'), {112}},
        {std::string(111, 'x'), {111}},
        {"one\n\ntwo", {3, 3}},
        {"\r\n\r\none\r\n", {3}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> lengths;
        for (const std::string& line : COutlineItem::SplitNoteLines(c.note))
            lengths.push_back(line.size());
        EXPECT_EQ(lengths, c.lengths) << c.note;
    }
    // Lengths alone would not notice wrong characters, so one case compares the text itself.
    EXPECT_EQ(COutlineItem::SplitNoteLines("ab\ncd"), (std::vector<std::string>{"ab", "cd"}));
}

} // namespace
