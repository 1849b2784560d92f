#pragma once

#include "data/tagvocabulary.h"

#include <string>
#include <string_view>
#include <vector>

class COutlineItem;

// What the tags column shows for an item: its "tags" value when not empty, else the name of its first tag.
[[nodiscard]] std::string TagsCellText(const COutlineItem& item, const CTagVocabulary& tags);
// The choices of the tags column's drop-down: the names of the item's tags in order, then the wizard entry.
[[nodiscard]] std::vector<std::string> TagsCellChoices(const COutlineItem& item, const CTagVocabulary& tags);
// Choosing a tag name in the drop-down makes that tag the item's first one; returns the new cell text.
std::string ChooseTagName(COutlineItem& item, std::string_view name, const CTagVocabulary& tags);
// Stores the identifiers the Tag Wizard left and returns the new cell text.
std::string StoreWizardTags(COutlineItem& item, const std::vector<std::string>& ids, const CTagVocabulary& tags);
