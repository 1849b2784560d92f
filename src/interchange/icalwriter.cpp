/*
 * Writes the items below a root as one iCalendar text of VTODO entries, leaving out those that are
 * neither dated, repeating nor imported from a calendar. WriteIcal makes the calendar's frame,
 * cuts it before its end line and walks the outline parents first, so that a parent's UID is known
 * when its children are written. Entries stand side by side in the text; nesting survives as
 * RELATED-TO, naming the nearest written ancestor. MakeTodo fills an entry from the item's own
 * fields and then adds back what an import had kept.
 */
#include "interchange/icalwriter.h"

#include "calendar/itemidentity.h"
#include "calendar/repeatitem.h"
#include "calendar/repeatrule.h"
#include "data/dates.h"
#include "data/texthelpers.h"
#include "data/treewalk.h"
#include "interchange/icaldialect.h"

#include <libical/ical.h>

#include <memory>
#include <vector>

namespace {

// Frees a whole component with everything added to it. Properties and sub-components belong to the
// component once added, so only the outermost one needs this owner.
struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// libical makes the property from its value alone, so the name has to be set afterwards.
icalproperty* XProperty(const char* name, const char* value) {
    icalproperty* property = icalproperty_new_x(value);
    icalproperty_set_x_name(property, name);
    return property;
}

icaltimetype UtcTime(std::time_t calendar) {
    return icaltime_from_timet_with_zone(calendar, /*is_date=*/0, icaltimezone_get_utc_timezone());
}

// The subtraction is done in signed 64 bits, so a handheld time smaller than the offset becomes a
// negative calendar time instead of wrapping.
icaltimetype UtcOfHandheld(std::uint32_t handheld) {
    return UtcTime(static_cast<std::time_t>(static_cast<std::int64_t>(handheld) - kHandheldOffset));
}

// The text libical writes.
std::string Written(icalcomponent* component) {
    // The buffer of this call belongs to the caller, so it is copied and then freed.
    char* text = icalcomponent_as_ical_string_r(component);
    std::string written(text);
    icalmemory_free_buffer(text);
    return written;
}

bool HasKeptUid(const COutlineItem& item) {
    return item.FindAttribute(std::string(icaldialect::kKeptPrefix) + "UID").has_value();
}

// Dated items, repeating ones, and those that came from a calendar.
bool IsCalendarItem(const COutlineItem& item) {
    // Tested first, so a deleted item stays out even when it has a kept UID. Its children are
    // still judged on their own.
    if (item.IsDeleted()) return false;
    if (HasKeptUid(item)) return true;
    const ItemNumbers& numbers = item.Numbers();
    return numbers.start != 0 || numbers.due != 0 || IsRepeating(item);
}

// The finish time wins, then the last stamp in the repeat log, then the creation time: a log of
// "100 200 300" gives 300. The result can be 0, and AddTimes then writes no COMPLETED.
std::uint32_t CompletionTime(const COutlineItem& item) {
    if (const std::uint32_t finish = item.Numbers().finish) return finish;
    const std::string_view log = item.ItemValue(repeatattr::kLog);
    if (const std::size_t space = log.find_last_of(' '); space != std::string_view::npos)
        return ParseUnsigned32(log.substr(space + 1));
    if (!log.empty()) return ParseUnsigned32(log);
    return item.Numbers().create;
}

// Writes the form RemindMinutes in the reader recognises: a display alarm with the item's title
// and a trigger before the end. For 15 minutes the duration is -900 seconds. Expects minutes above
// zero, which MakeTodo checks.
void AddAlarm(icalcomponent* todo, const COutlineItem& item, long minutes) {
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm, icalproperty_new_description(item.GetTitle().c_str()));
    icaltriggertype trigger{};
    // A null time marks the trigger as relative, so the duration is what counts.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(static_cast<int>(-minutes * 60));
    icalproperty* property = icalproperty_new_trigger(trigger);
    // Without this parameter the trigger would count from the start, and the reader would keep the
    // alarm as foreign text instead of making it a reminder.
    icalproperty_add_parameter(property, icalparameter_new_related(ICAL_RELATED_END));
    icalcomponent_add_property(alarm, property);
    icalcomponent_add_component(todo, alarm);
}

// What an import kept of another program's entry goes back as it came.
void AddKept(icalcomponent* todo, const COutlineItem& item) {
    for (const AttributeList::Entry& attribute : item.Attributes()) {
        const std::string_view name(attribute.name);
        // The UID is written first, from UidOf.
        if (name.substr(0, icaldialect::kKeptPrefix.size()) != icaldialect::kKeptPrefix ||
            name.substr(icaldialect::kKeptPrefix.size()) == "UID")
            continue;
        const std::string text(attribute.value);
        // A kept sub-component is a whole BEGIN to END block, while a kept property is one content
        // line; each needs its own libical parser. Text that parser returns null for adds nothing.
        if (text.rfind("BEGIN:", 0) == 0) {
            if (icalcomponent* kept = icalcomponent_new_from_string(text.c_str()))
                icalcomponent_add_component(todo, kept);
        } else if (icalproperty* kept = icalproperty_new_from_string(text.c_str())) {
            icalcomponent_add_property(todo, kept);
        }
    }
}

// A time of 0 means unset and writes no property. An unchecked item gets neither STATUS nor
// COMPLETED.
void AddTimes(icalcomponent* todo, const COutlineItem& item) {
    const ItemNumbers& numbers = item.Numbers();
    if (numbers.start) icalcomponent_add_property(todo, icalproperty_new_dtstart(UtcOfHandheld(numbers.start)));
    if (numbers.due) icalcomponent_add_property(todo, icalproperty_new_due(UtcOfHandheld(numbers.due)));
    if (item.IsChecked()) {
        icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_COMPLETED));
        if (const std::uint32_t done = CompletionTime(item))
            icalcomponent_add_property(todo, icalproperty_new_completed(UtcOfHandheld(done)));
    }
}

void AddRepeat(icalcomponent* todo, const COutlineItem& item) {
    if (!IsRepeating(item)) return;
    const std::string rule = item.GetAttribute(repeatattr::kRule);
    // A result here means the rule is not usable: the entry then goes out without RRULE and
    // without the repeat-from property, which says nothing without a rule.
    if (RepeatRuleProblem(rule)) return;
    icalcomponent_add_property(todo, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
    if (item.GetAttribute(repeatattr::kFrom) == repeatattr::kFromDone)
        icalcomponent_add_property(todo, XProperty(icaldialect::kRepeatFromProperty, "done"));
}

void AddNumbers(icalcomponent* todo, const COutlineItem& item) {
    const ItemNumbers& numbers = item.Numbers();
    // Spreads 1 to 5 over iCalendar's 1 to 9 as 1, 3, 5, 7, 9. The reader's (value + 1) / 2 turns
    // these back into the same numbers; other priorities are not written.
    if (numbers.priority >= 1 && numbers.priority <= 5)
        icalcomponent_add_property(todo, icalproperty_new_priority(static_cast<int>(numbers.priority * 2 - 1)));
    // Held to 0 to 100, the range of PERCENT-COMPLETE, which is written even when it is 0.
    const long progress = numbers.progress < 0 ? 0 : (numbers.progress > 100 ? 100 : numbers.progress);
    icalcomponent_add_property(todo, icalproperty_new_percentcomplete(static_cast<int>(progress)));
}

void AddCategories(icalcomponent* todo, const COutlineItem& item, const CTagVocabulary* tags) {
    if (!tags) return;
    std::vector<std::string> ids;
    item.GetTagIDs(ids);
    for (const std::string& id : ids) {
        const std::string& name = tags->GetTagName(id);
        // An id the vocabulary has no name for is left out, since its bare id would mean nothing
        // to another program.
        if (!name.empty()) icalcomponent_add_property(todo, icalproperty_new_categories(name.c_str()));
    }
}

Component MakeTodo(const COutlineItem& item, const std::string& uid, const std::string& parentUid,
                   const IcalExportOptions& options) {
    Component todo(icalcomponent_new(ICAL_VTODO_COMPONENT));
    icalcomponent* c = todo.get();
    icalcomponent_add_property(c, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(UtcTime(options.stamp)));
    icalcomponent_add_property(c, icalproperty_new_summary(item.GetTitle().c_str()));
    if (const std::string note = item.GetNote(); !note.empty())
        icalcomponent_add_property(c, icalproperty_new_description(note.c_str()));
    AddTimes(c, item);
    AddNumbers(c, item);
    AddCategories(c, item, options.tags);
    AddRepeat(c, item);
    if (!parentUid.empty()) icalcomponent_add_property(c, icalproperty_new_relatedto(parentUid.c_str()));
    // The alarm counts back from the due time, so without one there is nothing to hang it on. The
    // reader makes a reminder under the same condition.
    if (const long minutes = ParseSigned32(item.ItemValue(repeatattr::kRemind)); minutes > 0 && item.Numbers().due)
        AddAlarm(c, item, minutes);
    AddKept(c, item);
    return todo;
}

std::string UidOf(const COutlineItem& item, CalendarUids& uids) {
    // Asked for each item below the root in walk order, also for those not written and those whose
    // kept UID replaces the answer.
    std::string uid = uids.Next(item);
    if (HasKeptUid(item)) {
        // The kept property's value: what the other program named it.
        const std::string kept = item.GetAttribute(std::string(icaldialect::kKeptPrefix) + "UID");
        // The kept text is the whole line, such as "UID:abc", so it is parsed to get "abc" alone.
        // The value lives inside the property and must be copied before the property is freed.
        if (icalproperty* property = icalproperty_new_from_string(kept.c_str())) {
            uid = icalproperty_get_uid(property);
            icalproperty_free(property);
        }
    }
    return uid;
}

} // namespace

void WriteIcal(const COutlineItem& root, const IcalExportOptions& options, TextSink& out) {
    // Lets libical report a text it cannot parse through a null result, which AddKept and UidOf
    // test for, instead of aborting the program.
    icalerror_set_errors_are_fatal(0);
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Tarvo//Tarvo outline//EN"));
    if (!options.title.empty())
        icalcomponent_add_property(calendar.get(), XProperty("X-WR-CALNAME", options.title.c_str()));
    // The calendar's own lines, then each entry as it is made (an outline of any size in bounded memory), then the
    // calendar's end.
    const std::string shell = Written(calendar.get());
    // Searched from the back because the calendar's title, written earlier, could contain the same
    // words.
    const std::size_t end = shell.rfind("END:VCALENDAR");
    out += std::string_view(shell).substr(0, end);
    CalendarUids uids(root);
    // The UID each level's entries are related to: the nearest ancestor that is written.
    std::vector<std::string> relatedAt{std::string()};
    WalkTree(root, [&](const COutlineItem& item, std::size_t depth) {
        // The root is no entry. Its slot stays empty, so top entries get no RELATED-TO.
        if (depth == 0) return;
        // Drops what an earlier, deeper branch left behind. This must come before the reference
        // below is taken, as resizing can move the strings.
        relatedAt.resize(depth + 1);
        const std::string& parentUid = relatedAt[depth - 1];
        const std::string uid = UidOf(item, uids);
        if (!IsCalendarItem(item)) {
            // An item left out hands its parent's UID down: with A written, B below it not, and C
            // below B written, C is related to A.
            relatedAt[depth] = parentUid;
            return;
        }
        relatedAt[depth] = uid;
        out += Written(MakeTodo(item, uid, parentUid, options).get());
    }, treewalk::NoVisit{});
    out += std::string_view(shell).substr(end);
}
