// Markdown task lists out and in: titles, notes, marks and structure survive the round trip whatever characters
// they hold, lists and headings of other programs become items, and text an outline cannot hold is refused.
#include "data/outlinefile.h"
#include "interchange/importerror.h"
#include "interchange/interchange.h"
#include "interchange/markdownreader.h"
#include "interchange/markdownwriter.h"
#include "testsupport/testoutline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the round trip keeps, one line per item: depth, marks, title and note.
std::string Summary(const COutlineItem& root) {
    // Walks the outline with a stack of its own, not by recursion. Children are pushed last to
    // first, so the first is popped first and the lines come out in document order. The root gets
    // no line; its children have depth 0.
    std::string summary;
    std::vector<std::pair<const COutlineItem*, int>> stack;
    for (int i = root.GetCount(false) - 1; i >= 0; --i)
        stack.emplace_back(root.ChildAt(i), 0);
    while (!stack.empty()) {
        const auto [item, depth] = stack.back();
        stack.pop_back();
        // The marks take a fixed width, so a checked item at depth 1 reads "1 x  [title] {note}"
        // and a deleted one at depth 2 reads "2 -d [title] {note}". Titles and notes go in
        // unescaped, so a line break within one also breaks the summary line.
        summary += std::to_string(depth) + (item->IsChecked() ? " x" : " -") + (item->IsDeleted() ? "d " : "  ") + "[" +
                   item->GetTitle() + "] {" + item->GetNote() + "}\n";
        for (int i = item->GetCount(false) - 1; i >= 0; --i)
            stack.emplace_back(item->ChildAt(i), depth + 1);
    }
    return summary;
}

std::string Markdown(const COutlineItem& root) {
    std::string text;
    WriteMarkdown(root, text);
    return text;
}

// The name becomes the test's suffix, so it must be unique within the suite and hold only letters,
// digits and underscores. The items are outline XML, so markup characters in a title have to be
// escaped there.
struct RoundTripCase {
    const char* name;
    std::string items;
};

class MarkdownRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The summary shows that the meaning survived. The second export must then equal the first byte
// for byte, which also catches a spelling that reads back correctly but changes with each pass.
// The cell is declared before the imported outline, so it outlives it.
TEST_P(MarkdownRoundTrip, KeepsTitlesNotesMarksAndStructure) {
    const testsupport::TestOutline original(GetParam().items);
    const std::string text = Markdown(original.root);
    int cell = 0;
    const auto imported = ReadMarkdown(text, &cell);
    EXPECT_EQ(Summary(*imported), Summary(original.root)) << text;
    EXPECT_EQ(Markdown(*imported), text);
}

using testsupport::ItemXml;

// Several titles imitate what the writer itself produces: "[x] not checked" must return as plain
// text on an unchecked item, and "~~not deleted~~" must not set the deleted mark, while an item
// that really is deleted is written with the same tildes. The notes do likewise with list markers,
// fences, rules and a trailing backslash, any of which could end the note or start a new item if
// written bare.
INSTANTIATE_TEST_SUITE_P(
    Outlines, MarkdownRoundTrip,
    ::testing::Values(
        RoundTripCase{"NestedMarks",
                      ItemXml("A", "checked=\"yes\"",
                              ItemXml("B", "", ItemXml("C", "deleted=\"1\" checked=\"yes\"")) + ItemXml("D")) +
                          ItemXml("E", "deleted=\"1\"") + ItemXml("", "deleted=\"1\"") + ItemXml("")},
        RoundTripCase{"NonAscii", ItemXml("Caf\xC3\xA9 M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC \xCE\xB1\xCE\xB2", "",
                                          "<note>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</note>")},
        RoundTripCase{"NotesWithBlankLines", ItemXml("n", "",
                                                     "<note>one\n\ntwo\n\n\n\nthree\r\nCRLF\n</note>" +
                                                         ItemXml("child", "", "<note>\n\nstarts blank</note>")) +
                                                 ItemXml("only breaks", "", "<note>\n\n</note>") +
                                                 ItemXml("blanks", "", "<note>  \n\t</note>")},
        RoundTripCase{"MarkdownInTitles",
                      ItemXml("*bold* __strong__ `code` [link](url) ![img](x) &lt;b&gt; ~~s~~ \\ | # x") +
                          ItemXml("[x] not checked") + ItemXml("~~not deleted~~") + ItemXml("# not a heading") +
                          ItemXml("1. not a number") + ItemXml("- not a child") +
                          ItemXml("&amp;amp; &amp;#38; AT&amp;T") + ItemXml("  leading and trailing  ") +
                          ItemXml("line\nbreak\ttab&#7;bell") + ItemXml("~~deleted~~ and struck", "deleted=\"1\"")},
        RoundTripCase{"MarkdownInNotes",
                      ItemXml("n", "",
                              "<note>- [ ] a list\n1. numbered\n2) other\n# heading\n&gt; quote\n---\n===\n"
                              "+ plus\n    code\n```\nfence\n~~~\n&lt;div&gt;\n[ref]: http://x\n|a|b|\n"
                              "trailing\\</note>")}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Fixes the exact text, which the round trip alone would not. Note paragraphs are indented by two
// columns, the width of "- ", so that they belong to the item, and a child's bullet stands at the
// same indent. Deletion is shown by tildes around the title and leaves the check box empty.
TEST(MarkdownExport, WritesTaskListsWithNotesAsIndentedParagraphs) {
    const testsupport::TestOutline outline(
        ItemXml("Plan", "", "<note>first\n\nsecond</note>" + ItemXml("Done *now*", "checked=\"yes\"")) +
        ItemXml("Gone", "deleted=\"1\""));
    EXPECT_EQ(Markdown(outline.root), "- [ ] Plan\n"
                                      "\n"
                                      "  first\n"
                                      "\n"
                                      "  second\n"
                                      "  - [x] Done \\*now\\*\n"
                                      "- [ ] ~~Gone~~\n");
}

// A heading becomes an item, and lists or deeper headings after it become its children: Home has
// depth 0, Garden 1, and Deep 2 beside Mow. Plain text goes to the note of the item it continues,
// or becomes an item itself when nothing precedes it, as the first line does. The rule leaves no
// item but ends the list, so the text after it joins the note of Work and not that of "tabbed".
// Notes keep their Markdown as written, while "&amp;" is decoded in a title.
TEST(MarkdownImport, ListsAndHeadingsOfOtherProgramsBecomeItems) {
    const std::string text = "Shopping for the weekend\n"
                             "\n"
                             "# Home\n"
                             "Things to do *inside*.\n"
                             "\n"
                             "* [X] Clean the windows\n"
                             "* Fix the door\n"
                             "lazily continued\n"
                             "    1. Buy hinges\n"
                             "    2) Buy screws &amp; bolts\n"
                             "\n"
                             "       they are in the shed\n"
                             "## Garden\n"
                             "+ [ ] ~~Mow~~\n"
                             "### Deep\n"
                             "# Work #\n"
                             "\t- tabbed\n"
                             "---\n"
                             "after the rule\n";
    const auto root = ReadMarkdown(text, nullptr);
    EXPECT_EQ(Summary(*root), "0 -  [Shopping for the weekend] {}\n"
                              "0 -  [Home] {Things to do *inside*.}\n"
                              "1 x  [Clean the windows] {}\n"
                              "1 -  [Fix the door] {lazily continued}\n"
                              "2 -  [Buy hinges] {}\n"
                              "2 -  [Buy screws & bolts] {they are in the shed}\n"
                              "1 -  [Garden] {}\n"
                              "2 -d [Mow] {}\n"
                              "2 -  [Deep] {}\n"
                              "0 -  [Work] {after the rule}\n"
                              "1 -  [tabbed] {}\n");
    // Every item starts with the defaults of a new item.
    const COutlineItem* home = root->ChildAt(1);
    EXPECT_EQ(home->GetAttribute("priority"), "0");
    EXPECT_EQ(home->GetAttribute("dirtyContent"), "1");
    // With true the count covers the properties and leaves out child items: Home also has three of
    // those, which are not among the six.
    EXPECT_EQ(home->GetCount(true), 6); // title, four dates, note
    EXPECT_TRUE(home->HasNote());
}

// Line ends of every kind and a byte order mark, in Markdown and in outline text (--import of .txt).
struct LineCase {
    const char* name;
    const char* format; // the format's name
    std::string text;
    std::string summary;
};

class ReadLines : public ::testing::TestWithParam<LineCase> {};

// One body serves both readers, chosen by the format's name, which has to be one that FormatNamed
// knows because its result is dereferenced. Summary returns a string of its own, so nothing refers
// to the imported outline after the statement.
TEST_P(ReadLines, EveryLineEndEndsALineAndAByteOrderMarkIsNoText) {
    int cell = 0;
    EXPECT_EQ(Summary(*ImportOutline(GetParam().text, *FormatNamed(GetParam().format), &cell)), GetParam().summary);
}

// The byte order mark U+FEFF in UTF-8. Being a std::string, it can be joined to the literals below
// with a plus sign.
const std::string kBom = "\xEF\xBB\xBF";

// A mark left in place would hide the "#" from the start of the line, and "a" would then not land
// below Top. In the lone-return case the two returns in a row make a blank line, so the indented
// text after them is the note of b. A return at the very end closes the last line without adding
// an empty item.
INSTANTIATE_TEST_SUITE_P(
    Readers, ReadLines,
    ::testing::Values(LineCase{"MarkdownByteOrderMark", "markdown", kBom + "- [ ] first\n- [x] second\n",
                               "0 -  [first] {}\n0 x  [second] {}\n"},
                      LineCase{"MarkdownByteOrderMarkBeforeAHeading", "markdown", kBom + "# Top\n- a\n",
                               "0 -  [Top] {}\n1 -  [a] {}\n"},
                      LineCase{"MarkdownLoneReturns", "markdown", "- a\r  - b\r\r    note\r- c",
                               "0 -  [a] {}\n1 -  [b] {note}\n0 -  [c] {}\n"},
                      LineCase{"MarkdownReturnsAndLineFeeds", "markdown", "- a\r\n  - b\r\n- c\r\n",
                               "0 -  [a] {}\n1 -  [b] {}\n0 -  [c] {}\n"},
                      LineCase{"TextByteOrderMark", "text", kBom + "one\n\ttwo\n", "0 -  [one] {}\n1 -  [two] {}\n"},
                      LineCase{"TextLoneReturns", "text", "one\r\ttwo\rthree",
                               "0 -  [one] {}\n1 -  [two] {}\n0 -  [three] {}\n"},
                      LineCase{"TextMixedLineEnds", "text", "one\r\n\ttwo\n\t\tthree\r",
                               "0 -  [one] {}\n1 -  [two] {}\n2 -  [three] {}\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    std::string message;
};

class BadMarkdown : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadMarkdown, IsRefusedWithThePlaceOfTheFault) {
    // Reaching the line after the call means that the text was accepted, which is reported as a
    // failure. An exception of another type is not caught here and fails the test as well.
    try {
        (void)ReadMarkdown(GetParam().text, nullptr);
        ADD_FAILURE() << "accepted";
    } catch (const ImportError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// Columns count characters, not bytes: in "Nul" two spaces and one two-byte letter come before the
// NUL, so it is in column 4, though it is the fifth byte of its line. Strings holding a NUL are
// built with an explicit length, 9 and 1, because a conversion from a plain literal would stop at
// it.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadMarkdown,
    ::testing::Values(BadCase{"Latin1", "- ok\n- caf\xE9\n", "line 2, column 6: invalid UTF-8"},
                      BadCase{"Overlong", "- \xC0\xAF", "line 1, column 3: invalid UTF-8"},
                      BadCase{"Surrogate", "\xED\xA0\x80", "line 1, column 1: invalid UTF-8"},
                      BadCase{"Truncated", "- \xC3\xA9\n- \xE6\x9D", "line 2, column 3: invalid UTF-8"},
                      BadCase{"Nul", std::string("- a\n  \xC3\xA9\0", 9), "line 2, column 4: NUL character"},
                      BadCase{"NulAlone", std::string("\0", 1), "line 1, column 1: NUL character"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Zero, a surrogate and 1114112, which is 0x110000 and so one past the last code point, each turn
// into U+FFFD instead of failing the import.
TEST(MarkdownImport, ReferencesToCharactersAnOutlineCannotHoldReadAsReplacementCharacters) {
    // A control character is kept, as the file keeps it.
    const auto root = ReadMarkdown("- a&#0;b&#x1;c&#xD800;d&#1114112;e", nullptr);
    // The literal is split because a \x escape takes in all hexadecimal digits that follow:
    // written in one piece, the "b" after \xBD would become part of the escape.
    EXPECT_EQ(root->ChildAt(0)->GetTitle(), "a\xEF\xBF\xBD"
                                            "b\x01"
                                            "c\xEF\xBF\xBD"
                                            "d\xEF\xBF\xBD"
                                            "e");
}

} // namespace
