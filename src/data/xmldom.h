#pragma once

#include "data/xmlitem.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The edge between xml_item trees and XML text. A document lives only for the one load or save that made it.
class XmlDocument {
public:
    // Parse whole text or a whole file; raise XmlError (not well-formed) or FileError (cannot read).
    static XmlDocument ParseText(std::string_view text);
    static XmlDocument ParseFile(const std::string& path);
    // A document holding item's tree, optionally after the UTF-8 declaration.
    static XmlDocument Build(const xml_item& item, bool withDeclaration);
    // Appends item's tree below parent in one pass: attributes, own text, properties, children.
    static void Append(pugi::xml_node parent, const xml_item& item);

    [[nodiscard]] pugi::xml_node Root() const { return m_document->document_element(); }
    [[nodiscard]] std::string Text() const;
    // Writes through a temporary file beside path that then replaces it; the old file survives any failure.
    void SaveAtomically(const std::string& path) const;

private:
    XmlDocument();
    void Parse(char* data, std::size_t size, pugi::xml_encoding encoding);

    std::unique_ptr<pugi::xml_document> m_document;
    std::string m_buffer; // parsed in place, so it lives as long as the document
};

// Fills an xml_item tree from a parsed element without recursion and without parsing anything twice.
class XmlLoader {
public:
    static void Load(xml_item& target, const pugi::xml_node& element, const xml_item::ChildNames* childNames);

private:
    static void ReadElement(xml_item& object, const pugi::xml_node& element);
};
