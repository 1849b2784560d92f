/*
 * Completes repeating items in small outlines built from XML text and checks both outcomes: the
 * item moves to its next dates, unchecked and logged, or the call returns false and leaves it to
 * the caller to check. A table drives one completion per case, comparing dates, check mark and
 * log. The tests after it complete an item several times, undo and redo a completion through the
 * journal, and carry one over a save and load. Dates are local midnights, so each test sets its
 * time zone before computing any.
 */
#include "calendar/localtime.h"
#include "calendar/repeatitem.h"
#include "data/changejournal.h"
#include "testsupport/testoutline.h"
#include "testsupport/timezone.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using testsupport::ItemXml;
using testsupport::LocalMidnight;
using testsupport::ScopedTimeZone;
using testsupport::TestOutline;

std::string Handheld(std::time_t calendar) {
    return std::to_string(CalendarToHandheld(calendar));
}

// A time of zero means no date and is written as a plain 0, without going through
// CalendarToHandheld.
std::string Dates(std::time_t start, std::time_t due) {
    return "<hhStartTime>" + (start ? Handheld(start) : "0") + "</hhStartTime><hhTargetTime>" +
           (due ? Handheld(due) : "0") + "</hhTargetTime>";
}

struct CheckCase {
    const char* name;
    const char* attributes;
    int startDay; // of May 2026, 0 for none
    int dueDay;
    int doneDay;
    bool repeats;
    // Compared only when repeats is true; the rows that refuse leave both at 0.
    int nextStartDay;
    int nextDueDay;
};

class CompleteOccurrenceTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CompleteOccurrenceTest, MovesTheDatesOrLeavesTheItemToBeChecked) {
    const CheckCase& c = GetParam();
    // Must precede the first call of day: the item's dates and the expected ones have to be
    // midnights of the same zone.
    const ScopedTimeZone zone("Europe/Helsinki");
    const auto day = [](int d) { return d ? LocalMidnight(2026, 5, d) : std::time_t{0}; };
    TestOutline outline(ItemXml("task", c.attributes, Dates(day(c.startDay), day(c.dueDay))));
    COutlineItem& item = *outline.At({0});
    const std::string before = item.GetXml();
    // 15:00 on the day of completion, while the expected dates are midnights: a date counted from
    // the completion takes its day but not its hour.
    const std::time_t now = day(c.doneDay) + 15 * 3600;

    EXPECT_EQ(CompleteOccurrence(item, now), c.repeats);
    if (!c.repeats) {
        // Comparing the whole XML covers the log as well as the dates, so a refused completion may
        // leave no trace at all.
        EXPECT_EQ(item.GetXml(), before);
        return;
    }
    EXPECT_EQ(item.GetStartTime(), c.nextStartDay ? Handheld(day(c.nextStartDay)) : "0");
    EXPECT_EQ(item.GetDueTime(), c.nextDueDay ? Handheld(day(c.nextDueDay)) : "0");
    EXPECT_FALSE(item.IsChecked());
    EXPECT_EQ(CompletedOccurrences(item), 1);
    EXPECT_EQ(item.ItemValue(repeatattr::kLog), Handheld(now));
}

// In the first row the due date goes from 4 to 11 May and the start from 1 to 8, keeping three
// days between them. The second counts three days from the completion on the 6th: due on the 9th,
// start on the 6th. With no dates there is nothing to move, yet the call still returns true and
// logs.
const CheckCase kCheckCases[] = {
    {"weekly_from_due_keeps_the_distance", R"(repeat="FREQ=WEEKLY")", 1, 4, 6, true, 8, 11},
    {"from_done_counts_from_the_day_done", R"(repeat="FREQ=DAILY;INTERVAL=3" repeatFrom="done")", 1, 4, 6, true,
     6, 9},
    {"start_date_only_leads", R"(repeat="FREQ=DAILY")", 10, 0, 10, true, 11, 0},
    {"no_dates_logs_only", R"(repeat="FREQ=DAILY")", 0, 0, 10, true, 0, 0},
    {"until_reached_is_checked_as_any_other", R"(repeat="FREQ=DAILY;UNTIL=20260504")", 0, 4, 4, false, 0, 0},
    {"count_of_one_is_checked_as_any_other", R"(repeat="FREQ=DAILY;COUNT=1")", 0, 4, 4, false, 0, 0},
    {"refused_rule_is_checked_as_any_other", R"(repeat="every day")", 0, 4, 4, false, 0, 0},
    {"no_rule", "", 0, 4, 4, false, 0, 0},
    {"empty_rule", R"(repeat="")", 0, 4, 4, false, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Items, CompleteOccurrenceTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompleteOccurrence, CountGoesByTheLogUntilTheLastOccurrence) {
    const ScopedTimeZone zone("UTC");
    TestOutline outline(
        ItemXml("task", R"(repeat="FREQ=DAILY;COUNT=3")", Dates(0, LocalMidnight(2026, 5, 1))));
    COutlineItem& item = *outline.At({0});
    EXPECT_TRUE(CompleteOccurrence(item, LocalMidnight(2026, 5, 1)));
    EXPECT_TRUE(CompleteOccurrence(item, LocalMidnight(2026, 5, 2)));
    EXPECT_EQ(CompletedOccurrences(item), 2);
    EXPECT_EQ(item.GetDueTime(), Handheld(LocalMidnight(2026, 5, 3)));
    // The third and last: nothing moves, the caller checks it.
    EXPECT_FALSE(CompleteOccurrence(item, LocalMidnight(2026, 5, 3)));
    EXPECT_EQ(item.GetDueTime(), Handheld(LocalMidnight(2026, 5, 3)));
}

TEST(CompleteOccurrence, UnchecksTheSubtreeAndUndoesAsOneStep) {
    const ScopedTimeZone zone("UTC");
    const std::string child = ItemXml("child", R"(checked="yes")", ItemXml("grandchild", R"(checked="yes")"));
    TestOutline outline(ItemXml("task", R"(repeat="FREQ=WEEKLY;BYDAY=MO")",
                                Dates(0, LocalMidnight(2026, 5, 4)) + child + ItemXml("open")));
    ChangeJournal journal;
    outline.root.SetJournal(&journal);
    const std::string before = outline.root.GetXml();

    // The step has to be open before the completion, so that dates, log and check marks of the
    // whole subtree are recorded together and a single Undo restores them.
    journal.OpenStep();
    ASSERT_TRUE(CompleteOccurrence(*outline.At({0}), LocalMidnight(2026, 5, 5)));
    const std::unique_ptr<JournalStep> step = journal.CloseStep();
    EXPECT_FALSE(outline.At({0, 0})->IsChecked());
    EXPECT_FALSE(outline.At({0, 0, 0})->IsChecked());
    EXPECT_EQ(outline.At({0})->GetDueTime(), Handheld(LocalMidnight(2026, 5, 11)));
    const std::string after = outline.root.GetXml();

    step->Undo();
    EXPECT_EQ(outline.root.GetXml(), before);
    EXPECT_TRUE(outline.At({0, 0, 0})->IsChecked());
    // The log is part of the step: had it stayed after the undo, a rule with COUNT would end one
    // occurrence early.
    EXPECT_EQ(CompletedOccurrences(*outline.At({0})), 0);
    step->Redo();
    EXPECT_EQ(outline.root.GetXml(), after);
}

TEST(CompleteOccurrence, LogAndRuleSurviveASaveAndLoad) {
    const ScopedTimeZone zone("UTC");
    TestOutline outline(ItemXml("task", R"(repeat="FREQ=DAILY" repeatFrom="due" remind="15")",
                                Dates(0, LocalMidnight(2026, 5, 4))));
    ASSERT_TRUE(CompleteOccurrence(*outline.At({0}), LocalMidnight(2026, 5, 4)));
    TestOutline reloaded(outline.At({0})->GetXml());
    const COutlineItem& item = *reloaded.At({0});
    EXPECT_EQ(item.GetAttribute(repeatattr::kRule), "FREQ=DAILY");
    EXPECT_EQ(item.GetAttribute(repeatattr::kRemind), "15");
    EXPECT_EQ(CompletedOccurrences(item), 1);
    // The completion after loading must add to the log that was read, giving two entries, not
    // start a new one.
    EXPECT_TRUE(CompleteOccurrence(const_cast<COutlineItem&>(item), LocalMidnight(2026, 5, 5)));
    EXPECT_EQ(CompletedOccurrences(item), 2);
}

} // namespace
