#pragma once

#include "data/textsink.h"

#include <string_view>

// Writes XML text element by element into a sink, for formats that are written straight from a tree of another
// shape: one element per line, no indentation (which would grow with the square of the depth). Attribute values
// keep tabs and line breaks (as character references), so they read back unchanged.
class XmlTextWriter {
public:
    explicit XmlTextWriter(TextSink& out) : m_out(out) {}

    void Declaration() { m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }
    // Starts an element; attributes follow until text, a child or the end of the element.
    void Open(std::string_view name);
    void Attribute(std::string_view name, std::string_view value);
    // An attribute named prefix:localName.
    void Attribute(std::string_view prefix, std::string_view localName, std::string_view value);
    void Text(std::string_view text);
    // Ends the start tag before children.
    void BeginChildren();
    // Ends the element that name opened: "/>" when nothing came after its attributes.
    void Close(std::string_view name);

private:
    void EndStartTag();

    TextSink& m_out;
    bool m_startTagOpen = false;
    bool m_afterText = false; // an end tag right after text stays on the text's line
};
