#include "calendar/repeatrule.h"

#include "calendar/localtime.h"

#include <libical/ical.h>

#include <memory>

namespace {

// libical reports through a global error number; a refused rule must never end the program.
std::optional<icalrecurrencetype> ParseRule(std::string_view rule, std::string* reason) {
    icalerror_set_errors_are_fatal(0);
    icalerror_clear_errno();
    const std::string text(rule);
    icalrecurrencetype parsed = icalrecurrencetype_from_string(text.c_str());
    if (parsed.freq == ICAL_NO_RECURRENCE || icalerrno != ICAL_NO_ERROR) {
        if (reason) *reason = icalerror_strerror(icalerrno == ICAL_NO_ERROR ? ICAL_MALFORMEDDATA_ERROR : icalerrno);
        icalerror_clear_errno();
        return std::nullopt;
    }
    return parsed;
}

icaltimetype FloatingLocal(std::time_t calendar) {
    const std::tm fields = LocalFields(calendar);
    icaltimetype time = icaltime_null_time();
    time.year = fields.tm_year + 1900;
    time.month = fields.tm_mon + 1;
    time.day = fields.tm_mday;
    time.hour = fields.tm_hour;
    time.minute = fields.tm_min;
    time.second = fields.tm_sec;
    time.is_date = 0;
    return time;
}

std::time_t FromFloatingLocal(const icaltimetype& time) {
    std::tm fields{};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.is_date ? 0 : time.hour;
    fields.tm_min = time.is_date ? 0 : time.minute;
    fields.tm_sec = time.is_date ? 0 : time.second;
    return FromLocalFields(fields);
}

// The last moment the rule's UNTIL allows: a UTC time as it is, a date to the end of that local day, a floating
// time on the local clock.
std::optional<std::time_t> UntilLimit(const icalrecurrencetype& rule) {
    if (icaltime_is_null_time(rule.until)) return std::nullopt;
    if (rule.until.is_date) return AddLocalDays(FromFloatingLocal(rule.until), 1) - 1;
    if (icaltime_is_utc(rule.until)) return static_cast<std::time_t>(icaltime_as_timet(rule.until));
    return FromFloatingLocal(rule.until);
}

struct IteratorFree {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

// A rule that never matches (BYMONTHDAY=30;BYMONTH=2) must not keep the iterator going for ever.
constexpr int kMaxSteps = 100000;

} // namespace

std::optional<std::string> RepeatRuleProblem(std::string_view rule) {
    std::string reason;
    if (!ParseRule(rule, &reason)) return reason;
    return std::nullopt;
}

std::optional<std::time_t> NextOccurrence(std::string_view ruleText, std::time_t anchor, int occurrencesDone) {
    std::optional<icalrecurrencetype> rule = ParseRule(ruleText, nullptr);
    if (!rule) return std::nullopt;
    // The anchor moves with every occurrence, so COUNT is counted against the occurrences done, and UNTIL is
    // compared on the real clock rather than the floating one the iteration uses.
    if (rule->count > 0 && occurrencesDone + 1 >= rule->count) return std::nullopt;
    const std::optional<std::time_t> until = UntilLimit(*rule);
    rule->count = 0;
    rule->until = icaltime_null_time();
    const std::unique_ptr<icalrecur_iterator, IteratorFree> iterator(
        icalrecur_iterator_new(*rule, FloatingLocal(anchor)));
    icalerror_clear_errno();
    if (!iterator) return std::nullopt;
    for (int step = 0; step < kMaxSteps; ++step) {
        const icaltimetype next = icalrecur_iterator_next(iterator.get());
        if (icaltime_is_null_time(next)) return std::nullopt;
        const std::time_t when = FromFloatingLocal(next);
        if (when <= anchor) continue;
        if (until && when > *until) return std::nullopt;
        return when;
    }
    return std::nullopt;
}
