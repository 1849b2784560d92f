/*
 * Follows reminders from the due date of an item to the queue that hands them out. ReminderTime
 * works out the moment for one item; ReminderSchedule collects such moments for one or more
 * documents, with Next showing the earliest and TakeDue removing those that have come. Build fills
 * in a document, after which Update handles one edited item and Follow a whole journal step. The
 * current time is passed in as an argument, so no test waits for the clock, and the time zone is
 * fixed before a local midnight is worked out.
 */
#include "calendar/localtime.h"
#include "calendar/reminderschedule.h"
#include "data/changejournal.h"
#include "testsupport/testoutline.h"
#include "testsupport/timezone.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ItemXml;
using testsupport::LocalMidnight;
using testsupport::ScopedTimeZone;
using testsupport::TestOutline;

// An item holds its due time as a converted number, so the calendar value goes through
// CalendarToHandheld first, as it does where a test sets hhTargetTime directly.
std::string Due(std::time_t when) {
    return "<hhTargetTime>" + std::to_string(CalendarToHandheld(when)) + "</hhTargetTime>";
}

struct TimeCase {
    const char* name;
    const char* attributes;
    int hour, minute; // of the due time on 4 May 2026; -1 for no due date
    // Minutes after local midnight, or empty where there must be no reminder: 14:30 less 45
    // minutes is 13 * 60 + 45 = 825.
    std::optional<int> expectedMinuteOfDay;
};

class ReminderTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ReminderTimeTest, DueTimeOrNineOClockLessTheRemindMinutes) {
    const TimeCase& c = GetParam();
    // Must be set before the local midnight is worked out. Helsinki is not on UTC, so a mix-up of
    // local and UTC time would shift the result, and it has no clock change on 4 May, so adding
    // hours to midnight is right.
    const ScopedTimeZone zone("Europe/Helsinki");
    const std::time_t day = LocalMidnight(2026, 5, 4);
    TestOutline outline(ItemXml("t", c.attributes, c.hour < 0 ? "" : Due(day + c.hour * 3600 + c.minute * 60)));
    const std::optional<std::time_t> when = ReminderTime(*outline.At({0}));
    if (!c.expectedMinuteOfDay) {
        EXPECT_FALSE(when.has_value());
        return;
    }
    ASSERT_TRUE(when.has_value());
    EXPECT_EQ((*when - day) / 60, *c.expectedMinuteOfDay);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ReminderTimeTest,
    ::testing::Values(TimeCase{"at_the_due_time", "", 14, 30, 14 * 60 + 30},
                      TimeCase{"a_date_without_time_at_nine", "", 0, 0, 9 * 60},
                      TimeCase{"earlier_by_remind", R"(remind="45")", 14, 30, 13 * 60 + 45},
                      TimeCase{"remind_on_a_date", R"(remind="60")", 0, 0, 8 * 60},
                      TimeCase{"remind_not_a_number", R"(remind="soon")", 10, 0, 10 * 60},
                      TimeCase{"checked_never", R"(checked="yes")", 10, 0, std::nullopt},
                      TimeCase{"deleted_never", R"(deleted="1")", 10, 0, std::nullopt},
                      TimeCase{"no_due_date", "", -1, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class Schedule : public ::testing::Test {
protected:
    // Members are initialised in the order they stand and build on each other: the zone for day,
    // day for the outline, the outline for the two references. Keep that order.
    ScopedTimeZone zone{"UTC"};
    std::time_t day = LocalMidnight(2026, 5, 4);
    TestOutline outline{ItemXml("early", "", Due(day + 8 * 3600)) + ItemXml("late", "", Due(day + 18 * 3600)) +
                        ItemXml("undated") + ItemXml("yesterday", "", Due(day - 6 * 3600))};
    ReminderSchedule schedule;
    // The schedule gets a document as a bare const void*, so the address serves as a key that
    // tells documents apart.
    const void* doc = &outline;
    COutlineItem& early = *outline.At({0});
    COutlineItem& late = *outline.At({1});
};

TEST_F(Schedule, BuildKeepsWhatLiesAheadAndReturnsWhatWasMissedSinceTheLastRun) {
    // Now is 9:00 and the last run was at 23:00 the evening before. The item early at 8:00 falls
    // between them and is missed, yesterday at 18:00 lies before the last run and is not, and late
    // at 18:00 is still ahead.
    const auto missed = schedule.Build(doc, outline.root, day + 9 * 3600, day - 3600);
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].item, &early);
    EXPECT_EQ(schedule.Size(), 1u);
    EXPECT_EQ(schedule.Next()->item, &late);
    // Without a last run nothing counts as missed.
    EXPECT_TRUE(schedule.Build(doc, outline.root, day + 9 * 3600).empty());
    EXPECT_EQ(schedule.Size(), 1u) << "a second build replaces the document's reminders";
}

TEST_F(Schedule, TakeDueHandsOutInTimeOrderOnce) {
    schedule.Build(doc, outline.root, day);
    EXPECT_EQ(schedule.Next()->item, &early);
    EXPECT_TRUE(schedule.TakeDue(day + 7 * 3600).empty());
    const auto due = schedule.TakeDue(day + 20 * 3600);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].item, &early);
    EXPECT_EQ(due[1].item, &late);
    EXPECT_FALSE(schedule.Next().has_value());
    // An edit that leaves the time as it was does not send it again.
    early.SetTitle("renamed");
    schedule.Update(doc, early, day + 20 * 3600);
    EXPECT_FALSE(schedule.Next().has_value());
}

TEST_F(Schedule, UpdatesFollowTheDueDateCheckingAndSnooze) {
    schedule.Build(doc, outline.root, day);
    // The new time is 1:00, ahead of early at 8:00, so the update must also change the order of
    // the queue.
    late.SetItemValue("hhTargetTime", std::to_string(CalendarToHandheld(day + 3600)));
    schedule.Update(doc, late, day);
    EXPECT_EQ(schedule.Next()->item, &late);
    EXPECT_EQ(schedule.Next()->when, day + 3600);

    late.SetChecked(true);
    schedule.Update(doc, late, day);
    EXPECT_EQ(schedule.Next()->item, &early);
    EXPECT_EQ(schedule.Size(), 1u);

    // A due time moved into the past does not remind.
    early.SetItemValue("hhTargetTime", std::to_string(CalendarToHandheld(day - 60)));
    schedule.Update(doc, early, day);
    EXPECT_FALSE(schedule.Next().has_value());

    // The snooze stands in for the item's own due time, which is already past here, and it
    // outlasts an Update until Forget takes it out.
    schedule.RemindAt(doc, early, day + 600);
    EXPECT_EQ(schedule.Next()->when, day + 600);
    early.SetTitle("still snoozed");
    schedule.Update(doc, early, day);
    EXPECT_EQ(schedule.Next()->when, day + 600) << "an unrelated edit keeps the snooze";

    schedule.Forget(early);
    EXPECT_FALSE(schedule.Next().has_value());
}

// What a recorded step touched, followed as the keeper follows each step, undo and redo.
void FollowStep(ReminderSchedule& schedule, const void* doc, const JournalStep& step, std::time_t now) {
    const JournalStep::Touched touched = step.TouchedObjects();
    // The static_cast checks nothing, so each touched object must really be a COutlineItem.
    const auto items = [](const std::vector<xml_item*>& objects) {
        std::vector<COutlineItem*> converted;
        for (xml_item* object : objects)
            converted.push_back(static_cast<COutlineItem*>(object));
        return converted;
    };
    const std::vector<COutlineItem*> values = items(touched.values);
    const std::vector<COutlineItem*> entered = items(touched.placedIn);
    const std::vector<COutlineItem*> left = items(touched.takenOut);
    schedule.Follow(doc, {values, entered, left}, now);
}

TEST_F(Schedule, FollowsSubtreesThatComeAndGoThroughStepsUndoAndRedo) {
    ChangeJournal journal;
    outline.root.SetJournal(&journal);
    // Only early and late lie ahead at midnight, which gives the 2 that the later counts build on.
    schedule.Build(doc, outline.root, day);
    ASSERT_EQ(schedule.Size(), 2u);
    const auto dueAt = [this](COutlineItem& item, int hour) {
        item.SetItemValue("hhTargetTime", std::to_string(CalendarToHandheld(day + hour * 3600)));
    };

    // A pasted branch: it and its dated child come in, its undo takes both out, its redo brings them back.
    journal.OpenStep();
    // The references branch and leaf are used again after undo, redo and the cut, so the step has
    // to bring back the same objects and not copies: the schedule finds items by address.
    COutlineItem& branch = *outline.root.AddChild("0");
    dueAt(branch, 2);
    COutlineItem& leaf = *branch.AddChild("0");
    dueAt(leaf, 3);
    const std::unique_ptr<JournalStep> paste = journal.CloseStep();
    FollowStep(schedule, doc, *paste, day);
    EXPECT_EQ(schedule.Size(), 4u);
    EXPECT_EQ(schedule.Next()->item, &branch);
    paste->Undo();
    FollowStep(schedule, doc, *paste, day);
    EXPECT_EQ(schedule.Size(), 2u);
    EXPECT_FALSE(schedule.Holds(doc, &leaf));
    paste->Redo();
    FollowStep(schedule, doc, *paste, day);
    EXPECT_EQ(schedule.Size(), 4u);

    // One step retimes the leaf, then cuts its branch: nothing of the branch stays; undone, the leaf comes back
    // at the time it had.
    journal.OpenStep();
    dueAt(leaf, 4);
    outline.root.RemoveAt(outline.root.IndexOf(&branch, /*isProperty=*/false), /*isProperty=*/false, /*destroy=*/true);
    const std::unique_ptr<JournalStep> cut = journal.CloseStep();
    FollowStep(schedule, doc, *cut, day);
    EXPECT_EQ(schedule.Size(), 2u);
    EXPECT_FALSE(schedule.Holds(doc, &leaf));
    // Undo takes back both changes of the step, so the leaf is due at 3:00 again and the count
    // returns to 2 + 2 = 4.
    cut->Undo();
    FollowStep(schedule, doc, *cut, day);
    EXPECT_EQ(schedule.Size(), 4u);
    EXPECT_TRUE(schedule.Holds(doc, &leaf));

    // A move under another item (out of one list of children, into another) keeps the moved item's reminder.
    journal.OpenStep();
    // With destroy false the item is handed over in moved and then put under leaf. It is both
    // taken out and placed in within one step, so Follow must not let the removal win.
    xml_item::Ptr moved = outline.root.RemoveAt(outline.root.IndexOf(&late, false), false, /*destroy=*/false);
    leaf.Add(std::move(moved), /*isProperty=*/false);
    const std::unique_ptr<JournalStep> move = journal.CloseStep();
    FollowStep(schedule, doc, *move, day);
    EXPECT_EQ(schedule.Size(), 4u);
    EXPECT_TRUE(schedule.Holds(doc, &late));
    // The journal is a local and is destroyed before the fixture's outline, so the tree must let
    // go of it first.
    outline.root.SetJournal(nullptr);
}

TEST_F(Schedule, DocumentsShareOneQueueAndLeaveIt) {
    // Due at 1:00, ahead of early at 8:00, so Next must come from the second document. Removing
    // that document leaves the two reminders of the first.
    TestOutline other(ItemXml("other", "", Due(day + 3600)));
    schedule.Build(doc, outline.root, day);
    schedule.Build(&other, other.root, day);
    EXPECT_EQ(schedule.Next()->document, &other);
    schedule.RemoveDocument(&other);
    EXPECT_EQ(schedule.Next()->item, &early);
    EXPECT_EQ(schedule.Size(), 2u);
}

} // namespace
