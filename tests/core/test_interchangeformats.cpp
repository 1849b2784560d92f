// The table of interchange formats: what the jobs, the File menu and the messages read from it.
#include "data/treewalk.h"
#include "interchange/interchange.h"
#include "testsupport/testoutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace {

using testsupport::ItemXml;
using testsupport::TestOutline;

// toupper is defined only for values of unsigned char and EOF, so each character is converted
// first; a plain char may be negative for bytes beyond ASCII.
std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// Each item below root as "depth:title", in order.
std::string Titles(const COutlineItem& root) {
    // root has the depth 0 and is skipped, and a blank follows each title, so the expected text
    // ends in a blank as well.
    std::string titles;
    WalkPreOrder(root, [&](const COutlineItem& item, std::size_t depth) {
        if (depth > 0) titles += std::to_string(depth) + ":" + item.GetTitle() + " ";
    });
    return titles;
}

} // namespace

// Both sets live across all rows, so a name or an extension that two formats share is found.
// FormatOfPath can name only one format for an extension, which needs each to belong to a single
// row.
TEST(InterchangeFormats, EveryRowIsCompleteAndNamesAndExtensionsAreUnique) {
    std::set<std::string_view> names;
    std::set<std::string_view> extensions;
    for (const InterchangeFormat& format : InterchangeFormats()) {
        SCOPED_TRACE(std::string(format.name));
        EXPECT_TRUE(names.insert(format.name).second);
        EXPECT_FALSE(format.title.empty());
        EXPECT_FALSE(format.fileKind.empty());
        // A row without an extension ends the test here.
        ASSERT_FALSE(format.extensions.empty());
        for (std::string_view extension : format.extensions)
            EXPECT_TRUE(extensions.insert(extension).second) << extension;
        EXPECT_NE(format.read, nullptr);
        EXPECT_NE(format.write, nullptr);
    }
}

TEST(InterchangeFormats, EachIsFoundByItsNameAndByEveryExtensionInAnyCase) {
    for (const InterchangeFormat& format : InterchangeFormats()) {
        // Addresses are compared: the lookup has to return the row of the table itself, not an
        // equal copy.
        EXPECT_EQ(FormatNamed(format.name), &format);
        for (std::string_view extension : format.extensions) {
            // The folder has a dot in its name too, so only the part after the last dot of the
            // file name may count.
            EXPECT_EQ(FormatOfPath("/tmp/a.b/plan." + std::string(extension)), &format) << extension;
            EXPECT_EQ(FormatOfPath("plan." + Upper(extension)), &format) << extension;
        }
    }
    EXPECT_EQ(FormatNamed("xml"), nullptr);
    EXPECT_EQ(FormatOfPath("plan.xml"), nullptr);
    // The extension belongs to the folder, and the file has none.
    EXPECT_EQ(FormatOfPath("/tmp/a.opml/plan"), nullptr);
    // A leading dot starts a hidden file's name and no extension.
    EXPECT_EQ(FormatOfPath(".opml"), nullptr);
}

// The expected texts follow the order of the rows. FileArguments takes the first extension of
// each, so Markdown appears as IN.md alone, while the patterns and titles list all of them. A
// format added to the table changes these texts.
TEST(InterchangeFormats, TextsForUsageDialogsAndMessagesComeFromTheRows) {
    EXPECT_EQ(FormatNames("|"), "opml|markdown|text|ics");
    EXPECT_EQ(FileArguments("IN"), "IN.opml|IN.md|IN.txt|IN.ics");
    EXPECT_EQ(AllExtensionPatterns(), "*.opml *.md *.markdown *.txt *.ics *.ical");
    EXPECT_EQ(DialogFilter(*FormatNamed("markdown")), "Markdown Files (*.md *.markdown)");
    EXPECT_EQ(FormatTitlesWithExtensions(),
              "OPML (.opml), Markdown (.md, .markdown), outline text (.txt) and iCalendar (.ics, .ical)");
}

TEST(InterchangeFormats, WhatEachWritesItReadsBack) {
    // Dated, since a calendar holds only the items that have a date.
    const std::string due = "<hhTargetTime>3849864000</hhTargetTime>";
    // Two levels, a second top item after the children, and titles with umlauts, so that lost
    // nesting, changed order or a wrong encoding would show.
    TestOutline outline(ItemXml("Räume", "", due + ItemXml("Küche", "", due) + ItemXml("Bad", "", due)) +
                        ItemXml("Garten", "", due));
    for (const InterchangeFormat& format : InterchangeFormats()) {
        SCOPED_TRACE(std::string(format.name));
        std::string text;
        ExportOutline(outline.root, format, {"plan", nullptr}, text);
        int cell = 0;
        const std::unique_ptr<COutlineItem> back = ImportOutline(text, format, &cell);
        // Only titles and depths are compared, as this is what the formats have in common.
        EXPECT_EQ(Titles(*back), "1:Räume 2:Küche 2:Bad 1:Garten ");
    }
}
