/*
 * Checks the date arithmetic of repeat rules apart from outline items: given a rule, the date of
 * the current occurrence and the number already done, NextOccurrence yields the following date or
 * nothing when the series ends or the rule is refused. Cases are written as wall clock times and
 * turned into moments under the zone of each case, so hours are compared as a local clock shows
 * them. The last test covers the messages for refused rules.
 */
#include "calendar/repeatrule.h"
#include "testsupport/timezone.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

namespace {

using testsupport::ScopedTimeZone;

// Month and day count from 1; a case that gives no time means midnight.
struct Wall {
    int year, month, day, hour = 0, minute = 0;
};

// Uses the process's time zone at the moment of the call, so it has to run while the intended
// ScopedTimeZone is alive.
std::time_t At(const Wall& wall) {
    std::tm fields{};
    fields.tm_year = wall.year - 1900;
    fields.tm_mon = wall.month - 1;
    fields.tm_mday = wall.day;
    fields.tm_hour = wall.hour;
    fields.tm_min = wall.minute;
    // Lets mktime decide whether daylight saving applies on that date; a fixed 0 would shift
    // summer times by an hour.
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

struct NextCase {
    const char* name;
    const char* zone;
    const char* rule;
    Wall anchor;
    // Occurrences completed before the one at anchor, which is itself not counted: with COUNT=3
    // and 2 done, the anchor is the third and nothing follows.
    int done;
    // Kept as wall time because the table is built before the zone of any case is set.
    std::optional<Wall> expected;
};

class NextOccurrenceTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextOccurrenceTest, FollowsTheRuleOnTheLocalClock) {
    const NextCase& c = GetParam();
    const ScopedTimeZone zone(c.zone);
    const std::optional<std::time_t> next = NextOccurrence(c.rule, At(c.anchor), c.done);
    if (!c.expected) {
        EXPECT_FALSE(next.has_value()) << "got " << (next ? std::ctime(&*next) : "");
        return;
    }
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, At(*c.expected)) << std::ctime(&*next);
}

// The anchor need not match the rule: Saturday 31 January leads to Monday 2 February. UNTIL in UTC
// is compared as a moment: 20:00Z on 4 May is 23:00 in Helsinki, so 09:00 on the 5th is too late.
// Across a clock change the local hour holds and the elapsed time gives way: the week from 23 to
// 30 March lasts 167 hours, the day from 31 October to 1 November 25.
const NextCase kNextCases[] = {
    {"weekly_monday_from_a_saturday", "UTC", "FREQ=WEEKLY;BYDAY=MO", {2026, 1, 31}, 0, Wall{2026, 2, 2}},
    {"weekly_monday_from_a_monday", "UTC", "FREQ=WEEKLY;BYDAY=MO", {2026, 2, 2, 9, 30}, 0, Wall{2026, 2, 9, 9, 30}},
    {"every_third_day", "UTC", "FREQ=DAILY;INTERVAL=3", {2026, 2, 27}, 0, Wall{2026, 3, 2}},
    {"third_tuesday", "UTC", "FREQ=MONTHLY;BYDAY=3TU", {2026, 2, 17}, 0, Wall{2026, 3, 17}},
    {"fifteenth_of_month", "UTC", "FREQ=MONTHLY;BYMONTHDAY=15", {2026, 12, 15}, 0, Wall{2027, 1, 15}},
    // A month end: the 31st skips the months that have none, the last day (-1) does not.
    {"month_end_31_skips_february", "UTC", "FREQ=MONTHLY", {2026, 1, 31}, 0, Wall{2026, 3, 31}},
    {"last_day_of_month", "UTC", "FREQ=MONTHLY;BYMONTHDAY=-1", {2026, 1, 31}, 0, Wall{2026, 2, 28}},
    {"last_day_of_month_leap_year", "UTC", "FREQ=MONTHLY;BYMONTHDAY=-1", {2028, 1, 31}, 0, Wall{2028, 2, 29}},
    {"leap_day_yearly_waits_four_years", "UTC", "FREQ=YEARLY", {2024, 2, 29}, 0, Wall{2028, 2, 29}},
    {"leap_day_monthly", "UTC", "FREQ=MONTHLY;BYMONTHDAY=29", {2027, 1, 29}, 0, Wall{2027, 3, 29}},
    // COUNT counts the occurrences done; the last one has no successor.
    {"count_with_one_left", "UTC", "FREQ=DAILY;COUNT=3", {2026, 5, 2}, 1, Wall{2026, 5, 3}},
    {"count_reached", "UTC", "FREQ=DAILY;COUNT=3", {2026, 5, 3}, 2, std::nullopt},
    {"count_of_one", "UTC", "FREQ=WEEKLY;COUNT=1", {2026, 5, 3}, 0, std::nullopt},
    {"until_a_date_includes_that_day", "UTC", "FREQ=DAILY;UNTIL=20260504", {2026, 5, 3, 18}, 0,
     Wall{2026, 5, 4, 18}},
    {"until_passed", "UTC", "FREQ=DAILY;UNTIL=20260504", {2026, 5, 4}, 0, std::nullopt},
    {"until_utc_time", "Europe/Helsinki", "FREQ=DAILY;UNTIL=20260504T200000Z", {2026, 5, 4, 9}, 0,
     std::nullopt},
    {"until_utc_time_after", "Europe/Helsinki", "FREQ=DAILY;UNTIL=20260505T200000Z", {2026, 5, 4, 9}, 0,
     Wall{2026, 5, 5, 9}},
    // Daylight saving starts on 29 March in Helsinki: a midnight date stays at midnight.
    {"weekly_across_spring_forward", "Europe/Helsinki", "FREQ=WEEKLY", {2026, 3, 23}, 0, Wall{2026, 3, 30}},
    {"daily_across_fall_back", "America/New_York", "FREQ=DAILY", {2026, 10, 31, 9}, 0, Wall{2026, 11, 1, 9}},
    {"never_matching_rule_ends", "UTC", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", {2026, 1, 1}, 0, std::nullopt},
    {"refused_rule", "UTC", "FREQ=SOMETIMES", {2026, 1, 1}, 0, std::nullopt},
};

// GoogleTest accepts only unique names of letters, digits and underscores here, which the name of
// each case has to respect.
INSTANTIATE_TEST_SUITE_P(Rules, NextOccurrenceTest, ::testing::ValuesIn(kNextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NextOccurrence, ZoneOfTheMachineChangedBetweenTwoOccurrences) {
    std::time_t due = 0;
    {
        const ScopedTimeZone helsinki("Europe/Helsinki");
        due = At({2026, 6, 1});
    }
    // The item's due date is a moment; after the move the series goes on from that moment on the new clock.
    const ScopedTimeZone newYork("America/New_York");
    const std::optional<std::time_t> next = NextOccurrence("FREQ=DAILY", due, 0);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next - due, 24 * 3600);
    // Midnight of 1 June in Helsinki is 21:00 UTC on 31 May, or 17:00 in New York, so the next day
    // falls on 1 June at 17:00.
    EXPECT_EQ(*next, At({2026, 6, 1, 17}));
}

TEST(RepeatRuleProblem, AcceptsRulesAndSaysWhyOthersAreRefused) {
    for (const char* rule : {"FREQ=WEEKLY;BYDAY=MO", "FREQ=MONTHLY;BYDAY=3TU", "FREQ=DAILY;INTERVAL=3;COUNT=4",
                             "FREQ=YEARLY;UNTIL=20300101T000000Z"})
        EXPECT_FALSE(RepeatRuleProblem(rule).has_value()) << rule;
    // These fail in different ways: no FREQ part, an unknown frequency, a count that is no number,
    // an interval of zero and an unknown part. Each must give a text, since an empty one would
    // tell the user nothing.
    for (const char* rule : {"", "weekly", "FREQ=SOMETIMES", "FREQ=DAILY;COUNT=x", "FREQ=DAILY;INTERVAL=0",
                             "FREQ=DAILY;FOO=1"}) {
        const std::optional<std::string> problem = RepeatRuleProblem(rule);
        ASSERT_TRUE(problem.has_value()) << rule;
        EXPECT_FALSE(problem->empty()) << rule;
    }
}

} // namespace
