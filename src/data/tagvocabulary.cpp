/*
 * Keeps groups of tags in memory, each tag an id with a display name, and loads and saves them as
 * XML. Load goes by the position of elements, not by their names, so Save must write the parts in
 * the order that Load expects. The editing methods check names and report a refusal by false or an
 * empty string. They change only m_groups; nothing reaches the disk until Save is called.
 */
#include "data/tagvocabulary.h"

#include "data/safefile.h"
#include "data/xmlerror.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The lookups return references, so a miss needs a string that outlives the call.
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
        // Climbs to the nearest ancestor with a next sibling but stops at the starting node, so
        // the walk never strays into text outside it. For <name><b/>Tools</name> it enters b,
        // finds no child there, steps to the sibling text and returns "Tools".
        while (current && current != node && !current.next_sibling())
            current = current.parent();
        if (!current || current == node) break;
        current = current.next_sibling();
    }
    return {};
}

} // namespace

void CTagVocabulary::Load(const std::string& path) {
    // Cleared before reading, so a file that is missing or does not parse leaves an empty
    // vocabulary, not the previous one.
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
        // The first position holds the group's name and each later one a tag, whose own first two
        // positions are id and name. <tag><id>t5</id><name>Red</name></tag> therefore stores "Red"
        // under "t5"; further fields are ignored.
        const std::vector<pugi::xml_node> parts = Positions(group);
        if (parts.empty()) continue;
        // A group without a name could never be shown or chosen; it is passed over.
        const std::string name = FirstText(parts.front());
        if (name.empty()) continue;
        TagMap& tags = m_groups[name];
        // When two groups in the file share a name, the later one replaces the tags of the
        // earlier.
        tags.clear();
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::vector<pugi::xml_node> fields = Positions(parts[i]);
            if (fields.size() < 2) continue;
            std::string id = FirstText(fields[0]);
            if (id.empty()) continue;
            // A repeated id within a group takes the last name given.
            tags.insert_or_assign(std::move(id), FirstText(fields[1]));
        }
    }
}

// Unlike AddNewTag this checks nothing: it creates a missing group and overwrites the name of an
// id already there.
void CTagVocabulary::AddTag(const std::string& group, const std::string& id, const std::string& name) {
    m_groups[group].insert_or_assign(id, name);
}

// Ids are looked up across all groups, and the first group that has the id decides. The result
// refers to the stored name, so it must not be kept across changes to the vocabulary.
const std::string& CTagVocabulary::GetTagName(std::string_view id) const {
    for (const auto& [group, tags] : m_groups) {
        const auto found = tags.find(id);
        if (found != tags.end()) return found->second;
    }
    return kNone;
}

// Tags are keyed by id, so a name needs a full scan. Two groups may each have a tag of the same
// name; the first one met is returned.
const std::string& CTagVocabulary::GetTagID(std::string_view name) const {
    for (const auto& [group, tags] : m_groups) {
        for (const auto& [id, tagName] : tags) {
            if (tagName == name) return id;
        }
    }
    return kNone;
}

void CTagVocabulary::Save(const std::string& path) const {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("TarvoTags");
    for (const auto& [group, tags] : m_groups) {
        pugi::xml_node groupElement = root.append_child("group");
        groupElement.append_child("name").text() = group.c_str();
        for (const auto& [id, name] : tags) {
            pugi::xml_node tag = groupElement.append_child("tag");
            tag.append_child("id").text() = id.c_str();
            tag.append_child("name").text() = name.c_str();
        }
    }
    WriteFileAtomically(path, [&](std::FILE* file) {
        pugi::xml_writer_file writer(file);
        document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
        // pugixml's file writer does not report failed writes, so the stream's error flag has to.
        // Returning false makes WriteFileAtomically raise FileError and keep the old file.
        return std::ferror(file) == 0;
    });
}

bool CTagVocabulary::IsValidName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        // Where char is signed, the bytes of non-ASCII UTF-8 letters would be negative and count
        // as control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool CTagVocabulary::AddGroup(const std::string& group) {
    if (!IsValidName(group) || m_groups.count(group) != 0) return false;
    m_groups.emplace(group, TagMap());
    return true;
}

bool CTagVocabulary::RenameGroup(const std::string& group, const std::string& newName) {
    const auto found = m_groups.find(group);
    // A group's own current name counts as taken too, so renaming it to the same name returns
    // false.
    if (found == m_groups.end() || !IsValidName(newName) || m_groups.count(newName) != 0) return false;
    // The tags are moved out first because erasing the entry destroys them; their ids stay the
    // same under the new name.
    TagMap tags = std::move(found->second);
    m_groups.erase(found);
    m_groups.emplace(newName, std::move(tags));
    return true;
}

bool CTagVocabulary::DeleteGroup(const std::string& group) {
    return m_groups.erase(group) != 0;
}

std::string CTagVocabulary::AddNewTag(const std::string& group, const std::string& name) {
    // All refusals come before the insertion below, so a refused call does not leave a new empty
    // group behind.
    if (!IsValidName(name) || !IsValidName(group)) return {};
    const auto existing = m_groups.find(group);
    if (existing != m_groups.end()) {
        for (const auto& [id, tagName] : existing->second) {
            if (tagName == name) return {};
        }
    }
    std::string id = NewTagId();
    m_groups[group].emplace(id, name);
    return id;
}

bool CTagVocabulary::RenameTag(const std::string& group, const std::string& id, const std::string& newName) {
    const auto found = m_groups.find(group);
    if (found == m_groups.end() || !IsValidName(newName)) return false;
    const auto tag = found->second.find(id);
    if (tag == found->second.end()) return false;
    for (const auto& [otherId, otherName] : found->second) {
        // The tag itself is left out of the comparison, so giving it the name it already has
        // succeeds.
        if (otherId != id && otherName == newName) return false;
    }
    tag->second = newName;
    return true;
}

// Deleting the last tag leaves the group in place, empty.
bool CTagVocabulary::DeleteTag(const std::string& group, const std::string& id) {
    const auto found = m_groups.find(group);
    return found != m_groups.end() && found->second.erase(id) != 0;
}

bool CTagVocabulary::HasTagId(std::string_view id) const {
    for (const auto& [group, tags] : m_groups) {
        if (tags.find(id) != tags.end()) return true;
    }
    return false;
}

std::string CTagVocabulary::NewTagId() const {
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string stem = "t" + std::to_string(now);
    std::string id = stem;
    // The id must be free in every group, since GetTagName searches without knowing the group. If
    // "t1700000000000" is taken, "t1700000000000-2" is tried next, then "-3" and so on.
    for (int n = 2; HasTagId(id); ++n)
        id = stem + "-" + std::to_string(n);
    return id;
}
