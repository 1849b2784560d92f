#include "outline/tagcell.h"

#include "data/outlineitem.h"

#include <algorithm>

std::vector<std::string> TagCellEntries(const COutlineItem& item, const CTagCellOwner& owner) {
    std::vector<std::string> ids;
    item.GetTagIDs(ids);
    std::vector<std::string> entries;
    entries.reserve(ids.size() + 1);
    for (const std::string& id : ids)
        entries.push_back(owner.LookupTagName(id));
    entries.emplace_back(kTagWizardEntry);
    return entries;
}

std::string ApplyTagCellChoice(COutlineItem& item, const std::string& text, CTagCellOwner& owner) {
    std::vector<std::string> ids;
    item.GetTagIDs(ids);
    if (text == kTagWizardEntry) {
        ids = owner.RunTagWizard(ids);
        item.SetTagIDs(ids);
        return ids.empty() ? std::string() : owner.LookupTagName(ids.front());
    }
    // The chosen tag becomes the item's first one; a name without a tag changes nothing.
    const std::string id = owner.LookupTagID(text);
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (!id.empty() && it != ids.end()) {
        std::rotate(ids.begin(), it, it + 1);
        item.SetTagIDs(ids);
    }
    return text;
}
