#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The repeat rules a Repeat cell offers by name; "none" is no rule.
struct RepeatPreset {
    std::string_view label;
    std::string_view rule;
};

[[nodiscard]] std::span<const RepeatPreset> RepeatPresets();
// What a Repeat cell shows for a rule: the preset's name, else the rule itself.
[[nodiscard]] std::string RepeatLabel(std::string_view rule);
// The rule of a preset's name; none for any other text.
[[nodiscard]] std::optional<std::string_view> PresetRule(std::string_view label);
