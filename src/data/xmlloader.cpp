#include "data/xmlloader.h"

#include "data/wellformed.h"
#include "data/xmldom.h"

#include <pugixml.hpp>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Whether a name may begin with the UTF-8 character at text: digits, "-", ".", U+00B7, the combining marks
// U+0300..U+036F and U+203F..U+2040 may only follow the first character of a name.
bool CanStartName(const char* text) {
    const auto byte = [text](int i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) == '\0' || byte(0) == '-' || byte(0) == '.' || (byte(0) >= '0' && byte(0) <= '9')) return false;
    if (byte(0) == 0xC2 && byte(1) == 0xB7) return false;
    if (byte(0) == 0xCC || (byte(0) == 0xCD && byte(1) <= 0xAF)) return false;
    if (byte(0) == 0xE2 && ((byte(1) == 0x80 && byte(2) == 0xBF) || (byte(1) == 0x81 && byte(2) == 0x80))) return false;
    return true;
}

// The name without its prefix. A name whose local part is empty or cannot start a name is kept whole: cut, it
// would be written as no well-formed attribute (or under the serializer's name for an empty one), and the saved
// file would not read back as it was.
const char* BaseName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon && CanStartName(colon + 1) ? colon + 1 : name;
}

bool IsTextNode(pugi::xml_node_type type) {
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// Compared in place, first letters first: most property names differ from every structural name there.
bool IsStructural(const char* name, const xml_item::ChildNames* names) {
    if (!names) return true;
    for (const std::string& structural : *names) {
        if (name[0] == structural[0] && std::strcmp(name, structural.c_str()) == 0) return true;
    }
    return false;
}

// One attribute of the element being read, its lengths counted once.
struct AttributeText {
    const char* name; // as written, with any prefix
    std::size_t nameLength;
    std::size_t baseOffset; // where the name without its prefix starts
    const char* value;
    std::size_t valueLength;

    [[nodiscard]] std::string_view Base() const { return {name + baseOffset, nameLength - baseOffset}; }
};

bool SameName(const char* name, const AttributeText& known) {
    return std::strncmp(name, known.name, known.nameLength) == 0 && name[known.nameLength] == '\0';
}

} // namespace

// Reads the attributes of one element after another. Every item of an outline carries the same names in the same
// order, so the names of the last elements found to hold no name twice are kept: an element whose names match one
// of them position by position (or are the first of them) cannot hold a name twice, and its lengths are known.
class XmlLoader::AttributeReader {
public:
    explicit AttributeReader(const XmlDocument& document) : m_document(document) {}

    void Read(xml_item& object, const pugi::xml_node& element) {
        Collect(element);
        if (!m_current.empty()) object.m_attributes.ReserveBytes(m_bytes + kMarkerBytes);
        object.SetName(element.name());
        // The few attributes the object had before (a change marker set by naming it) keep their place; the
        // others are appended without a search, and one element may carry a million of them.
        const std::size_t before = object.m_attributes.size();
        for (const AttributeText& attribute : m_current) {
            const std::string_view value(attribute.value, attribute.valueLength);
            if (before == 0 || !object.m_attributes.SetAmongFirst(before, attribute.Base(), value))
                object.m_attributes.Append(attribute.Base(), value);
        }
    }

private:
    // Room for a change marker that naming the object may add ("dirtyContent").
    static constexpr std::size_t kMarkerBytes = 16;

    void Collect(const pugi::xml_node& element) {
        m_current.clear();
        m_bytes = 0;
        pugi::xml_attribute attribute = element.first_attribute();
        const std::vector<AttributeText>* known = attribute ? KnownStartingWith(attribute.name()) : nullptr;
        for (; attribute; attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            const std::size_t i = m_current.size();
            AttributeText text{name, 0, 0, attribute.value(), 0};
            if (known && i < known->size() && SameName(name, (*known)[i])) {
                text.nameLength = (*known)[i].nameLength;
                text.baseOffset = (*known)[i].baseOffset;
            } else {
                known = nullptr;
                text.nameLength = std::strlen(name);
                text.baseOffset = static_cast<std::size_t>(BaseName(name) - name);
            }
            text.valueLength = std::strlen(text.value);
            m_bytes += AttributeList::EntryBytes(text.nameLength - text.baseOffset, text.valueLength);
            m_current.push_back(text);
        }
        if (!known && m_current.size() > 1) RefuseRepeatedNames(element);
        if (!known && m_current.size() > 1) Remember();
    }

    const std::vector<AttributeText>* KnownStartingWith(const char* first) const {
        for (const std::vector<AttributeText>& known : m_known) {
            if (!known.empty() && SameName(first, known.front())) return &known;
        }
        return nullptr;
    }

    void RefuseRepeatedNames(const pugi::xml_node& element) const {
        UniqueNames names(m_current.size());
        for (const AttributeText& attribute : m_current) {
            if (names.Add(attribute.Base())) continue;
            const std::size_t offset = m_document.OffsetOf(attribute.name);
            m_document.Raise({offset == std::string::npos ? static_cast<std::size_t>(element.offset_debug()) : offset,
                              std::string("duplicate attribute ") + attribute.name});
        }
    }

    // Only names that live in the parsed text are kept: they stay put while the elements are freed.
    void Remember() {
        for (const AttributeText& attribute : m_current) {
            if (m_document.OffsetOf(attribute.name) == std::string::npos) return;
        }
        std::vector<AttributeText>& slot = m_known[m_next];
        m_next = (m_next + 1) % m_known.size();
        slot = m_current;
    }

    const XmlDocument& m_document;
    std::vector<AttributeText> m_current;
    std::size_t m_bytes = 0;
    // Items and the tag links inside them take turns, so two sequences are kept.
    std::array<std::vector<AttributeText>, 2> m_known;
    std::size_t m_next = 0;
};

void XmlLoader::Pending::MoveInto(xml_item& object, std::size_t firstChild, std::size_t firstProperty) {
    // Each list is made once at its final size, so no list is grown or counted ahead.
    for (const bool isProperty : {false, true}) {
        xml_item::List& made = isProperty ? properties : children;
        const std::size_t first = isProperty ? firstProperty : firstChild;
        if (made.size() == first) continue;
        xml_item::List& list = object.MutableList(isProperty);
        list.reserve(list.size() + made.size() - first);
        for (std::size_t i = first; i < made.size(); ++i)
            list.push_back(std::move(made[i]));
        made.resize(first);
    }
}

void XmlLoader::Load(xml_item& target, XmlDocument& document, const xml_item::ChildNames* childNames) {
    // A walk over the parsed pugixml nodes, not over items: the items are made as it goes, each one owned by its
    // frame until it is complete and handed to its parent.
    struct Frame {
        xml_item* object;
        xml_item::Ptr owned; // null for the target itself
        pugi::xml_node element;
        pugi::xml_node next;
        const xml_item::ChildNames* names;
        bool isChild;
        std::size_t firstChild; // where the object's finished children and properties start in pending
        std::size_t firstProperty;
    };
    AttributeReader attributes(document);
    Pending pending;
    pugi::xml_node root = document.Root();
    std::vector<Frame> stack;
    attributes.Read(target, root);
    stack.push_back({&target, nullptr, root, root.first_child(), childNames, true, 0, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next) {
            const pugi::xml_node node = top.next;
            top.next = node.next_sibling();
            if (IsTextNode(node.type())) {
                top.object->SetValue(node.value());
                continue;
            }
            if (node.type() != pugi::node_element) continue; // comments and processing instructions carry no data
            const bool structural = IsStructural(node.name(), top.names);
            xml_item::Ptr made = structural ? top.object->CreateNew() : std::make_unique<xml_item>();
            // Children end up sharing the tree's cell; properties keep none.
            made->m_dirtyCell = structural ? top.object->m_dirtyCell : nullptr;
            attributes.Read(*made, node);
            xml_item* raw = made.get();
            stack.push_back({raw, std::move(made), node, node.first_child(), structural ? top.names : nullptr,
                             structural, pending.children.size(), pending.properties.size()});
            continue;
        }
        Frame done = std::move(stack.back());
        stack.pop_back();
        pending.MoveInto(*done.object, done.firstChild, done.firstProperty);
        if (stack.empty()) break;
        Frame& parent = stack.back();
        // The element is no longer needed: its memory goes back for the objects still to be made.
        parent.element.remove_child(done.element);
        if (done.isChild) {
            done.object->AttachLoaded(parent.object);
            // Only the tree's own structure: the elements inside a property are plain objects.
            if (parent.names == childNames) target.StructureLoaded(*done.object, stack.size());
            pending.children.push_back(std::move(done.owned));
        } else {
            done.object->AttachLoadedProperty(parent.object);
            pending.properties.push_back(std::move(done.owned));
        }
    }
    // Objects made here start with nothing worked out; the target may have had values from before.
    target.ValuesChanged();
    xml_item::NoteEdit();
}
