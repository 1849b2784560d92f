#include "data/xmltextwriter.h"

namespace {

// Appends text with the characters that would end it or be read differently replaced by references.
void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* reference = nullptr;
        switch (c) {
        case '&':
            reference = "&amp;";
            break;
        case '<':
            reference = "&lt;";
            break;
        case '>':
            reference = "&gt;";
            break;
        case '\r':
            reference = "&#13;";
            break; // a reader would fold it into the line break
        case '"':
            reference = inAttribute ? "&quot;" : nullptr;
            break;
        case '\n':
            reference = inAttribute ? "&#10;" : nullptr;
            break; // a reader would make it a space
        case '\t':
            reference = inAttribute ? "&#9;" : nullptr;
            break;
        default:
            break;
        }
        if (!reference) continue;
        out.append(text.data() + run, i - run);
        out += reference;
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

} // namespace

void XmlTextWriter::EndStartTag() {
    if (!m_startTagOpen) return;
    m_out += '>';
    m_startTagOpen = false;
}

void XmlTextWriter::Open(std::string_view name) {
    EndStartTag();
    if (!m_out.empty() && m_out.back() != '\n') m_out += '\n';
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
