/*
 * Works out when items remind and keeps the times in two structures that must change together:
 * m_queue holds the reminders still to go out, in time order, and m_states remembers an item even
 * after its reminder went out. Build fills a document's part, Follow and Update carry edits into
 * it, and TakeDue drains what is due. Both structures hold plain item pointers, so an item that
 * leaves its document must be taken out, or Next could still hand out its address.
 */
#include "calendar/reminderschedule.h"

#include "calendar/localtime.h"
#include "calendar/repeatitem.h"
#include "data/outlineitem.h"
#include "data/texthelpers.h"
#include "data/treewalk.h"

#include <string>

namespace {
constexpr int kDayStartHour = 9;
} // namespace

std::optional<std::time_t> ReminderTime(const COutlineItem& item) {
    if (item.IsRoot() || item.IsChecked() || item.IsDeleted()) return std::nullopt;
    const std::optional<std::time_t> due = HandheldToCalendar(item.Numbers().due);
    if (!due) return std::nullopt;
    std::time_t when = *due;
    if (IsLocalMidnight(when)) {
        std::tm fields = LocalFields(when);
        // Setting the hour, not adding nine hours to midnight, keeps 09:00 right on a day when the
        // clocks change.
        fields.tm_hour = kDayStartHour;
        when = FromLocalFields(fields);
    }
    // A date without a time of day and a remind attribute of 30 gives 08:30.
    return when - static_cast<std::time_t>(RemindMinutes(item)) * 60;
}

long RemindMinutes(const COutlineItem& item) {
    const std::optional<std::string_view> remind = item.FindAttribute(repeatattr::kRemind);
    const long minutes = remind ? ParseSigned32(*remind) : 0;
    return minutes > 0 ? minutes : 0;
}

// The return value tells whether the item was changed; the text is compared as stored, so an equal
// number written differently is stored anew.
bool SetRemindMinutes(COutlineItem& item, long minutes) {
    const std::optional<std::string_view> before = item.FindAttribute(repeatattr::kRemind);
    if (minutes <= 0) {
        if (!before) return false;
        item.RemoveAttribute(repeatattr::kRemind);
        return true;
    }
    const std::string text = std::to_string(minutes);
    if (before && *before == text) return false;
    item.SetAttribute(repeatattr::kRemind, text);
    return true;
}

std::vector<ReminderSchedule::Reminder> ReminderSchedule::Build(Document document, COutlineItem& root,
                                                                std::time_t notBefore,
                                                                std::optional<std::time_t> missedSince) {
    RemoveDocument(document);
    std::vector<Reminder> missed;
    for (const xml_item::Ptr& top : root.Children())
        WalkPreOrder(static_cast<COutlineItem&>(*top), [&](COutlineItem& item) {
            const std::optional<std::time_t> when = ReminderTime(item);
            if (!when) return;
            const bool ahead = *when >= notBefore;
            // A time already past is remembered unqueued, so that a later Update with the same
            // time does not bring it back.
            Place(document, item, *when, *when, ahead);
            // With missedSince 08:00 and notBefore 10:00, a reminder of 09:00 is missed, one of
            // 07:00 is dropped silently and one of 10:00 is queued.
            if (!ahead && missedSince && *when >= *missedSince) missed.push_back({*when, document, &item});
        });
    return missed;
}

// The item must have no queued entry when this is called: the state is overwritten, and with it
// the time needed to find the old entry.
void ReminderSchedule::Place(Document document, COutlineItem& item, std::time_t base, std::time_t when,
                             bool queued) {
    m_states[&item] = State{document, base, when, queued};
    if (queued) m_queue.insert({when, document, &item});
}

void ReminderSchedule::Unqueue(COutlineItem& item) {
    const auto found = m_states.find(&item);
    if (found == m_states.end()) return;
    // The queue's order includes the time, so the entry is found just by the time it was queued
    // with, which after a snooze is not base.
    if (found->second.queued) m_queue.erase({found->second.when, found->second.document, &item});
    m_states.erase(found);
}

void ReminderSchedule::Update(Document document, COutlineItem& item, std::time_t now) {
    const std::optional<std::time_t> when = ReminderTime(item);
    const auto found = m_states.find(&item);
    // Comparing with base, not when, keeps a snooze: an item due at 10:00 and snoozed to 10:15
    // stays at 10:15 when only its title changes.
    if (found != m_states.end() && when && found->second.base == *when) return;
    Unqueue(item);
    if (when) Place(document, item, *when, *when, /*queued=*/*when > now);
}

void ReminderSchedule::Forget(COutlineItem& item) {
    Unqueue(item);
}

void ReminderSchedule::Follow(Document document, const Step& step, std::time_t now) {
    // Values first: an item changed and then taken out with its subtree in the same step goes with the subtree.
    for (COutlineItem* item : step.values)
        Update(document, *item, now);
    for (COutlineItem* top : step.entered)
        WalkPreOrder(*top, [&](COutlineItem& item) { Update(document, item, now); });
    for (COutlineItem* top : step.left)
        WalkPreOrder(*top, [&](COutlineItem& item) { Forget(item); });
}

void ReminderSchedule::RemoveDocument(Document document) {
    for (auto it = m_states.begin(); it != m_states.end();) {
        if (it->second.document != document) {
            ++it;
            continue;
        }
        // The queue entry is erased first, while the state that holds its time still exists.
        if (it->second.queued) m_queue.erase({it->second.when, document, const_cast<COutlineItem*>(it->first)});
        it = m_states.erase(it);
    }
}

void ReminderSchedule::RemindAt(Document document, COutlineItem& item, std::time_t when) {
    const auto found = m_states.find(&item);
    // The item's own time is kept as base, so that the next Update sees no change and leaves the
    // snooze alone.
    const std::time_t base = found != m_states.end() ? found->second.base : when;
    Unqueue(item);
    Place(document, item, base, when, /*queued=*/true);
}

std::optional<ReminderSchedule::Reminder> ReminderSchedule::Next() const {
    if (m_queue.empty()) return std::nullopt;
    return *m_queue.begin();
}

std::vector<ReminderSchedule::Reminder> ReminderSchedule::TakeDue(std::time_t now) {
    std::vector<Reminder> due;
    while (!m_queue.empty() && m_queue.begin()->when <= now) {
        const Reminder first = *m_queue.begin();
        m_queue.erase(m_queue.begin());
        // The state stays, so that an edit that leaves the time as it was does not remind again.
        m_states[first.item].queued = false;
        due.push_back(first);
    }
    return due;
}
