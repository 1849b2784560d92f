#include "outline/tagcell.h"

#include "data/outlineitem.h"
#include "settings/tags.h"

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

namespace {

// The cell shows every tag of the item, as the row shows it when it is built.
std::string CellText(const std::vector<std::string>& ids, const CTagCellOwner& owner) {
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (const std::string& id : ids)
        names.push_back(owner.LookupTagName(id));
    return JoinTagNames(names);
}

} // namespace

std::string ApplyTagCellChoice(COutlineItem& item, const std::string& text, CTagCellOwner& owner) {
    std::vector<std::string> ids;
    item.GetTagIDs(ids);
    if (text == kTagWizardEntry) {
        ids = owner.RunTagWizard(ids);
        item.SetTagIDs(ids);
        return CellText(ids, owner);
    }
    // The chosen tag becomes the item's first one; a name without a tag changes nothing.
    const std::string id = owner.LookupTagID(text);
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (id.empty() || it == ids.end()) return text;
    std::rotate(ids.begin(), it, it + 1);
    item.SetTagIDs(ids);
    return CellText(ids, owner);
}
