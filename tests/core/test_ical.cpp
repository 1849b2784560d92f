// iCalendar out and in: the export read back by a second reader, stable UIDs, files of other programs, refusals.
#include "calendar/itemidentity.h"
#include "calendar/localtime.h"
#include "calendar/repeatrule.h"
#include "data/treewalk.h"
#include "interchange/icalreader.h"
#include "interchange/icalwriter.h"
#include "interchange/importerror.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"
#include "testsupport/timezone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ItemXml;
using testsupport::ReadFile;
using testsupport::ScopedTimeZone;
using testsupport::TempDir;
using testsupport::TestOutline;

// The due dates in these tests are this moment or offsets from it. It is a Wednesday in the middle
// of a month, so the Monday-and-Thursday, last-day and third-Tuesday rules below do not match it,
// while the daily and yearly ones do.
constexpr std::time_t kDue = 1784109600; // 2026-07-15 10:00 UTC
// Expected dates go through the same conversion as the outline's own, so that they can be compared
// as the decimal text an item stores.
std::string Hh(std::time_t calendar) {
    return std::to_string(CalendarToHandheld(calendar));
}

// A start or due of zero means no date and is written as a plain 0 without going through Hh. The
// creation time is fixed because exported UIDs end in it, as in tarvo-5-3849003600. What is passed
// as more follows the dates inside the item, so it can hold notes, tag links or whole child items.
std::string Dated(std::time_t start, std::time_t due, const std::string& more = "") {
    return "<hhStartTime>" + (start ? Hh(start) : "0") + "</hhStartTime><hhTargetTime>" + (due ? Hh(due) : "0") +
           "</hhTargetTime><hhCreateTime>3849003600</hhCreateTime>" + more;
}

std::string Export(const COutlineItem& root, const CTagVocabulary* tags = nullptr) {
    std::string text;
    TextSink sink(text);
    // The number is fixed instead of taken from the clock, so that two exports of equal outlines
    // can be compared as whole texts.
    WriteIcal(root, {"plan", tags, 1784000000}, sink);
    // The sink writes into text, so it has to hand over what it still holds before text is
    // returned.
    sink.Flush();
    return text;
}

// One line per VTODO as the second reader (python3-icalendar) sees it.
std::vector<std::vector<std::string>> ReadBack(const std::string& ics) {
    // The folder has to live until the command has ended, since the script reads the calendar from
    // it.
    const TempDir folder;
    const std::string path = folder.Write("out.ics", ics);
    const std::string command = "/usr/bin/python3 " TARVO_SOURCE_DIR "/tests/core/ical_readback.py " + path;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    // The pipe is read to its end before it is closed; a script with more output than the pipe
    // holds would otherwise be cut off.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // pclose waits for the script and gives its exit status, so a calendar that the second reader
    // refuses fails the test here, with the output so far as the message.
    EXPECT_EQ(::pclose(pipe), 0) << out;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        // Each bar ends one field, and what follows the last bar is added after the loop. A line
        // "a||" thus gives "a", "" and "", so empty columns keep their place and a row can be
        // indexed by Field even when its last column is empty.
        for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            fields.push_back(line.substr(from, bar - from));
        fields.push_back(line.substr(from));
        rows.push_back(fields);
    }
    return rows;
}

// Column numbers of a row from ReadBack. Their order has to match the order in which
// ical_readback.py prints the fields, since nothing but the position ties a value to its name.
enum Field {
    kUid,
    kSummary,
    kDescription,
    kStartField,
    kDueField,
    kStatus,
    kCompleted,
    kPriority,
    kPercent,
    kCategories,
    kRelated,
    kOccurrences,
    kAlarms
};

// Of these six items three are exported: the rent, the receipt and the grandchild. The group and
// "No date at all" have neither start nor due, and "Thrown away" has a due date, so that its
// deleted mark alone keeps it out. A uniqueID of 0 counts as none, as does a missing one, which
// leaves three items without an identifier. The highest in use is 5.
const std::string kOutline =
    ItemXml("Pay rent", R"(uniqueID="5" priority="2" progress="30" repeat="FREQ=MONTHLY;BYMONTHDAY=-1" remind="15")",
            Dated(kDue - 86400, kDue,
                  "<note>by transfer, monthly</note>"
                  R"(<linkEAB eabType="2" eabID="t1"/><linkEAB eabType="2" eabID="t2"/>)") +
                ItemXml("Ask for receipt", R"(uniqueID="0" checked="yes" priority="5")",
                        Dated(0, kDue, "<hhFinishTime>" + Hh(kDue - 3600) + "</hhFinishTime>")) +
                ItemXml("Undated group", R"(uniqueID="0")",
                        Dated(0, 0) + ItemXml("Dated grandchild", "", Dated(0, kDue + 3600)))) +
    ItemXml("No date at all", R"(uniqueID="2")", Dated(0, 0)) +
    ItemXml("Thrown away", R"(uniqueID="3" deleted="1")", Dated(0, kDue));

// Fields are checked through ReadBack instead of in the exported text, so that the test also shows
// that another reader understands them.
TEST(IcalExport, EveryFieldReadsBackInASecondReader) {
    const ScopedTimeZone zone("UTC");
    TestOutline outline(kOutline);
    CTagVocabulary tags;
    // The outline links its tags by the identifiers t1 and t2; the export has to look them up here
    // to write the names "money" and "monthly" as categories.
    tags.AddTag("Home", "t1", "money");
    tags.AddTag("Home", "t2", "monthly");
    const auto rows = ReadBack(Export(outline.root, &tags));
    // An ASSERT, because the checks below index the rows and must not run on fewer than three.
    ASSERT_EQ(rows.size(), 3u);
    const std::string rentUid = "tarvo-5-3849003600";
    EXPECT_EQ(rows[0][kUid], rentUid);
    EXPECT_EQ(rows[0][kSummary], "Pay rent");
    EXPECT_EQ(rows[0][kDescription], "by transfer, monthly");
    EXPECT_EQ(rows[0][kStartField], std::to_string(kDue - 86400));
    EXPECT_EQ(rows[0][kDueField], std::to_string(kDue));
    EXPECT_EQ(rows[0][kStatus], "");
    // The outline's priorities are spread over the wider range of iCalendar: 2 becomes 3 here, and
    // 5 becomes 9 for the receipt below. An item without a priority gets none.
    EXPECT_EQ(rows[0][kPriority], "3");
    EXPECT_EQ(rows[0][kPercent], "30");
    EXPECT_EQ(rows[0][kCategories], "money,monthly");
    EXPECT_EQ(rows[0][kRelated], "");
    // A remind of 15 minutes becomes an alarm 15 * 60 = 900 seconds before the end, which for a
    // to-do is its due time. Its text is the item's title.
    EXPECT_EQ(rows[0][kAlarms], "DISPLAY -900 END Pay rent");

    EXPECT_EQ(rows[1][kSummary], "Ask for receipt");
    EXPECT_EQ(rows[1][kUid], "tarvo-6-3849003600"); // the identifier its next save gives it
    EXPECT_EQ(rows[1][kStatus], "COMPLETED");
    EXPECT_EQ(rows[1][kCompleted], std::to_string(kDue - 3600));
    EXPECT_EQ(rows[1][kPriority], "9");
    EXPECT_EQ(rows[1][kRelated], rentUid);
    EXPECT_EQ(rows[1][kAlarms], "");
    // An undated item is left out; its children relate to the nearest ancestor written.
    EXPECT_EQ(rows[2][kSummary], "Dated grandchild");
    EXPECT_EQ(rows[2][kRelated], rentUid);
    EXPECT_EQ(rows[2][kPriority], "");
}

// Both sides list at most five occurrences as seconds joined by blanks. With
// FREQ=DAILY;INTERVAL=3;COUNT=3 the due date is the first, NextOccurrence adds those three and six
// days later, and the rule then has no more, so the list ends at three. The yearly rule also ends
// at three, with July 2028, because of its UNTIL.
TEST(IcalExport, RepeatRuleExpandsTheSameInBothReaders) {
    const ScopedTimeZone zone("UTC");
    for (const char* rule : {"FREQ=MONTHLY;BYMONTHDAY=-1", "FREQ=WEEKLY;BYDAY=MO,TH", "FREQ=MONTHLY;BYDAY=3TU",
                             "FREQ=DAILY;INTERVAL=3;COUNT=3", "FREQ=YEARLY;UNTIL=20290101T000000Z"}) {
        SCOPED_TRACE(rule);
        TestOutline outline(ItemXml("r", std::string("repeat=\"") + rule + "\"", Dated(0, kDue)));
        const auto rows = ReadBack(Export(outline.root));
        ASSERT_EQ(rows.size(), 1u);
        // The due date counts as the first occurrence when the rule matches it, as the series' start does.
        const std::string theirs = rows[0][kOccurrences];
        // The due date is found as a prefix of the other reader's list. For BYMONTHDAY=-1 that
        // list begins on 31 July instead of 15 July, so the due date is left out of ours and the
        // count starts at 0.
        const bool dueMatches = theirs.rfind(std::to_string(kDue), 0) == 0;
        std::string ours = dueMatches ? std::to_string(kDue) : "";
        int listed = dueMatches ? 1 : 0;
        // The search still starts from the due date when the rule does not match it. The number of
        // occurrences done would then be -1, which std::max raises to 0.
        std::time_t at = kDue;
        // At the listed-th occurrence, listed - 1 are done before it.
        for (std::optional<std::time_t> next; listed < 5 && (next = NextOccurrence(rule, at, std::max(listed - 1, 0)));
             ++listed) {
            ours += (ours.empty() ? "" : " ") + std::to_string(*next);
            // Each search goes on from the occurrence just found; otherwise the same one would be
            // listed again.
            at = *next;
        }
        EXPECT_EQ(ours, theirs);
    }
}

// The UIDs in the order of the exported to-dos, as the second reader sees them.
std::vector<std::string> Uids(const std::string& ics) {
    std::vector<std::string> uids;
    for (const auto& row : ReadBack(ics))
        uids.push_back(row[kUid]);
    return uids;
}

// The export has to foretell the identifiers that items without one will get, so that a calendar
// which already holds the first export recognises the same to-dos after a save.
TEST(IcalExport, UidsStayTheSameAcrossExportsAndASave) {
    TestOutline outline(kOutline);
    const std::vector<std::string> first = Uids(Export(outline.root));
    EXPECT_EQ(Uids(Export(outline.root)), first);
    // The two exports before this wrote nothing into the outline: all three items still lack an
    // identifier. Assigning them here, before the save, puts into the file the numbers that the
    // exports used.
    EXPECT_EQ(AssignMissingIds(outline.root), 3u);
    const TempDir folder;
    outline.root.SaveFile(folder.Path("plan.xml"));
    // Declared before the root that is given its address, so that it outlives that root.
    int cell = 0;
    COutlineItem reloaded;
    reloaded.InitRoot(&cell);
    reloaded.LoadFile(folder.Path("plan.xml"));
    EXPECT_EQ(Uids(Export(reloaded)), first);
    EXPECT_EQ(AssignMissingIds(reloaded), 0u);
    // The receipt was the first item without an identifier, and 5 was the highest in use, so it
    // got 6, the number that its UID already carried in the first export.
    EXPECT_EQ(reloaded.ChildAt(0)->ChildAt(0)->GetAttribute("uniqueID"), "6");
}

// Pasted copies lose the identifiers they brought, whatever they were, so that the document gives them its own as
// they join; items without one stay without, for the next save; the document is never touched.
TEST(PastedIdentity, CopiesLeaveTheirIdentifiersBehind) {
    TestOutline document(ItemXml("a", R"(uniqueID="5")", Dated(0, 0)) + ItemXml("b", R"(uniqueID="7")", Dated(0, 0)));
    TestOutline pasted(ItemXml("p", R"(uniqueID="5")", Dated(0, 0) + ItemXml("p1", R"(uniqueID="12")", Dated(0, 0))) +
                       ItemXml("q", R"(uniqueID="0")", Dated(0, 0)));
    // Only the two top items are passed; p1 has to be reached through its parent p.
    const std::vector<COutlineItem*> tops{pasted.At({0}), pasted.At({1})};
    // The two counted are p, whose 5 is also in use in the document, and p1, whose 12 is not. The
    // 0 of q was no identifier, so it is not counted.
    EXPECT_EQ(ClearPastedIds(tops), 2u);
    EXPECT_EQ(pasted.At({0})->GetAttribute("uniqueID") + pasted.At({0, 0})->GetAttribute("uniqueID") +
                  pasted.At({1})->GetAttribute("uniqueID"),
              "000");
    EXPECT_EQ(document.At({0})->GetAttribute("uniqueID") + document.At({1})->GetAttribute("uniqueID"), "57");
}

// The items below root as "depth:title".
std::string Titles(const COutlineItem& root) {
    std::string titles;
    // The walk gives root itself the depth 0, so it is left out. Each title is followed by a
    // blank, the last one too, which is why the expected texts end in one.
    WalkPreOrder(root, [&](const COutlineItem& item, std::size_t depth) {
        if (depth > 0) titles += std::to_string(depth) + ":" + item.GetTitle() + " ";
    });
    return titles;
}

// The local zone differs from the zone of the van's due time, so that reading that time as local
// would show: 10:00 in Helsinki is 07:00 UTC in summer, not 08:00.
TEST(IcalImport, ReadsAnotherProgramsFileNestedByRelatedTo) {
    const ScopedTimeZone zone("Europe/Helsinki");
    const std::string text = ReadFile(TARVO_SOURCE_DIR "/tests/core/fixtures/ical/other-program.ics");
    int cell = 0;
    const std::unique_ptr<COutlineItem> root = ReadIcal(text, &cell);
    EXPECT_EQ(Titles(*root), "1:Move house 2:Book the removal van 2:Cancel the old lease 1:Moving day ");
    const COutlineItem& house = *root->ChildAt(0);
    EXPECT_EQ(house.GetNote(), "Boxes, tape\nand a van");
    EXPECT_EQ(house.GetPriority(), "1");
    // A property that has no place in the outline is kept under "ical." and its name. The value is
    // the whole line, name included, so that the export can write it out again.
    EXPECT_EQ(house.GetAttribute("ical.X-PLANNER-COLOUR"), "X-PLANNER-COLOUR:teal");
    const COutlineItem& van = *house.ChildAt(0);
    EXPECT_EQ(van.GetDueTime(), Hh(1784102400)); // 10:00 in Berlin's summer is 08:00 UTC
    EXPECT_EQ(van.GetPriority(), "3");
    EXPECT_EQ(van.GetProgress(), "40");
    EXPECT_EQ(van.GetAttribute("repeat"), "FREQ=WEEKLY;COUNT=4;BYDAY=WE");
    // The nesting already holds this relation. The export below writes RELATED-TO from the
    // parent's UID, so a kept line would repeat it.
    EXPECT_FALSE(van.FindAttribute("ical.RELATED-TO").has_value());
    const COutlineItem& lease = *house.ChildAt(1);
    EXPECT_TRUE(lease.IsChecked());
    // A start at local midnight, so the expected value has to be worked out in the zone set above.
    EXPECT_EQ(lease.GetStartTime(), Hh(testsupport::LocalMidnight(2026, 6, 1)));
    EXPECT_EQ(lease.GetFinishTime(), Hh(1780388100));
    const COutlineItem& moving = *root->ChildAt(1);
    // 1 August 2026, 07:00 UTC, which is 10:00 in Helsinki; the due time is ten hours later.
    EXPECT_EQ(moving.GetStartTime(), Hh(1785567600));
    EXPECT_EQ(moving.GetDueTime(), Hh(1785603600));

    // What Tarvo does not read goes out again as it came.
    const std::string back = Export(*root);
    for (const char* kept : {"UID:project-1@example.com", "X-PLANNER-COLOUR:teal", "RELATED-TO:project-1@example.com",
                             "CATEGORIES:home", "CATEGORIES:errands", "BEGIN:VALARM", "TRIGGER:-PT30M", "LOCATION:Old flat",
                             "RRULE:FREQ=WEEKLY;COUNT=4;BYDAY=WE"})
        EXPECT_NE(back.find(kept), std::string::npos) << kept << "\n" << back;
    // Items that came with a UID keep it. Were they given UIDs of Tarvo's own, the other program
    // would take them for new to-dos.
    EXPECT_EQ(back.find("tarvo-"), std::string::npos) << back;
}

// repeatFrom is the attribute that the rule itself does not express, so the file has to carry it
// beside the RRULE for it to survive.
TEST(IcalImport, WhatTarvoExportsComesBackTheSame) {
    const ScopedTimeZone zone("UTC");
    TestOutline outline(
        ItemXml("Water plants", R"(uniqueID="4" repeat="FREQ=DAILY;INTERVAL=3" repeatFrom="done" remind="15")",
                Dated(0, kDue)));
    const std::string first = Export(outline.root);
    int cell = 0;
    const std::unique_ptr<COutlineItem> back = ReadIcal(first, &cell);
    const COutlineItem& item = *back->ChildAt(0);
    EXPECT_EQ(item.GetAttribute("repeat"), "FREQ=DAILY;INTERVAL=3");
    EXPECT_EQ(item.GetAttribute("repeatFrom"), "done");
    EXPECT_EQ(item.GetDueTime(), Hh(kDue));
    EXPECT_EQ(item.GetAttribute("remind"), "15");
    // The alarm was read into remind. If it were also kept as it came, the next export would write
    // it twice.
    EXPECT_FALSE(item.FindAttribute("ical.VALARM").has_value());
    // Comparing whole texts also covers what is not checked one by one, such as the UID.
    EXPECT_EQ(Export(*back), first);
}

struct AlarmCase {
    const char* name;
    const char* alarms;   // the VALARM components of a to-do due at kDue
    const char* remind;   // what becomes the remind attribute ("" none)
    const char* exported; // what the export writes of them
};

// Counts overlapping matches as well, since each search starts one character after the last hit:
// "aa" is found twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class IcalAlarm : public ::testing::TestWithParam<AlarmCase> {};

TEST_P(IcalAlarm, BecomesRemindOrIsKept) {
    const ScopedTimeZone zone("UTC");
    // The alarm stands inside a to-do titled "Call Ann" and due at 10:00 UTC, which is kDue. The
    // title matters: an alarm text equal to it can become a reminder, while any other text is kept
    // with its alarm.
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:a@example.com\r\n"
                             "SUMMARY:Call Ann\r\nDUE:20260715T100000Z\r\n" +
                             std::string(GetParam().alarms) + "END:VTODO\r\nEND:VCALENDAR\r\n";
    int cell = 0;
    const std::unique_ptr<COutlineItem> root = ReadIcal(text, &cell);
    const COutlineItem& item = *root->ChildAt(0);
    // A missing attribute reads as "", so a case with an empty remind expects that no reminder was
    // made.
    EXPECT_EQ(std::string(item.FindAttribute("remind").value_or("")), GetParam().remind);
    const std::string back = Export(*root);
    // Nothing is lost: a reminder goes out as the alarm it came from, any other alarm as it came, and the second
    // reader finds as many alarms as there were.
    EXPECT_NE(back.find(GetParam().exported), std::string::npos) << back;
    const std::string read = ReadBack(back).at(0).at(kAlarms);
    // The script puts a semicolon between alarms, so their number is one more than the semicolons:
    // the case with two alarms gives one semicolon and so two.
    EXPECT_EQ(Occurrences(read, ";") + 1, Occurrences(GetParam().alarms, "BEGIN:VALARM")) << read;
}

// The literals are joined by the compiler, so each line passed in has to end in \r\n itself, and
// two ALARM(...) side by side make one text with both alarms.
#define ALARM(lines) "BEGIN:VALARM\r\n" lines "END:VALARM\r\n"
// To become a remind, an alarm has to be a single DISPLAY a whole number of minutes before the due
// time, with no text or the title as its text. A day before gives 24 * 60 = 1440 and still goes
// out as -P1D; -PT90S is one and a half minutes, so it is kept as it came. When there are two that
// would fit, the first is taken and the second kept.
INSTANTIATE_TEST_SUITE_P(
    Ical, IcalAlarm,
    ::testing::Values(
        AlarmCase{"before_the_due_time",
                  ALARM("ACTION:DISPLAY\r\nDESCRIPTION:Call Ann\r\nTRIGGER;RELATED=END:-PT15M\r\n"), "15",
                  "TRIGGER;RELATED=END:-PT15M"},
        AlarmCase{"a_day_before_without_a_text", ALARM("ACTION:DISPLAY\r\nTRIGGER;RELATED=END:-P1D\r\n"), "1440",
                  "TRIGGER;RELATED=END:-P1D"},
        AlarmCase{"before_the_start_is_kept", ALARM("ACTION:DISPLAY\r\nTRIGGER:-PT30M\r\n"), "", "TRIGGER:-PT30M"},
        AlarmCase{"at_a_fixed_time_is_kept", ALARM("ACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20260715T080000Z\r\n"),
                  "", "20260715T080000Z"},
        AlarmCase{"after_the_due_time_is_kept", ALARM("ACTION:DISPLAY\r\nTRIGGER;RELATED=END:PT10M\r\n"), "", "PT10M"},
        AlarmCase{"at_the_due_time_is_kept", ALARM("ACTION:DISPLAY\r\nTRIGGER;RELATED=END:PT0S\r\n"), "",
                  "RELATED=END"},
        AlarmCase{"seconds_are_kept", ALARM("ACTION:DISPLAY\r\nTRIGGER;RELATED=END:-PT90S\r\n"), "", "-PT90S"},
        AlarmCase{"a_sound_is_kept", ALARM("ACTION:AUDIO\r\nTRIGGER;RELATED=END:-PT15M\r\n"), "", "ACTION:AUDIO"},
        AlarmCase{"a_text_of_its_own_is_kept",
                  ALARM("ACTION:DISPLAY\r\nDESCRIPTION:Bring the keys\r\nTRIGGER;RELATED=END:-PT15M\r\n"), "",
                  "Bring the keys"},
        AlarmCase{"repeated_is_kept",
                  ALARM("ACTION:DISPLAY\r\nTRIGGER;RELATED=END:-PT15M\r\nREPEAT:2\r\nDURATION:PT5M\r\n"), "",
                  "REPEAT:2"},
        AlarmCase{"the_second_of_two_is_kept",
                  ALARM("ACTION:DISPLAY\r\nTRIGGER;RELATED=END:-PT15M\r\n")
                      ALARM("ACTION:DISPLAY\r\nTRIGGER;RELATED=END:-PT1H\r\n"),
                  "15", "-PT1H"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef ALARM

TEST(IcalImport, EmptyValuesAreEmptyNotRefused) {
    // An untitled item goes out as "SUMMARY:", which libical makes no property of; it must come back all the same.
    const ScopedTimeZone zone("UTC");
    TestOutline outline(ItemXml("", R"(uniqueID="4")", Dated(0, kDue)));
    const std::string first = Export(outline.root);
    // The rest of the test means something only if the export really holds the empty property, so
    // it stops here if not.
    ASSERT_NE(first.find("SUMMARY:\r\n"), std::string::npos) << first;
    int cell = 0;
    const std::unique_ptr<COutlineItem> back = ReadIcal(first, &cell);
    const COutlineItem& item = *back->ChildAt(0);
    EXPECT_EQ(item.GetTitle(), "");
    EXPECT_EQ(item.GetDueTime(), Hh(kDue));
    // libical's note that it left the property out is no part of the file.
    EXPECT_FALSE(item.FindAttribute("ical.X-LIC-ERROR").has_value()) << item.GetXml();
    EXPECT_EQ(Export(*back), first);
    // The colons in the quoted parameter belong to it; the one after the closing quote ends the
    // name, and the value behind it is empty. Bare \n line ends and a missing VERSION are accepted
    // as well.
    const std::unique_ptr<COutlineItem> described =
        ReadIcal("BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:x\nDESCRIPTION:\nLOCATION;ALTREP=\"cid:a:b\":\nEND:VTODO\nEND:"
                 "VCALENDAR\n",
                 &cell);
    EXPECT_EQ(described->ChildAt(0)->GetTitle(), "x");
    EXPECT_EQ(described->ChildAt(0)->GetNote(), "");
}

struct Refusal {
    const char* name;
    const char* text;
    // The beginning of the expected error; what follows it in the real message is not compared.
    const char* message;
};

class IcalRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(IcalRefusal, NamesTheLine) {
    int cell = 0;
    try {
        (void)ReadIcal(GetParam().text, &cell);
        // Reached only when the text was read without an error. FAIL leaves the test and throws no
        // ImportError, so the handler below does not see it.
        FAIL() << "accepted";
    } catch (const ImportError& error) {
        // The message is cut to the length of the expected text before they are compared; a
        // shorter message stays as it is and so differs.
        EXPECT_EQ(std::string(error.what()).substr(0, std::string(GetParam().message).size()), GetParam().message)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ical, IcalRefusal,
    ::testing::Values(
        Refusal{"empty", "", "line 1, column 1: not an iCalendar file"},
        Refusal{"plain_text", "hello\r\n", "line 1, column 1: a line outside"},
        Refusal{"bad_date", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nDUE:tomorrow\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
                "line 4, column 1: not an iCalendar property: DUE:tomorrow"},
        Refusal{"after_a_folded_line",
                "BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:a long\n  title\nNOCOLON\nEND:VTODO\nEND:VCALENDAR\n",
                "line 5, column 1: not an iCalendar property: NOCOLON"},
        Refusal{"end_of_the_wrong_component", "BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:x\nEND:VCALENDAR\n",
                "line 4, column 1: END:VCALENDAR where END:VTODO belongs"},
        Refusal{"never_ended", "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VTODO\nSUMMARY:x\n",
                "line 3, column 1: BEGIN:VTODO without its END"},
        Refusal{"end_without_begin", "END:VTODO\n", "line 1, column 1: END:VTODO without its BEGIN"},
        Refusal{"second_calendar", "BEGIN:VCALENDAR\nEND:VCALENDAR\nBEGIN:VCALENDAR\nEND:VCALENDAR\n",
                "line 3, column 1: text after the end of the calendar"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
