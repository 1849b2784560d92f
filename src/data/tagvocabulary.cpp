#include "data/tagvocabulary.h"

#include "data/safefile.h"
#include "data/xmlerror.h"

#include <pugixml.hpp>

#include <vector>

namespace {

const std::string kNone;

// Elements and texts count as positions; comments and processing instructions do not.
bool Counts(const pugi::xml_node& node) {
    return node.type() == pugi::node_element || node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

std::vector<pugi::xml_node> Positions(const pugi::xml_node& parent) {
    std::vector<pugi::xml_node> list;
    for (pugi::xml_node child : parent.children()) {
        if (Counts(child)) list.push_back(child);
    }
    return list;
}

// The first text found inside a node, in document order; the node's own text when it is a text node. Walked
// without recursion, so that a deeply nested file cannot exhaust the stack.
std::string FirstText(const pugi::xml_node& node) {
    pugi::xml_node current = node;
    while (current) {
        if (Counts(current) && current.type() != pugi::node_element && *current.value() != '\0') return current.value();
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && current != node && !current.next_sibling())
            current = current.parent();
        if (!current || current == node) break;
        current = current.next_sibling();
    }
    return {};
}

} // namespace

void CTagVocabulary::Load(const std::string& path) {
    m_groups.clear();
    // Read as a regular file only, without blocking: a FIFO or a device in its place is passed over like a
    // missing file.
    std::string bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const FileError&) {
        return;
    }
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size())) return;
    for (const pugi::xml_node& group : Positions(document.document_element())) {
        if (group.type() != pugi::node_element) continue;
        const std::vector<pugi::xml_node> parts = Positions(group);
        if (parts.empty()) continue;
        // A group without a name could never be shown or chosen; it is passed over.
        const std::string name = FirstText(parts.front());
        if (name.empty()) continue;
        TagMap& tags = m_groups[name];
        tags.clear();
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::vector<pugi::xml_node> fields = Positions(parts[i]);
            if (fields.size() < 2) continue;
            std::string id = FirstText(fields[0]);
            if (id.empty()) continue;
            tags.insert_or_assign(std::move(id), FirstText(fields[1]));
        }
    }
}

void CTagVocabulary::AddTag(const std::string& group, const std::string& id, const std::string& name) {
    m_groups[group].insert_or_assign(id, name);
}

const std::string& CTagVocabulary::GetTagName(std::string_view id) const {
    for (const auto& [group, tags] : m_groups) {
        const auto found = tags.find(id);
        if (found != tags.end()) return found->second;
    }
    return kNone;
}

const std::string& CTagVocabulary::GetTagID(std::string_view name) const {
    for (const auto& [group, tags] : m_groups) {
        for (const auto& [id, tagName] : tags) {
            if (tagName == name) return id;
        }
    }
    return kNone;
}
