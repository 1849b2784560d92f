#include "settings/tags.h"

#include "data/outlineitem.h"

#include <algorithm>

std::string TagsCellText(const COutlineItem& item, const CTagVocabulary& tags) {
    std::string value = item.GetAttribute("tags");
    if (!value.empty()) return value;
    std::vector<std::string> ids;
    item.GetTagIDs(ids);
    return ids.empty() ? std::string() : tags.GetTagName(ids.front());
}

std::vector<std::string> TagsCellChoices(const COutlineItem& item, const CTagVocabulary& tags) {
    std::vector<std::string> ids;
    item.GetTagIDs(ids);
    std::vector<std::string> choices;
    choices.reserve(ids.size() + 1);
    for (const std::string& id : ids)
        choices.push_back(tags.GetTagName(id));
    choices.emplace_back(CTagVocabulary::kWizardEntry);
    return choices;
}

std::string ChooseTagName(COutlineItem& item, std::string_view name, const CTagVocabulary& tags) {
    std::vector<std::string> ids;
    item.GetTagIDs(ids);
    // The drop-down shows the names of the item's own tags, so the chosen one is looked for among them first:
    // two tags of different groups may share a name, and the item's own identifier is the one meant.
    auto chosen =
        std::find_if(ids.begin(), ids.end(), [&](const std::string& id) { return tags.GetTagName(id) == name; });
    if (chosen == ids.end()) {
        const std::string& id = tags.GetTagID(name);
        if (id.empty()) return std::string(name);
        chosen = std::find(ids.begin(), ids.end(), id);
        if (chosen == ids.end()) chosen = ids.insert(ids.end(), id);
    }
    std::rotate(ids.begin(), chosen, chosen + 1);
    item.SetTagIDs(ids);
    return std::string(name);
}

std::string StoreWizardTags(COutlineItem& item, const std::vector<std::string>& ids, const CTagVocabulary& tags) {
    item.SetTagIDs(ids);
    return ids.empty() ? std::string() : tags.GetTagName(ids.front());
}
