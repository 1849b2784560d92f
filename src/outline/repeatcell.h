#pragma once

#include <string>
#include <vector>

// The Repeat cell of an outline row: the name of the item's repeat rule when it is one of the presets, else the
// rule. Its drop-down list holds the presets, then "Custom..." for a rule typed as text.
inline constexpr const char* kRepeatColumnType = "repeat";
inline constexpr const char* kCustomRepeatEntry = "Custom...";

[[nodiscard]] std::vector<std::string> RepeatCellEntries();
