/*
 * Turns an item's tag identifiers into the text and drop-down choices of its tags cell, and puts a
 * choice or a wizard result back on the item as identifiers. After storing, the new cell text is
 * computed from the item again through TagsCellText, so it follows the same rules as any other
 * display of the cell.
 */
#include "settings/tags.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"

#include <algorithm>

std::string TagsCellText(const COutlineItem& item, const CTagVocabulary& tags) {
    std::string value = item.GetAttribute("tags");
    if (!value.empty()) return value;
    std::vector<std::string> ids;
    item.GetTagIDs(ids);
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (const std::string& id : ids)
        names.push_back(tags.GetTagName(id));
    return JoinTagNames(names);
}

std::string JoinTagNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        // The separator depends on the text so far, not on the position, so skipped names leave no
        // stray comma: "", "home", "", "work" gives "home, work".
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

int CountTagUses(const COutlineItem& root, const std::vector<std::string>& wanted) {
    int count = 0;
    std::vector<std::string> ids;
    WalkPreOrder(static_cast<const xml_item&>(root), [&](const xml_item& node) {
        const auto* item = dynamic_cast<const COutlineItem*>(&node);
        if (!item) return;
        ids.clear();
        item->GetTagIDs(ids);
        // Only asks whether the two lists meet, so an item with two wanted tags adds one. An empty
        // wanted list matches nothing and the count stays 0.
        if (std::find_first_of(ids.begin(), ids.end(), wanted.begin(), wanted.end()) != ids.end()) ++count;
    });
    return count;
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
        // A name without an identifier leaves the item unchanged and is handed back as the text.
        if (id.empty()) return std::string(name);
        chosen = std::find(ids.begin(), ids.end(), id);
        if (chosen == ids.end()) chosen = ids.insert(ids.end(), id);
    }
    // Moves the chosen identifier to the front and keeps the order of the rest: a, b, c with c
    // chosen becomes c, a, b.
    std::rotate(ids.begin(), chosen, chosen + 1);
    item.SetTagIDs(ids);
    return TagsCellText(item, tags);
}

std::string StoreWizardTags(COutlineItem& item, const std::vector<std::string>& ids, const CTagVocabulary& tags) {
    item.SetTagIDs(ids);
    return TagsCellText(item, tags);
}
