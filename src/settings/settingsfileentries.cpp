/*
 * Flattens a settings tree into keyed texts, so that two versions of a file can be merged entry by
 * entry, and builds a tree from such a list again. The prefix of a key tells what the entry holds,
 * and the rebuilding functions test the same prefixes that the flattening ones put on. Attributes
 * travel as plain values and elements as their XML text, which is parsed again on the way back.
 * ConfigurationEntries pairs with ConfigurationElement, and FilterEntries with FiltersElement.
 */
#include "settings/settingsfileentries.h"

#include "filters/filter.h"
#include "settings/propdocument.h"
#include "settings/proptarvo.h"

#include <string_view>

namespace {

// None of these prefixes is the start of another, so the order in which keys are tested does not
// matter.
constexpr std::string_view kAppAttribute = "app@";
constexpr std::string_view kAppChildren = "app/";
constexpr std::string_view kDocument = "document:";
constexpr std::string_view kRootAttribute = "root@";
constexpr std::string_view kFilter = "filter:";

bool StartsWith(const std::string& text, std::string_view prefix) {
    // substr stops at the end of a short text, so a key shorter than the prefix compares unequal
    // instead of throwing.
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

std::string Concat(std::string_view prefix, const std::string& name) {
    return std::string(prefix) + name;
}

// The children of an element as one text, and that text as children again.
std::string ChildrenText(const xml_item& element) {
    std::string text;
    for (const xml_item::Ptr& child : element.Children())
        text += child->GetXml();
    return text;
}

void AddChildrenFromText(xml_item& element, const std::string& text) {
    if (text.empty()) return;
    xml_item holder;
    // The text is a run of sibling elements with no common parent, so it is wrapped in one to be
    // parsed; only the children are taken over, and the wrapper's name is dropped.
    holder.LoadXml("<children>" + text + "</children>");
    for (const xml_item::Ptr& child : holder.Children())
        element.Add(child->Clone(), /*isProperty=*/false);
}

void AddAttributeEntries(const xml_item& element, std::string_view prefix, SettingsEntries& entries) {
    for (const xml_item::Attribute& attribute : element.Attributes())
        entries.push_back({Concat(prefix, std::string(attribute.name)), std::string(attribute.value)});
}

std::unique_ptr<xml_item> ElementFromText(const std::string& text) {
    auto element = std::make_unique<xml_item>();
    element->LoadXml(text);
    return element;
}

// Documents without a title all get "", so their keys start as "document:" and CEntryKeys tells
// them apart as "document:#2" and so on.
std::string TitleOf(const xml_item& document) {
    const xml_item* title = document.FindByName("title", /*isProperty=*/false);
    return title ? title->GetValue() : std::string();
}

} // namespace

// Without a written function every document entry is taken. Two documents titled "plan" get the
// keys "document:plan" and "document:plan#2"; the number is in the key alone, and the title inside
// the text stays as it is.
SettingsEntries ConfigurationEntries(const xml_item& top, const std::function<bool(const xml_item&)>& written) {
    SettingsEntries entries;
    CEntryKeys keys;
    bool appSeen = false;
    for (const xml_item::Ptr& child : top.Children()) {
        if (child->GetName() == CPropTarvo::kElementName && !appSeen) {
            appSeen = true; // a second app element is not read, so it is not merged either
            AddAttributeEntries(*child, kAppAttribute, entries);
            // Added even when there are no children, so that an emptied list reaches the merge as
            // a changed text and not as a removed entry.
            entries.push_back({std::string(kAppChildren), ChildrenText(*child)});
        } else if (child->GetName() == CPropDocument::kElementName && (!written || written(*child))) {
            // Next is called only for documents that are taken, so one left out by written uses up
            // no number.
            entries.push_back({keys.Next(Concat(kDocument, TitleOf(*child))), child->GetXml()});
        }
    }
    return entries;
}

std::unique_ptr<xml_item> ConfigurationElement(const SettingsEntries& entries) {
    auto top = std::make_unique<xml_item>();
    top->SetName("Tarvo");
    auto app = std::make_unique<xml_item>();
    app->SetName(CPropTarvo::kElementName);
    // Held back until the app element is complete: after a merge, app attributes that only the
    // other side had can come behind our document entries, yet app is to be the first child.
    std::vector<std::unique_ptr<xml_item>> documents;
    for (const SettingsEntry& entry : entries) {
        // The rest of the key is the attribute's name: "app@left" gives "left".
        if (StartsWith(entry.key, kAppAttribute))
            app->AppendNewAttribute(std::string_view(entry.key).substr(kAppAttribute.size()), entry.text);
        else if (entry.key == kAppChildren)
            AddChildrenFromText(*app, entry.text);
        else if (StartsWith(entry.key, kDocument))
            documents.push_back(ElementFromText(entry.text));
    }
    top->Add(std::move(app), /*isProperty=*/false);
    for (auto& document : documents)
        top->Add(std::move(document), /*isProperty=*/false);
    return top;
}

// A filter's whole element goes into one text, so a change to a single condition makes the entire
// filter count as changed in the merge.
SettingsEntries FilterEntries(const xml_item& root) {
    SettingsEntries entries;
    AddAttributeEntries(root, kRootAttribute, entries);
    CEntryKeys keys;
    for (const xml_item::Ptr& filter : root.Children())
        entries.push_back({keys.Next(Concat(kFilter, filter->GetAttribute("name"))), filter->GetXml()});
    return entries;
}

// Filters are added in list order and named by their own XML, so a "#2" in a key does not reach
// the element.
std::unique_ptr<xml_item> FiltersElement(const SettingsEntries& entries) {
    auto root = std::make_unique<xml_item>();
    root->SetName("filter");
    for (const SettingsEntry& entry : entries) {
        if (StartsWith(entry.key, kRootAttribute))
            root->AppendNewAttribute(std::string_view(entry.key).substr(kRootAttribute.size()), entry.text);
        else if (StartsWith(entry.key, kFilter))
            root->Add(ElementFromText(entry.text), /*isProperty=*/false);
    }
    // The root is always the root, whatever a hand-edited file called it.
    if (!root->FindAttribute("name")) root->SetAttribute("name", CFilter::kRootName);
    return root;
}
