#pragma once

#include "data/wellformed.h"
#include "data/xmlitem.h"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One element of a parsed document, read in place by converters that walk a document of another format
// themselves. Valid while the document that made it lives.
class XmlElement {
public:
    struct Attribute {
        std::string_view name; // as written, with any prefix
        std::string_view value;
    };

    XmlElement() = default;
    explicit operator bool() const { return static_cast<bool>(m_node); }
    [[nodiscard]] std::string_view Name() const { return m_node.name(); }
    [[nodiscard]] XmlElement FirstChildElement() const { return NextElement(m_node.first_child()); }
    [[nodiscard]] XmlElement NextSiblingElement() const { return NextElement(m_node.next_sibling()); }
    // The element's first run of own text; empty when it has none.
    [[nodiscard]] std::string_view Text() const;
    // Calls visit(Attribute) for each attribute in document order.
    template <class Visitor> void ForEachAttribute(Visitor&& visit) const {
        for (pugi::xml_attribute attribute = m_node.first_attribute(); attribute;
             attribute = attribute.next_attribute())
            visit(Attribute{attribute.name(), attribute.value()});
    }
    // Where the element's start tag begins in the text it was parsed from, in bytes; -1 when unknown.
    [[nodiscard]] std::ptrdiff_t Offset() const;

private:
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node node) : m_node(node) {}
    static XmlElement NextElement(pugi::xml_node node);

    pugi::xml_node m_node;
};

// The edge between xml_item trees and XML text. A parsed document lives only for the one load that made it.
class XmlDocument {
public:
    // Parse whole text or a whole file; raise XmlError (not well-formed) or FileError (cannot read).
    static XmlDocument ParseText(std::string_view text);
    static XmlDocument ParseFile(const std::string& path);
    // Appends item's element alone below parent: its name, attributes and own text.
    static pugi::xml_node AppendElement(pugi::xml_node parent, const xml_item& item);
    // Appends item's tree below parent in one pass: attributes, own text, properties, children.
    static void Append(pugi::xml_node parent, const xml_item& item);
    // Writes item's tree as XML text, optionally after the UTF-8 declaration. Large trees are written in
    // pieces, each built and freed in turn, so the memory it takes stays small and hot.
    static void Write(const xml_item& item, bool withDeclaration, pugi::xml_writer& out);
    static std::string WriteText(const xml_item& item, bool withDeclaration);
    // Writes item's tree through a temporary file beside path that then replaces it.
    static void SaveAtomically(const xml_item& item, const std::string& path);
    // The same for a file that must not exist yet; an existing file is never replaced.
    static void SaveAsNewFile(const xml_item& item, const std::string& path);

    [[nodiscard]] pugi::xml_node Root() const { return m_document->document_element(); }
    // Raises XmlError with the line and column of the problem in the text as it was before parsing changed it.
    [[noreturn]] void Raise(const XmlProblem& problem) const;
    // Offset of a name or value of the parsed tree in the text; npos for one that lives elsewhere.
    [[nodiscard]] std::size_t OffsetOf(const char* text) const;
    [[nodiscard]] XmlElement RootElement() const { return XmlElement(Root()); }

private:
    XmlDocument();
    // Parses UTF-8 text in place; what is not well-formed comes back with its offset into the text.
    std::optional<XmlProblem> Parse(char* data, std::size_t size);

    std::unique_ptr<pugi::xml_document> m_document;
    std::string m_buffer; // parsed in place, so it lives as long as the document
    // Where the unparsed text is found again for a position: the caller's text, or else the file.
    std::string_view m_text;
    std::string m_path;
};
