/*
 * Moves a repeating item on to its next occurrence when it is completed, instead of leaving it
 * checked. The rule, an anchor date and the count of completions in the item's log go to
 * NextOccurrence; its answer becomes the new due or start date, the completion is logged, and the
 * item and everything below it are unchecked. The log is thus both a history and the counter that
 * the next call reads.
 */
#include "calendar/repeatitem.h"

#include "calendar/localtime.h"
#include "calendar/repeatrule.h"
#include "data/outlineitem.h"
#include "data/texthelpers.h"
#include "data/treewalk.h"

#include <memory>
#include <string>

namespace {

std::optional<std::time_t> DateOf(const COutlineItem& item, std::string_view property) {
    return HandheldToCalendar(ParseUnsigned32(item.ItemValue(property)));
}

// With repeatFrom="done" the series starts again on the day it was done, at the time of day of the due date.
std::time_t DoneAnchor(std::time_t now, std::optional<std::time_t> reference) {
    std::tm fields = LocalFields(now);
    // Without a reference date the clock fields are zero, so the series starts at midnight of that
    // day.
    const std::tm clock = reference ? LocalFields(*reference) : std::tm{};
    fields.tm_hour = clock.tm_hour;
    fields.tm_min = clock.tm_min;
    fields.tm_sec = clock.tm_sec;
    return FromLocalFields(fields);
}

void AppendToLog(COutlineItem& item, std::time_t now) {
    const std::string stamp = std::to_string(CalendarToHandheld(now));
    // The log is one property holding stamps separated by spaces, which is the form
    // CompletedOccurrences counts.
    if (xml_item* log = item.FindByName(repeatattr::kLog, /*isProperty=*/true)) {
        const std::string& before = log->GetValue();
        log->SetValue(before.empty() ? stamp : before + " " + stamp);
        return;
    }
    auto log = std::make_unique<xml_item>();
    log->SetName(repeatattr::kLog);
    log->SetValue(stamp);
    item.Add(std::move(log), /*isProperty=*/true);
}

void UncheckBelow(COutlineItem& item) {
    for (const xml_item::Ptr& child : item.Children()) {
        WalkPreOrder(static_cast<COutlineItem&>(*child), [](COutlineItem& below) {
            if (below.IsChecked()) below.SetChecked(false);
        });
    }
}

} // namespace

bool IsRepeating(const COutlineItem& item) {
    const std::optional<std::string_view> rule = item.FindAttribute(repeatattr::kRule);
    return rule && !rule->empty();
}

int CompletedOccurrences(const COutlineItem& item) {
    const xml_item* log = item.FindByName(repeatattr::kLog, /*isProperty=*/true);
    if (!log) return 0;
    int count = 0;
    bool inWord = false;
    for (const char c : log->GetValue()) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        // A stamp is counted at its first character, so repeated spaces or a trailing one add
        // nothing.
        if (!space && !inWord) ++count;
        inWord = !space;
    }
    return count;
}

bool CompleteOccurrence(COutlineItem& item, std::time_t now) {
    if (item.IsRoot() || !IsRepeating(item)) return false;
    const std::string rule(*item.FindAttribute(repeatattr::kRule));
    const std::optional<std::time_t> due = DateOf(item, "hhTargetTime");
    const std::optional<std::time_t> start = DateOf(item, "hhStartTime");
    // The date the series follows: the due date, else the start date.
    const std::optional<std::time_t> leading = due ? due : start;
    const bool fromDone = item.FindAttribute(repeatattr::kFrom).value_or("") == repeatattr::kFromDone;
    const std::time_t anchor = fromDone || !leading ? DoneAnchor(now, leading) : *leading;
    // The count is taken before this completion is logged: the first completion passes 0, the
    // second 1.
    const std::optional<std::time_t> next = NextOccurrence(rule, anchor, CompletedOccurrences(item));
    // Nothing has been changed up to here, so a series without a next date leaves the item as it
    // was and the caller gets false.
    if (!next) return false;
    AppendToLog(item, now);
    const std::string nextText = std::to_string(CalendarToHandheld(*next));
    if (due) {
        item.SetItemValue("hhTargetTime", nextText);
        if (start) {
            // The start date moves by as many days as the due date, which keeps the span between
            // them: due on the 10th and started on the 8th, a next due date of the 17th puts the
            // start on the 15th.
            const long days = LocalDaysBetween(*due, *next);
            item.SetItemValue("hhStartTime", std::to_string(CalendarToHandheld(AddLocalDays(*start, days))));
        }
    } else if (start) {
        item.SetItemValue("hhStartTime", nextText);
    }
    // The next occurrence begins undone, and so do the steps below it.
    if (item.IsChecked()) item.SetChecked(false);
    UncheckBelow(item);
    return true;
}
