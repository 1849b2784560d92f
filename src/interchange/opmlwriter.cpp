#include "interchange/opmlwriter.h"

#include "data/treewalk.h"
#include "data/xmldom.h"
#include "data/xmltextwriter.h"
#include "interchange/isodate.h"
#include "interchange/opmldialect.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

bool IsPlain(const xml_item& property) {
    return property.Attributes().empty() && property.Children().empty() && property.Properties().empty();
}

// A tag link exactly as Tarvo makes it, so that one identifier is all it takes to make it again.
bool IsPlainTag(const xml_item& property) {
    if (property.GetName() != "linkEAB" || !property.GetValue().empty() || !property.Children().empty() ||
        !property.Properties().empty() || property.Attributes().size() != 2)
        return false;
    auto attribute = property.Attributes().begin();
    if (attribute->name != "eabType" || attribute->value != COutlineItem::kTagLinkType) return false;
    ++attribute;
    return attribute->name == "eabID";
}

// Writes an element's properties in their order. Each property that Tarvo's dialect names becomes one attribute;
// runs of tags and runs of all other properties become one attribute per run, so that the order comes back too.
class PropertyWriter {
public:
    PropertyWriter(XmlTextWriter& xml, const CTagVocabulary* tags, bool isRoot)
        : m_xml(xml), m_vocabulary(tags), m_isRoot(isRoot) {}

    // False when the element's title is not written as "text" (or, for the root, as the head's title).
    bool Write(const xml_item& element) {
        for (const xml_item::Ptr& property : element.Properties())
            WriteProperty(*property);
        EndRun(Kind::kNone);
        return m_titleWritten;
    }

private:
    enum class Kind { kNone, kTag, kOther };

    void WriteProperty(const xml_item& property) {
        const std::string& name = property.GetName();
        if (IsFirstOwn(name) && IsPlain(property) && HasOwnAttribute(name, property.GetValue())) {
            EndRun(Kind::kNone);
            WriteOwnAttribute(name, property.GetValue());
            return;
        }
        if (!m_isRoot && IsPlainTag(property)) {
            EndRun(Kind::kTag);
            m_runTags.push_back(&property);
            return;
        }
        EndRun(Kind::kOther);
        m_others += XmlDocument::WriteText(property, /*withDeclaration=*/false);
    }

    // Whether this is the first property of a name that has an attribute of its own; only the first of each is
    // what the item's accessors read, so a later one travels among the other properties.
    bool IsFirstOwn(const std::string& name) {
        std::size_t slot = 0;
        if (name == "note") {
            slot = 1;
        } else if (name != "title") {
            const auto date = std::find(opml::kDateProperties.begin(), opml::kDateProperties.end(), name);
            if (date == opml::kDateProperties.end()) return false;
            slot = 2 + static_cast<std::size_t>(date - opml::kDateProperties.begin());
        }
        return !std::exchange(m_met[slot], true);
    }

    // Title, note and dates of an item have attributes of their own; the root's title goes to the head.
    [[nodiscard]] bool HasOwnAttribute(const std::string& name, const std::string& value) const {
        if (name == "title") return true;
        if (m_isRoot) return false;
        if (name == "note") return true;
        const bool isDate =
            std::find(opml::kDateProperties.begin(), opml::kDateProperties.end(), name) != opml::kDateProperties.end();
        // A text that is no date travels as it is, among the other properties.
        return isDate && (value == "0" || CanonicalHandheld(value));
    }

    void WriteOwnAttribute(const std::string& name, const std::string& value) {
        if (name == "title") {
            if (!m_isRoot) m_xml.Attribute(opml::kText, value);
            m_titleWritten = true;
        } else if (name == "note") {
            m_xml.Attribute(opml::kNote, value);
        } else {
            const auto date = std::find(opml::kDateProperties.begin(), opml::kDateProperties.end(), name);
            const std::string_view dateName =
                opml::kDateNames[static_cast<std::size_t>(date - opml::kDateProperties.begin())];
            const auto handheld = CanonicalHandheld(value);
            m_xml.Attribute(opml::kPrefix, dateName, handheld ? FormatIsoUtc(*handheld) : std::string());
        }
    }

    void EndRun(Kind next) {
        if (next == m_run) return;
        if (m_run == Kind::kTag) WriteTags();
        if (m_run == Kind::kOther) {
            m_xml.Attribute(opml::kPrefix, opml::RunName(opml::kProperties, ++m_otherRuns), m_others);
            m_others.clear();
        }
        m_run = next;
    }

    void WriteTags() {
        ++m_tagRuns;
        std::vector<std::string_view> ids;
        std::vector<std::string_view> names;
        bool named = false;
        for (const xml_item* tag : m_runTags) {
            ids.push_back(*tag->FindAttribute("eabID"));
            names.push_back(m_vocabulary ? std::string_view(m_vocabulary->GetTagName(ids.back())) : std::string_view());
            named = named || !names.back().empty();
        }
        m_xml.Attribute(opml::kPrefix, opml::RunName(opml::kTags, m_tagRuns), opml::JoinList(ids));
        if (named) m_xml.Attribute(opml::kPrefix, opml::RunName(opml::kTagNames, m_tagRuns), opml::JoinList(names));
        m_runTags.clear();
    }

    XmlTextWriter& m_xml;
    const CTagVocabulary* m_vocabulary;
    const bool m_isRoot;
    std::array<bool, 2 + opml::kDateProperties.size()> m_met{}; // title, note, the dates
    bool m_titleWritten = false;
    Kind m_run = Kind::kNone;
    std::vector<const xml_item*> m_runTags;
    std::string m_others;
    std::size_t m_tagRuns = 0;
    std::size_t m_otherRuns = 0;
};

void WriteAttributes(XmlTextWriter& xml, const xml_item& element) {
    for (const xml_item::Attribute& attribute : element.Attributes()) {
        if (opml::IsReservedName(attribute.name)) {
            xml.Attribute(opml::kPrefix, std::string(opml::kEscapedAttribute) + std::string(attribute.name),
                          attribute.value);
        } else {
            xml.Attribute(opml::kPrefix, attribute.name, attribute.value);
        }
    }
}

void WriteItem(XmlTextWriter& xml, const COutlineItem& item, const CTagVocabulary* tags) {
    xml.Open("outline");
    if (!PropertyWriter(xml, tags, /*isRoot=*/false).Write(item)) {
        xml.Attribute(opml::kText, item.GetTitle());
        xml.Attribute(opml::kPrefix, opml::kUntitled, "yes");
    }
    if (item.FindAttribute("checked") == "yes") xml.Attribute(opml::kStatus, opml::kChecked);
    WriteAttributes(xml, item);
}

void WriteHead(XmlTextWriter& xml, const COutlineItem& root, const std::string& fallbackTitle) {
    xml.Open("head");
    xml.Open("title");
    const xml_item* title = root.FindByName("title", /*isProperty=*/true);
    xml.Text(title && IsPlain(*title) ? title->GetValue() : fallbackTitle);
    xml.Close("title");
    xml.Close("head");
}

void WriteBody(XmlTextWriter& xml, const COutlineItem& root, const CTagVocabulary* tags) {
    xml.Open("body");
    if (!PropertyWriter(xml, tags, /*isRoot=*/true).Write(root)) xml.Attribute(opml::kPrefix, opml::kUntitled, "yes");
    WriteAttributes(xml, root);
    // An item's element is closed when the walk comes back to its depth or above.
    std::size_t open = 0;
    WalkPreOrder(root, [&](const COutlineItem& item, std::size_t depth) {
        if (depth == 0) return;
        for (; open >= depth; --open)
            xml.Close("outline");
        WriteItem(xml, item, tags);
        ++open;
    });
    for (; open > 0; --open)
        xml.Close("outline");
    xml.Close("body");
}

} // namespace

void WriteOpml(const COutlineItem& root, const OpmlExportOptions& options, TextSink& out) {
    XmlTextWriter xml(out);
    xml.Declaration();
    xml.Open("opml");
    xml.Attribute("version", "2.0");
    xml.Attribute("xmlns:" + std::string(opml::kPrefix), opml::kNamespace);
    WriteHead(xml, root, options.title);
    WriteBody(xml, root, options.tags);
    xml.Close("opml");
    out += '\n';
}

void WriteOpml(const COutlineItem& root, const OpmlExportOptions& options, std::string& out) {
    TextSink sink(out);
    WriteOpml(root, options, sink);
}
