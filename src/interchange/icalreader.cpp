#include "interchange/icalreader.h"

#include "calendar/localtime.h"
#include "calendar/repeatitem.h"
#include "data/texthelpers.h"
#include "interchange/icaldialect.h"
#include "interchange/importerror.h"
#include "interchange/storabletext.h"

#include <libical/ical.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;
struct ParserFree {
    void operator()(icalparser* parser) const { icalparser_free(parser); }
};

// Hands libical the text one line at a time and remembers where each line starts, so that a logical (unfolded)
// line can be named by the line it starts on.
class LineFeed {
public:
    explicit LineFeed(std::string_view text) : m_text(text) {}

    static char* Next(char* buffer, std::size_t size, void* self) {
        return static_cast<LineFeed*>(self)->NextLine(buffer, size);
    }
    // Lines handed out so far.
    [[nodiscard]] std::size_t Delivered() const { return m_starts.size(); }
    [[nodiscard]] std::size_t OffsetOfLine(std::size_t line) const {
        return line >= 1 && line <= m_starts.size() ? m_starts[line - 1] : m_text.size();
    }

private:
    char* NextLine(char* buffer, std::size_t size) {
        if (m_at >= m_text.size() || size < 2) return nullptr;
        if (m_inLine == 0) m_starts.push_back(m_at);
        const std::size_t end = m_text.find('\n', m_at);
        const std::size_t lineEnd = end == std::string_view::npos ? m_text.size() : end + 1;
        const std::size_t count = std::min(lineEnd - m_at, size - 1);
        std::memcpy(buffer, m_text.data() + m_at, count);
        buffer[count] = '\0';
        m_at += count;
        // A line longer than the buffer comes in several pieces: it still counts once.
        m_inLine = m_at < lineEnd ? 1 : 0;
        return buffer;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_inLine = 0;
    std::vector<std::size_t> m_starts;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Whether a content line ends at the colon that starts its value (one outside a quoted parameter value).
bool HasEmptyValue(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i + 1 == line.size();
    }
    return false;
}

// Reads the logical lines with libical, refusing the first it cannot make a property of, and a BEGIN and END
// that do not pair up.
Component ParseCalendar(std::string_view text) {
    icalerror_set_errors_are_fatal(0);
    LineFeed feed(text);
    const std::unique_ptr<icalparser, ParserFree> parser(icalparser_new());
    std::vector<std::pair<std::string, std::size_t>> open; // component names and the lines they begin on
    std::size_t lastEnd = 0;
    Component calendar;
    const auto refuse = [&](std::size_t line, const std::string& reason) {
        throw ImportError(text, feed.OffsetOfLine(line), reason);
    };
    icalparser_set_gen_data(parser.get(), &feed);
    while (char* raw = icalparser_get_line(parser.get(), LineFeed::Next)) {
        const std::string line(raw);
        icalmemory_free_buffer(raw);
        // libical has read one line ahead to see that this one is not folded further, except at the end.
        const std::size_t first = lastEnd + 1;
        const std::size_t peeked = feed.Delivered() > 0 ? feed.Delivered() - 1 : 0;
        if (line.empty()) {
            lastEnd = std::max(lastEnd, peeked);
            continue;
        }
        lastEnd = std::max(first, peeked);
        if (StartsWith(line, "BEGIN:")) {
            if (calendar) refuse(first, "text after the end of the calendar");
            open.emplace_back(line.substr(6), first);
        } else if (StartsWith(line, "END:")) {
            if (open.empty() || open.back().first != line.substr(4))
                refuse(first, open.empty() ? "END:" + line.substr(4) + " without its BEGIN"
                                           : line + " where END:" + open.back().first + " belongs");
            open.pop_back();
        } else {
            if (open.empty()) refuse(first, "a line outside of BEGIN:VCALENDAR and END:VCALENDAR");
            // An empty value ("SUMMARY:", as an untitled item is written) is one libical cannot make a property
            // of, yet a valid one: the property is left out.
            if (!HasEmptyValue(line)) {
                icalerror_clear_errno();
                icalproperty* property = icalproperty_new_from_string(line.c_str());
                if (!property) refuse(first, "not an iCalendar property: " + line.substr(0, 60));
                icalproperty_free(property);
            }
        }
        if (icalcomponent* done = icalparser_add_line(parser.get(), const_cast<char*>(line.c_str()))) {
            if (calendar) icalcomponent_free(done);
            else calendar.reset(done);
        }
    }
    if (!open.empty()) refuse(open.back().second, "BEGIN:" + open.back().first + " without its END");
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        throw ImportError(text, 0, "not an iCalendar file: no BEGIN:VCALENDAR");
    return calendar;
}

std::string HandheldText(const icaltimetype& time) {
    std::time_t calendar = 0;
    if (time.is_date || (!time.zone && !icaltime_is_utc(time))) {
        // A date or a floating time: on the local clock.
        std::tm fields{};
        fields.tm_year = time.year - 1900;
        fields.tm_mon = time.month - 1;
        fields.tm_mday = time.day;
        if (!time.is_date) {
            fields.tm_hour = time.hour;
            fields.tm_min = time.minute;
            fields.tm_sec = time.second;
        }
        calendar = FromLocalFields(fields);
    } else {
        calendar = icaltime_as_timet_with_zone(time, time.zone);
    }
    return std::to_string(CalendarToHandheld(calendar));
}

// The properties read into the item's own fields; all others are kept.
bool IsRead(icalproperty_kind kind) {
    switch (kind) {
    case ICAL_SUMMARY_PROPERTY:
    case ICAL_DESCRIPTION_PROPERTY:
    case ICAL_DTSTART_PROPERTY:
    case ICAL_DUE_PROPERTY:
    case ICAL_DTEND_PROPERTY:
    case ICAL_STATUS_PROPERTY:
    case ICAL_COMPLETED_PROPERTY:
    case ICAL_PRIORITY_PROPERTY:
    case ICAL_PERCENTCOMPLETE_PROPERTY:
    case ICAL_RRULE_PROPERTY:
    case ICAL_DTSTAMP_PROPERTY:
    // libical's own note of a property it left out (one with an empty value): nothing of the file.
    case ICAL_XLICERROR_PROPERTY:
        return true;
    default:
        return false;
    }
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string Written(icalproperty* property) {
    char* text = icalproperty_as_ical_string_r(property);
    std::string written(text);
    icalmemory_free_buffer(text);
    return Trimmed(written);
}

std::string Written(icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    std::string written(text);
    icalmemory_free_buffer(text);
    return Trimmed(written);
}

// The minutes before the due time of an alarm that only shows the entry's title then: a display alarm whose
// trigger lies whole minutes before the end (a to-do's due time, an event's end), nothing else in it. Other alarms
// (before the start, at a fixed time, repeated, with a sound or a text of their own) are kept as they came.
std::optional<long> RemindMinutes(icalcomponent* alarm, const std::string& title) {
    if (icalcomponent_isa(alarm) != ICAL_VALARM_COMPONENT ||
        icalcomponent_get_first_component(alarm, ICAL_ANY_COMPONENT))
        return std::nullopt;
    std::optional<long> minutes;
    bool display = false;
    for (icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(alarm, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_ACTION_PROPERTY:
            display = icalproperty_get_action(p) == ICAL_ACTION_DISPLAY;
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            if (const char* text = icalproperty_get_description(p); text && *text && title != text) return std::nullopt;
            break;
        case ICAL_TRIGGER_PROPERTY: {
            const icalparameter* related = icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
            const icaltriggertype trigger = icalproperty_get_trigger(p);
            if (!related || icalparameter_get_related(related) != ICAL_RELATED_END ||
                !icaltime_is_null_time(trigger.time) || minutes)
                return std::nullopt;
            const int seconds = icaldurationtype_as_int(trigger.duration);
            if (seconds >= 0 || seconds % 60 != 0) return std::nullopt;
            minutes = -static_cast<long>(seconds / 60);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return display ? minutes : std::nullopt;
}

class EntryReader {
public:
    EntryReader(COutlineItem& item, icalcomponent* entry) : m_item(item), m_entry(entry) {}

    void Read() {
        const bool isEvent = icalcomponent_isa(m_entry) == ICAL_VEVENT_COMPONENT;
        m_item.SetTitle(TextOf(ICAL_SUMMARY_PROPERTY));
        if (std::string note = TextOf(ICAL_DESCRIPTION_PROPERTY); !note.empty()) m_item.SetNote(note);
        ReadTime(ICAL_DTSTART_PROPERTY, "hhStartTime");
        ReadTime(isEvent ? ICAL_DTEND_PROPERTY : ICAL_DUE_PROPERTY, "hhTargetTime");
        ReadTime(ICAL_COMPLETED_PROPERTY, "hhFinishTime");
        if (icalproperty* status = icalcomponent_get_first_property(m_entry, ICAL_STATUS_PROPERTY);
            (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
            icalcomponent_get_first_property(m_entry, ICAL_COMPLETED_PROPERTY))
            m_item.SetChecked(true);
        if (icalproperty* priority = icalcomponent_get_first_property(m_entry, ICAL_PRIORITY_PROPERTY)) {
            const int value = icalproperty_get_priority(priority);
            m_item.SetAttribute("priority", std::to_string(value >= 1 && value <= 9 ? (value + 1) / 2 : 0));
        }
        if (icalproperty* percent = icalcomponent_get_first_property(m_entry, ICAL_PERCENTCOMPLETE_PROPERTY)) {
            const int value = icalproperty_get_percentcomplete(percent);
            m_item.SetAttribute("progress", std::to_string(value < 0 ? 0 : (value > 100 ? 100 : value)));
        }
        if (icalproperty* rule = icalcomponent_get_first_property(m_entry, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
            m_item.SetAttribute(repeatattr::kRule, icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&recurrence)));
        }
        KeepTheRest();
    }

private:
    std::string TextOf(icalproperty_kind kind) const {
        icalproperty* property = icalcomponent_get_first_property(m_entry, kind);
        const char* text = property ? icalproperty_get_value_as_string(property) : nullptr;
        if (!property) return {};
        // The value unescaped: a summary's "\," is a comma.
        icalvalue* value = icalproperty_get_value(property);
        if (value && icalvalue_isa(value) == ICAL_TEXT_VALUE) return icalvalue_get_text(value);
        return text ? text : "";
    }

    void ReadTime(icalproperty_kind kind, const char* into) {
        icalproperty* property = icalcomponent_get_first_property(m_entry, kind);
        if (!property) return;
        icaltimetype time = icalvalue_get_datetime(icalproperty_get_value(property));
        if (icalparameter* zone = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
            const char* id = icalparameter_get_tzid(zone);
            icaltimezone* found = icalcomponent_get_timezone(icalcomponent_get_parent(m_entry), id);
            if (!found) found = icaltimezone_get_builtin_timezone(id);
            if (!found) found = icaltimezone_get_builtin_timezone_from_tzid(id);
            if (found) time.zone = found;
        }
        if (icaltime_is_null_time(time)) return;
        m_item.SetItemValue(into, HandheldText(time));
    }

    void KeepTheRest() {
        std::map<std::string, int> seen;
        const auto keep = [&](const std::string& name, const std::string& text) {
            const int count = ++seen[name];
            std::string attribute = std::string(icaldialect::kKeptPrefix) + name;
            if (count > 1) attribute += "." + std::to_string(count);
            m_item.SetAttribute(attribute, text);
        };
        for (icalproperty* p = icalcomponent_get_first_property(m_entry, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(m_entry, ICAL_ANY_PROPERTY)) {
            const icalproperty_kind kind = icalproperty_isa(p);
            if (kind == ICAL_X_PROPERTY && std::strcmp(icalproperty_get_x_name(p), icaldialect::kRepeatFromProperty) == 0) {
                m_item.SetAttribute(repeatattr::kFrom, icalproperty_get_value_as_string(p));
                continue;
            }
            if (IsRead(kind)) continue;
            const char* name = kind == ICAL_X_PROPERTY ? icalproperty_get_x_name(p) : icalproperty_kind_to_string(kind);
            keep(name ? name : "X", Written(p));
        }
        for (icalcomponent* c = icalcomponent_get_first_component(m_entry, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(m_entry, ICAL_ANY_COMPONENT)) {
            if (TakeAsRemind(c)) continue;
            keep(icalcomponent_kind_to_string(icalcomponent_isa(c)), Written(c));
        }
    }

    // The first alarm that says no more than a remind attribute does becomes one; the writer gives it back.
    bool TakeAsRemind(icalcomponent* alarm) {
        if (m_item.FindAttribute(repeatattr::kRemind) || m_item.Numbers().due == 0) return false;
        const std::optional<long> minutes = RemindMinutes(alarm, m_item.GetTitle());
        if (!minutes) return false;
        m_item.SetAttribute(repeatattr::kRemind, std::to_string(*minutes));
        return true;
    }

    COutlineItem& m_item;
    icalcomponent* m_entry;
};

struct Entry {
    COutlineItem* item;
    std::string parentUid;
};

bool IsBelow(const xml_item* candidate, const xml_item* ancestor) {
    for (const xml_item* up = candidate; up; up = up->GetParent())
        if (up == ancestor) return true;
    return false;
}

// Moves each entry under the one its RELATED-TO names (a parent relation, the default), when that one came in
// too and is not below it.
void Nest(COutlineItem& root, const std::vector<Entry>& entries, const std::unordered_map<std::string, COutlineItem*>& byUid) {
    for (const Entry& entry : entries) {
        if (entry.parentUid.empty()) continue;
        const auto parent = byUid.find(entry.parentUid);
        if (parent == byUid.end() || IsBelow(parent->second, entry.item)) continue;
        xml_item::Ptr moved = root.RemoveChild(entry.item);
        parent->second->Add(std::move(moved), /*isProperty=*/false);
        // Nesting made the relation; only one to an entry not read in stays kept.
        entry.item->RemoveAttribute(std::string(icaldialect::kKeptPrefix) + "RELATED-TO");
    }
}

std::string ParentUidOf(icalcomponent* entry) {
    for (icalproperty* p = icalcomponent_get_first_property(entry, ICAL_RELATEDTO_PROPERTY); p;
         p = icalcomponent_get_next_property(entry, ICAL_RELATEDTO_PROPERTY)) {
        icalparameter* type = icalproperty_get_first_parameter(p, ICAL_RELTYPE_PARAMETER);
        if (!type || icalparameter_get_reltype(type) == ICAL_RELTYPE_PARENT) return icalproperty_get_relatedto(p);
    }
    return {};
}

} // namespace

std::unique_ptr<COutlineItem> ReadIcal(std::string_view text, int* cell, std::string_view colourIndex) {
    RequireStorableText(text);
    const Component calendar = ParseCalendar(WithoutByteOrderMark(text));
    auto root = std::make_unique<COutlineItem>();
    root->InitRoot(cell);
    std::vector<Entry> entries;
    std::unordered_map<std::string, COutlineItem*> byUid;
    for (icalcomponent* entry = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT); entry;
         entry = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(entry);
        if (kind != ICAL_VTODO_COMPONENT && kind != ICAL_VEVENT_COMPONENT) continue;
        COutlineItem* item = root->AddChild(colourIndex);
        EntryReader(*item, entry).Read();
        if (const char* uid = icalcomponent_get_uid(entry)) byUid.emplace(uid, item);
        entries.push_back({item, ParentUidOf(entry)});
    }
    Nest(*root, entries, byUid);
    return root;
}
