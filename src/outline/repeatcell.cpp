/*
 * Copies the labels in the order RepeatPresets gives them; the custom entry ends the list, so it
 * is never empty.
 */
#include "outline/repeatcell.h"

#include "calendar/repeatpresets.h"

std::vector<std::string> RepeatCellEntries() {
    std::vector<std::string> entries;
    for (const RepeatPreset& preset : RepeatPresets())
        entries.emplace_back(preset.label);
    entries.emplace_back(kCustomRepeatEntry);
    return entries;
}
