#pragma once

#include "data/tagvocabulary.h"

#include <string>
#include <string_view>
#include <vector>

class COutlineItem;

// What the tags column shows for an item: its "tags" value when not empty, else the names of all its tags in the
// item's order, as "home, work". Identifiers the vocabulary does not know show nothing.
[[nodiscard]] std::string TagsCellText(const COutlineItem& item, const CTagVocabulary& tags);
// The names joined as the tags cell shows them; empty names are left out.
[[nodiscard]] std::string JoinTagNames(const std::vector<std::string>& names);
// How many items of the tree below and including root carry any of the tags (each item once).
[[nodiscard]] int CountTagUses(const COutlineItem& root, const std::vector<std::string>& ids);
// The choices of the tags column's drop-down: the names of the item's tags in order, then the wizard entry.
[[nodiscard]] std::vector<std::string> TagsCellChoices(const COutlineItem& item, const CTagVocabulary& tags);
// Choosing a tag name in the drop-down makes that tag the item's first one; returns the new cell text.
std::string ChooseTagName(COutlineItem& item, std::string_view name, const CTagVocabulary& tags);
// Stores the identifiers the Tag Wizard left and returns the new cell text.
std::string StoreWizardTags(COutlineItem& item, const std::vector<std::string>& ids, const CTagVocabulary& tags);
