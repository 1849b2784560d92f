#include "interchange/opmlreader.h"

#include "data/xmldom.h"
#include "data/xmlerror.h"
#include "interchange/importerror.h"
#include "interchange/isodate.h"
#include "interchange/opmldialect.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsDeclaration(std::string_view name) {
    return name == "xmlns" || name.starts_with("xmlns:");
}

// The namespace prefixes declared on the elements from the document's top down to the one being read.
class NamespaceScope {
public:
    [[nodiscard]] std::size_t Mark() const { return m_declared.size(); }
    void Release(std::size_t mark) { m_declared.resize(mark); }
    void Declare(const XmlElement& element) {
        element.ForEachAttribute([this](const XmlElement::Attribute& attribute) {
            if (attribute.name.starts_with("xmlns:"))
                m_declared.emplace_back(attribute.name.substr(6), attribute.value);
        });
    }
    // Whether a qualified name is in Tarvo's namespace, whatever prefix the document gave it.
    [[nodiscard]] bool IsOurs(std::string_view name) const {
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos) return false;
        const std::string_view prefix = name.substr(0, colon);
        for (auto it = m_declared.rbegin(); it != m_declared.rend(); ++it) {
            if (it->first == prefix) return it->second == opml::kNamespace;
        }
        return false;
    }

private:
    std::vector<std::pair<std::string_view, std::string_view>> m_declared;
};

void AddProperty(xml_item& owner, std::string_view name, std::string_view value) {
    auto property = std::make_unique<xml_item>();
    property->SetName(std::string(name));
    property->SetValue(std::string(value));
    owner.Add(std::move(property), /*isProperty=*/true);
}

// Reads the elements of one document, reporting faults at the element where they are.
class OpmlReader {
public:
    OpmlReader(std::string_view text, int* cell) : m_text(text), m_document(XmlDocument::ParseText(text)) {
        m_root = std::make_unique<COutlineItem>();
        m_root->InitRoot(cell);
    }

    std::unique_ptr<COutlineItem> Read() {
        const XmlElement top = m_document.RootElement();
        if (top.Name() != "opml") Fail(top, "not an OPML document (root element " + std::string(top.Name()) + ")");
        m_scope.Declare(top);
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

    [[nodiscard]] bool HasOurs(const XmlElement& element) const {
        bool ours = false;
        element.ForEachAttribute(
            [&](const XmlElement::Attribute& attribute) { ours = ours || m_scope.IsOurs(attribute.name); });
        return ours;
    }

    [[nodiscard]] bool IsUntitled(const XmlElement& element) const {
        bool untitled = false;
        element.ForEachAttribute([&](const XmlElement::Attribute& attribute) {
            if (m_scope.IsOurs(attribute.name) && LocalName(attribute.name) == opml::kUntitled)
                untitled = attribute.value == "yes";
        });
        return untitled;
    }

    static std::string_view HeadTitle(const XmlElement& head) {
        if (!head) return {};
        for (XmlElement child = head.FirstChildElement(); child; child = child.NextSiblingElement()) {
            if (child.Name() == "title") return child.Text();
        }
        return {};
    }

    void ReadBody(const XmlElement& head, const XmlElement& body) {
        m_scope.Declare(body);
        const std::string_view title = HeadTitle(head);
        if (!HasOurs(body)) {
            if (!title.empty()) AddProperty(*m_root, "title", title);
            return;
        }
        m_root->RemoveAllAttributes();
        ReadOurAttributes(body, *m_root);
        if (!IsUntitled(body)) AddProperty(*m_root, "title", title);
        ReadOurProperties(body, *m_root);
    }

    // The outline elements below body, in document order, without recursion.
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
            m_scope.Declare(element);
            if (element.Name() != "outline") {
                // Other programs may add elements of their own namespaces; anything else is not OPML.
                if (element.Name().find(':') == std::string_view::npos)
                    Fail(element, "unexpected element <" + std::string(element.Name()) + "> among outlines");
                m_scope.Release(mark);
                continue;
            }
            if (!element.Text().empty()) Fail(element, "unexpected text inside an outline element");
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
        made->SetName(COutlineItem::kItemName);
        if (!HasOurs(element)) {
            auto* item = static_cast<COutlineItem*>(parent.Add(std::move(made), /*isProperty=*/false));
            item->InitNewItem();
            ReadForeignAttributes(element, *item);
            return item;
        }
        made->RemoveAllAttributes(); // the change marker that naming it set; the element's own come next
        ReadOurAttributes(element, *made);
        auto* item = static_cast<COutlineItem*>(parent.Add(std::move(made), /*isProperty=*/false));
        ReadOurProperties(element, *item);
        return item;
    }

    void ReadForeignAttributes(const XmlElement& element, COutlineItem& item) {
        element.ForEachAttribute([&](const XmlElement::Attribute& attribute) {
            if (attribute.name == opml::kText) {
                item.SetTitle(std::string(attribute.value));
            } else if (attribute.name == opml::kNote) {
                item.SetNote(std::string(attribute.value));
            } else if (attribute.name == opml::kStatus && attribute.value == opml::kChecked) {
                item.SetChecked(true);
            } else if (!IsDeclaration(attribute.name)) {
                item.SetAttribute(LocalName(attribute.name), attribute.value);
            }
        });
    }

    // The element's attributes of Tarvo's namespace that are the item's own attributes, then any other program's
    // attributes that do not name one of those.
    void ReadOurAttributes(const XmlElement& element, xml_item& target) {
        std::vector<XmlElement::Attribute> others;
        element.ForEachAttribute([&](const XmlElement::Attribute& attribute) {
            if (!m_scope.IsOurs(attribute.name)) {
                if (!IsDeclaration(attribute.name) && attribute.name != opml::kText && attribute.name != opml::kNote &&
                    attribute.name != opml::kStatus)
                    others.push_back(attribute);
                return;
            }
            const std::string_view name = LocalName(attribute.name);
            if (name.starts_with(opml::kEscapedAttribute)) {
                target.SetAttribute(name.substr(opml::kEscapedAttribute.size()), attribute.value);
            } else if (!opml::IsReservedName(name)) {
                target.SetAttribute(name, attribute.value);
            }
        });
        for (const XmlElement::Attribute& attribute : others) {
            if (!target.FindAttribute(LocalName(attribute.name)))
                target.SetAttribute(LocalName(attribute.name), attribute.value);
        }
    }

    // The element's properties, in the order their attributes stand.
    void ReadOurProperties(const XmlElement& element, xml_item& target) {
        const bool untitled = IsUntitled(element);
        element.ForEachAttribute([&](const XmlElement::Attribute& attribute) {
            if (!m_scope.IsOurs(attribute.name)) {
                if (attribute.name == opml::kText && !untitled) AddProperty(target, "title", attribute.value);
                if (attribute.name == opml::kNote) AddProperty(target, "note", attribute.value);
                return;
            }
            const std::string_view name = LocalName(attribute.name);
            const auto date = std::find(opml::kDateNames.begin(), opml::kDateNames.end(), name);
            if (date != opml::kDateNames.end()) {
                const auto index = static_cast<std::size_t>(date - opml::kDateNames.begin());
                AddProperty(target, opml::kDateProperties[index], DateText(element, attribute));
            } else if (opml::RunNumber(name, opml::kTags)) {
                AddTags(target, attribute.value);
            } else if (opml::RunNumber(name, opml::kProperties)) {
                AddOtherProperties(element, attribute, target);
            }
        });
    }

    std::string DateText(const XmlElement& element, const XmlElement::Attribute& attribute) const {
        if (attribute.value.empty()) return "0";
        if (const auto handheld = ParseIsoUtc(attribute.value)) return std::to_string(*handheld);
        Fail(element, std::string(attribute.name) + " is not a date-time of the form YYYY-MM-DDTHH:MM:SSZ between " +
                          "1904 and 2040: \"" + std::string(attribute.value) + "\"");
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

    void AddOtherProperties(const XmlElement& element, const XmlElement::Attribute& attribute, xml_item& target) const {
        xml_item holder;
        try {
            holder.LoadXml("<p>" + std::string(attribute.value) + "</p>");
        } catch (const XmlError& error) {
            // The place inside the attribute's text would mislead; the element's is given.
            const std::string_view reason = error.what();
            const std::size_t after = reason.find(": ");
            Fail(element, std::string(attribute.name) + " does not hold XML elements (" +
                              std::string(after == std::string_view::npos ? reason : reason.substr(after + 2)) + ")");
        }
        std::vector<xml_item::Ptr> properties;
        for (int i = holder.GetCount(/*isProperty=*/false) - 1; i >= 0; --i)
            properties.push_back(holder.RemoveAt(i, /*isProperty=*/false, /*destroy=*/false));
        for (auto it = properties.rbegin(); it != properties.rend(); ++it)
            target.Add(std::move(*it), /*isProperty=*/true);
    }

    std::string_view m_text;
    XmlDocument m_document;
    NamespaceScope m_scope;
    std::unique_ptr<COutlineItem> m_root;
};

} // namespace

std::unique_ptr<COutlineItem> ReadOpml(std::string_view text, int* cell) {
    return OpmlReader(text, cell).Read();
}
