#include "interchange/opmlreader.h"

#include "data/xmldom.h"
#include "data/xmlencoding.h"
#include "data/xmlerror.h"
#include "interchange/importerror.h"
#include "interchange/isodate.h"
#include "interchange/opmldialect.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The namespace prefixes declared on the elements from the document's top down to the one being read. A prefix is
// looked up in one step however many elements declare prefixes, so deep documents are read in linear time.
class NamespaceScope {
public:
    [[nodiscard]] std::size_t Mark() const { return m_declared.size(); }
    void Release(std::size_t mark) {
        for (; m_declared.size() > mark; m_declared.pop_back()) {
            auto bound = m_bindings.find(m_declared.back());
            bound->second.pop_back();
            if (bound->second.empty()) m_bindings.erase(bound);
        }
    }
    void Declare(std::string_view attributeName, std::string_view uri) {
        if (!attributeName.starts_with("xmlns:")) return;
        const std::string_view prefix = attributeName.substr(6);
        m_bindings[prefix].push_back(uri);
        m_declared.push_back(prefix);
    }
    // Whether a qualified name is in Tarvo's namespace, whatever prefix the document gave it.
    [[nodiscard]] bool IsOurs(std::string_view name) const {
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos || m_bindings.empty()) return false;
        const auto bound = m_bindings.find(name.substr(0, colon));
        return bound != m_bindings.end() && bound->second.back() == opml::kNamespace;
    }

private:
    std::unordered_map<std::string_view, std::vector<std::string_view>> m_bindings; // innermost last
    std::vector<std::string_view> m_declared; // in the order of declaration, to undo them
};

// Attributes set one after another as SetAttribute sets them (a later value of a name replaces the earlier one in its
// place), then given to the item in one go. SetAttribute looks each name up in the item's list, which would make one
// element of 10^5 attributes cost 10^10 steps; here each costs one hash lookup.
class AttributeBatch {
public:
    // Starts from what target holds already (the defaults of a new item, say).
    explicit AttributeBatch(const xml_item& target) {
        for (const xml_item::Attribute& attribute : target.Attributes()) {
            const std::string_view name = m_owned.emplace_back(attribute.name);
            Set(name, m_owned.emplace_back(attribute.value));
        }
    }
    // name and value must outlive the batch.
    void Set(std::string_view name, std::string_view value) {
        const auto [at, added] = m_index.try_emplace(name, m_entries.size());
        if (added) {
            m_entries.push_back({name, value});
        } else {
            m_entries[at->second].value = value;
        }
    }
    [[nodiscard]] bool Has(std::string_view name) const { return m_index.contains(name); }
    void ReplaceAttributesOf(xml_item& target) const {
        target.RemoveAllAttributes();
        for (const xml_item::Attribute& entry : m_entries)
            target.AppendNewAttribute(entry.name, entry.value);
    }

private:
    std::deque<std::string> m_owned; // copies of the target's own, which the replacement frees
    std::vector<xml_item::Attribute> m_entries;
    std::unordered_map<std::string_view, std::size_t> m_index;
};

void AddProperty(xml_item& owner, std::string_view name, std::string_view value) {
    auto property = std::make_unique<xml_item>();
    property->SetName(std::string(name));
    property->SetValue(std::string(value));
    owner.Add(std::move(property), /*isProperty=*/true);
}

// One element's attributes, read once and sorted by what they are for.
struct ElementAttributes {
    enum class Kind { kDeclaration, kOurs, kText, kNote, kStatus, kOther };
    struct Entry {
        Kind kind;
        std::string_view name; // the local name for kOurs and kOther
        std::string_view qualifiedName;
        std::string_view value;
    };
    std::vector<Entry> entries;
    bool ours = false;     // the element was written by Tarvo
    bool untitled = false; // and its "text" is not its title

    void Read(const XmlElement& element, NamespaceScope& scope) {
        entries.clear();
        element.ForEachAttribute([&](const XmlElement::Attribute& attribute) {
            scope.Declare(attribute.name, attribute.value);
            entries.push_back({Kind::kOther, attribute.name, attribute.name, attribute.value});
        });
        ours = untitled = false;
        for (Entry& entry : entries)
            Classify(entry, scope);
    }

private:
    void Classify(Entry& entry, const NamespaceScope& scope) {
        const std::string_view name = entry.qualifiedName;
        if (name == "xmlns" || name.starts_with("xmlns:")) {
            entry.kind = Kind::kDeclaration;
        } else if (scope.IsOurs(name)) {
            entry.kind = Kind::kOurs;
            entry.name = LocalName(name);
            ours = true;
            if (entry.name == opml::kUntitled) untitled = entry.value == "yes";
        } else if (name == opml::kText) {
            entry.kind = Kind::kText;
        } else if (name == opml::kNote) {
            entry.kind = Kind::kNote;
        } else if (name == opml::kStatus) {
            entry.kind = Kind::kStatus;
        } else {
            entry.name = LocalName(name);
        }
    }
};

// Reads the elements of one document, reporting faults at the element where they are.
class OpmlReader {
public:
    // The bytes are decoded as their declaration says, so that places are counted in characters of the original.
    OpmlReader(std::string_view bytes, int* cell, std::string_view colourIndex)
        : m_text(DecodeXmlBytes(std::string(bytes))), m_colourIndex(colourIndex),
          m_document(XmlDocument::ParseText(m_text)) {
        m_root = std::make_unique<COutlineItem>();
        m_root->InitRoot(cell);
    }

    std::unique_ptr<COutlineItem> Read() {
        const XmlElement top = m_document.RootElement();
        if (top.Name() != "opml") Fail(top, "not an OPML document (root element " + std::string(top.Name()) + ")");
        ReadAttributes(top);
        XmlElement head;
        XmlElement body;
        for (XmlElement child = top.FirstChildElement(); child; child = child.NextSiblingElement()) {
            if (child.Name() == "head" && !head) head = child;
            if (child.Name() == "body" && !body) body = child;
        }
        if (!body) Fail(top, "the OPML document has no body element");
        ReadBody(head, body);
        ReadOutlines(body);
        for (const xml_item::Ptr& item : m_root->Children())
            static_cast<COutlineItem&>(*item).ApplyAttributesToFlags();
        return std::move(m_root);
    }

private:
    [[noreturn]] void Fail(const XmlElement& element, const std::string& reason) const {
        throw ImportError(m_text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(element.Offset(), 0)), reason);
    }

    // An attribute given twice is not well-formed XML, though the parser lets it pass; a document is refused for it
    // too. Checked in one pass, however many attributes the element has.
    void ReadAttributes(const XmlElement& element) {
        m_attributes.Read(element, m_scope);
        if (m_attributes.entries.size() < 2) return;
        UniqueNames names(m_attributes.entries.size());
        for (const ElementAttributes::Entry& entry : m_attributes.entries) {
            if (names.Add(entry.qualifiedName)) continue;
            const std::size_t offset = m_document.OffsetOf(entry.qualifiedName.data());
            if (offset == std::string::npos) Fail(element, "duplicate attribute " + std::string(entry.qualifiedName));
            throw ImportError(m_text, offset, "duplicate attribute " + std::string(entry.qualifiedName));
        }
    }

    static std::string_view HeadTitle(const XmlElement& head) {
        if (!head) return {};
        for (XmlElement child = head.FirstChildElement(); child; child = child.NextSiblingElement()) {
            if (child.Name() == "title") return child.Text();
        }
        return {};
    }

    void ReadBody(const XmlElement& head, const XmlElement& body) {
        ReadAttributes(body);
        const std::string_view title = HeadTitle(head);
        if (!m_attributes.ours) {
            if (!title.empty()) AddProperty(*m_root, "title", title);
            return;
        }
        if (!m_attributes.untitled) AddProperty(*m_root, "title", title);
        ReadOurProperties(body, *m_root);
        m_root->RemoveAllAttributes();
        ReadOurAttributes(*m_root);
    }

    // The outline elements below body, in document order, without recursion. Its own loop: it walks XML elements,
    // which have no child list for WalkTree, and frees each element's namespace scope on the way back up.
    void ReadOutlines(const XmlElement& body) {
        struct Level {
            XmlElement next;
            COutlineItem* parent;
            std::size_t scopeMark;
        };
        std::vector<Level> stack{{body.FirstChildElement(), m_root.get(), m_scope.Mark()}};
        while (!stack.empty()) {
            Level& level = stack.back();
            const XmlElement element = level.next;
            if (!element) {
                m_scope.Release(level.scopeMark);
                stack.pop_back();
                continue;
            }
            level.next = element.NextSiblingElement();
            COutlineItem* parent = level.parent;
            const std::size_t mark = m_scope.Mark();
            if (element.Name() != "outline") {
                // Other programs may add elements of their own namespaces; anything else is not OPML.
                if (element.Name().find(':') == std::string_view::npos)
                    Fail(element, "unexpected element <" + std::string(element.Name()) + "> among outlines");
                continue;
            }
            if (!element.Text().empty()) Fail(element, "unexpected text inside an outline element");
            ReadAttributes(element);
            COutlineItem* item = ReadItem(element, *parent);
            if (const XmlElement first = element.FirstChildElement()) {
                stack.push_back({first, item, mark});
            } else {
                m_scope.Release(mark);
            }
        }
    }

    COutlineItem* ReadItem(const XmlElement& element, COutlineItem& parent) {
        auto made = std::make_unique<COutlineItem>();
        // Attached last, so that the item counts as changed as a loaded one does, whatever the element said.
        if (!m_attributes.ours) {
            made->InitNewItem(m_colourIndex);
            made->SetName(COutlineItem::kItemName);
            ReadForeignAttributes(*made);
            return static_cast<COutlineItem*>(parent.Add(std::move(made), /*isProperty=*/false));
        }
        // Properties first: each one added marks the item changed, which is cheap while it has no attributes.
        made->SetName(COutlineItem::kItemName);
        ReadOurProperties(element, *made);
        made->RemoveAllAttributes(); // that change marker; the element's own attributes come next
        ReadOurAttributes(*made);
        return static_cast<COutlineItem*>(parent.Add(std::move(made), /*isProperty=*/false));
    }

    void ReadForeignAttributes(COutlineItem& item) const {
        using Kind = ElementAttributes::Kind;
        for (const ElementAttributes::Entry& entry : m_attributes.entries) {
            if (entry.kind == Kind::kText) item.SetTitle(std::string(entry.value));
            if (entry.kind == Kind::kNote) item.SetNote(std::string(entry.value));
        }
        AttributeBatch batch(item);
        for (const ElementAttributes::Entry& entry : m_attributes.entries) {
            if (entry.kind == Kind::kStatus && entry.value == opml::kChecked) {
                batch.Set("checked", "yes");
            } else if (entry.kind == Kind::kStatus || entry.kind == Kind::kOther) {
                batch.Set(entry.kind == Kind::kStatus ? entry.qualifiedName : entry.name, entry.value);
            }
        }
        batch.ReplaceAttributesOf(item);
    }

    // The item's own attributes from Tarvo's namespace, then any other program's attributes that do not name one of
    // those.
    void ReadOurAttributes(xml_item& target) const {
        using Kind = ElementAttributes::Kind;
        AttributeBatch batch(target);
        for (const ElementAttributes::Entry& entry : m_attributes.entries) {
            if (entry.kind != Kind::kOurs) continue;
            if (entry.name.starts_with(opml::kEscapedAttribute)) {
                batch.Set(entry.name.substr(opml::kEscapedAttribute.size()), entry.value);
            } else if (!opml::IsReservedName(entry.name)) {
                batch.Set(entry.name, entry.value);
            }
        }
        for (const ElementAttributes::Entry& entry : m_attributes.entries) {
            if (entry.kind == Kind::kOther && !batch.Has(entry.name)) batch.Set(entry.name, entry.value);
        }
        batch.ReplaceAttributesOf(target);
    }

    // The element's properties, in the order their attributes stand.
    void ReadOurProperties(const XmlElement& element, xml_item& target) const {
        using Kind = ElementAttributes::Kind;
        for (const ElementAttributes::Entry& entry : m_attributes.entries) {
            if (entry.kind == Kind::kText && !m_attributes.untitled) AddProperty(target, "title", entry.value);
            if (entry.kind == Kind::kNote) AddProperty(target, "note", entry.value);
            if (entry.kind != Kind::kOurs) continue;
            const auto date = std::find(opml::kDateNames.begin(), opml::kDateNames.end(), entry.name);
            if (date != opml::kDateNames.end()) {
                const auto index = static_cast<std::size_t>(date - opml::kDateNames.begin());
                AddProperty(target, opml::kDateProperties[index], DateText(element, entry));
            } else if (opml::RunNumber(entry.name, opml::kTags)) {
                AddTags(target, entry.value);
            } else if (opml::RunNumber(entry.name, opml::kProperties)) {
                AddOtherProperties(element, entry, target);
            }
        }
    }

    std::string DateText(const XmlElement& element, const ElementAttributes::Entry& entry) const {
        if (entry.value.empty()) return "0";
        if (const auto handheld = ParseIsoUtc(entry.value)) return std::to_string(*handheld);
        Fail(element, std::string(entry.qualifiedName) +
                          " is not a date-time of the form YYYY-MM-DDTHH:MM:SSZ between 1904 and 2040: \"" +
                          std::string(entry.value) + "\"");
    }

    static void AddTags(xml_item& target, std::string_view value) {
        for (const std::string& id : opml::SplitList(value)) {
            auto link = std::make_unique<xml_item>();
            link->SetName("linkEAB");
            link->SetAttribute("eabType", COutlineItem::kTagLinkType);
            link->SetAttribute("eabID", id);
            target.Add(std::move(link), /*isProperty=*/true);
        }
    }

    void AddOtherProperties(const XmlElement& element, const ElementAttributes::Entry& entry, xml_item& target) const {
        xml_item holder;
        try {
            holder.LoadXml("<p>" + std::string(entry.value) + "</p>");
        } catch (const XmlError& error) {
            // The place inside the attribute's text would mislead; the element's is given.
            const std::string_view reason = error.what();
            const std::size_t after = reason.find(": ");
            Fail(element, std::string(entry.qualifiedName) + " does not hold XML elements (" +
                              std::string(after == std::string_view::npos ? reason : reason.substr(after + 2)) + ")");
        }
        // A Tarvo file reads an element of these names as an item wherever it stands, so held as a property it would
        // come back from the next save as an item of its own.
        const xml_item::ChildNames& itemNames = OutlineChildNames();
        for (const xml_item::Ptr& property : holder.Children()) {
            if (std::find(itemNames.begin(), itemNames.end(), property->GetName()) != itemNames.end())
                Fail(element, std::string(entry.qualifiedName) + " holds an <" + property->GetName() +
                                  "> element, which only an outline element can stand for");
        }
        std::vector<xml_item::Ptr> properties;
        for (int i = holder.GetCount(/*isProperty=*/false) - 1; i >= 0; --i)
            properties.push_back(holder.RemoveAt(i, /*isProperty=*/false, /*destroy=*/false));
        for (auto it = properties.rbegin(); it != properties.rend(); ++it)
            target.Add(std::move(*it), /*isProperty=*/true);
    }

    std::string m_text; // UTF-8
    std::string_view m_colourIndex;
    XmlDocument m_document;
    NamespaceScope m_scope;
    ElementAttributes m_attributes; // of the element being read, reused to spare allocations
    std::unique_ptr<COutlineItem> m_root;
};

} // namespace

std::unique_ptr<COutlineItem> ReadOpml(std::string_view text, int* cell, std::string_view colourIndex) {
    return OpmlReader(text, cell, colourIndex).Read();
}
