/*
 * Translates both ways between the names a Repeat cell offers and their recurrence rules, by
 * scanning one fixed table and comparing text exactly.
 */
#include "calendar/repeatpresets.h"

#include <array>

namespace {
constexpr std::array<RepeatPreset, 7> kPresets = {{
    {"none", ""},
    {"daily", "FREQ=DAILY"},
    {"weekdays", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
    {"weekly", "FREQ=WEEKLY"},
    {"every two weeks", "FREQ=WEEKLY;INTERVAL=2"},
    {"monthly", "FREQ=MONTHLY"},
    {"yearly", "FREQ=YEARLY"},
}};
} // namespace

std::span<const RepeatPreset> RepeatPresets() {
    return kPresets;
}

std::string RepeatLabel(std::string_view rule) {
    // Answered before the table is searched, where the empty rule would match the entry named
    // "none".
    if (rule.empty()) return {};
    for (const RepeatPreset& preset : kPresets)
        if (preset.rule == rule) return std::string(preset.label);
    return std::string(rule);
}

std::optional<std::string_view> PresetRule(std::string_view label) {
    // The name "none" gives a present but empty rule, which callers can tell from the nullopt of
    // unknown text.
    for (const RepeatPreset& preset : kPresets)
        if (preset.label == label) return preset.rule;
    return std::nullopt;
}
