#include "data/xmltextwriter.h"

namespace {

// The reference that stands for c, or null when c is written as it is. A return would be folded into the line break
// by a reader, and in an attribute a tab or line feed would become a space; other control characters cannot stand
// in XML text at all and are written as references, as the document writer does.
const char* ReferenceFor(char c, bool inAttribute) {
    static const char* const kControls[32] = {"&#0;",  "&#1;",  "&#2;",  "&#3;",  "&#4;",  "&#5;",  "&#6;",  "&#7;",
                                              "&#8;",  "&#9;",  "&#10;", "&#11;", "&#12;", "&#13;", "&#14;", "&#15;",
                                              "&#16;", "&#17;", "&#18;", "&#19;", "&#20;", "&#21;", "&#22;", "&#23;",
                                              "&#24;", "&#25;", "&#26;", "&#27;", "&#28;", "&#29;", "&#30;", "&#31;"};
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return inAttribute ? "&quot;" : nullptr;
    case '\n':
    case '\t':
        return inAttribute ? kControls[static_cast<unsigned char>(c)] : nullptr;
    default:
        return static_cast<unsigned char>(c) < 32 ? kControls[static_cast<unsigned char>(c)] : nullptr;
    }
}

void AppendEscaped(TextSink& out, std::string_view text, bool inAttribute) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* reference = ReferenceFor(text[i], inAttribute);
        if (!reference) continue;
        out += text.substr(run, i - run);
        out += reference;
        run = i + 1;
    }
    out += text.substr(run);
}

} // namespace

void XmlTextWriter::EndStartTag() {
    if (!m_startTagOpen) return;
    m_out += '>';
    m_startTagOpen = false;
}

void XmlTextWriter::Open(std::string_view name) {
    EndStartTag();
    if (!m_out.Empty() && m_out.Back() != '\n') m_out += '\n';
    m_out += '<';
    m_out += name;
    m_startTagOpen = true;
    m_afterText = false;
}

void XmlTextWriter::Attribute(std::string_view name, std::string_view value) {
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    AppendEscaped(m_out, value, /*inAttribute=*/true);
    m_out += '"';
}

void XmlTextWriter::Attribute(std::string_view prefix, std::string_view localName, std::string_view value) {
    m_out += ' ';
    m_out += prefix;
    m_out += ':';
    m_out += localName;
    m_out += "=\"";
    AppendEscaped(m_out, value, /*inAttribute=*/true);
    m_out += '"';
}

void XmlTextWriter::Text(std::string_view text) {
    EndStartTag();
    AppendEscaped(m_out, text, /*inAttribute=*/false);
    m_afterText = true;
}

void XmlTextWriter::BeginChildren() {
    EndStartTag();
}

void XmlTextWriter::Close(std::string_view name) {
    if (m_startTagOpen) {
        m_out += "/>";
        m_startTagOpen = false;
        return;
    }
    if (!m_afterText) m_out += '\n';
    m_afterText = false;
    m_out += "</";
    m_out += name;
    m_out += '>';
}
