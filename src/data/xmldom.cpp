#include "data/xmldom.h"

#include "data/safefile.h"
#include "data/treewalk.h"
#include "data/wellformed.h"
#include "data/xmlencoding.h"
#include "data/xmlerror.h"
#include "data/xmlpiecewriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Line breaks inside notes are kept exactly as they were written, so end-of-line normalisation is off.
// Parsed as a fragment so that text outside the document element stays in the tree to be refused.
constexpr unsigned kParseOptions = (pugi::parse_default | pugi::parse_fragment) & ~pugi::parse_eol;
constexpr unsigned kWriteOptions = pugi::format_raw | pugi::format_no_declaration;

void AppendAttribute(pugi::xml_node& element, const xml_item::Attribute& attribute) {
    // Names are not zero-terminated in the packed list; they are short, so a copy on the stack does.
    char name[256];
    if (attribute.name.size() < sizeof name) {
        std::memcpy(name, attribute.name.data(), attribute.name.size());
        name[attribute.name.size()] = '\0';
        element.append_attribute(name).set_value(attribute.value.data(), attribute.value.size());
    } else {
        element.append_attribute(std::string(attribute.name).c_str())
            .set_value(attribute.value.data(), attribute.value.size());
    }
}

} // namespace

pugi::xml_node XmlDocument::AppendElement(pugi::xml_node parent, const xml_item& item) {
    pugi::xml_node element = parent.append_child(item.GetName().c_str());
    for (const xml_item::Attribute& attribute : item.Attributes())
        AppendAttribute(element, attribute);
    const std::string& text = item.GetValue();
    if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
    return element;
}

namespace {

bool IsTextNode(pugi::xml_node_type type) {
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

class FileWriter final : public pugi::xml_writer {
public:
    explicit FileWriter(std::FILE* file) : m_file(file) {}
    void write(const void* data, std::size_t size) override {
        if (m_ok && std::fwrite(data, 1, size, m_file) != size) m_ok = false;
    }
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    std::FILE* m_file;
    bool m_ok = true;
};

class StringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

} // namespace

XmlElement XmlElement::NextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return XmlElement(node);
}

std::string_view XmlElement::Text() const {
    for (pugi::xml_node node = m_node.first_child(); node; node = node.next_sibling()) {
        if (IsTextNode(node.type())) return node.value();
    }
    return {};
}

std::ptrdiff_t XmlElement::Offset() const {
    const std::ptrdiff_t name = m_node.offset_debug();
    return name > 0 ? name - 1 : name; // the name follows the '<'
}

XmlDocument::XmlDocument() : m_document(std::make_unique<pugi::xml_document>()) {}

std::optional<XmlProblem> XmlDocument::Parse(char* data, std::size_t size) {
    const pugi::xml_parse_result result =
        m_document->load_buffer_inplace(data, size, kParseOptions, pugi::encoding_utf8);
    if (result.status == pugi::status_out_of_memory) throw XmlError(hresult::kEOutOfMemory, "out of memory");
    if (!result)
        return XmlProblem{static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)), result.description()};
    if (std::optional<XmlProblem> problem = FindStructureProblem(*m_document, data, size)) return problem;
    if (!m_document->document_element()) return XmlProblem{size, "No document element found"};
    return std::nullopt;
}

namespace {

[[noreturn]] void RaiseAt(std::string_view text, const XmlProblem& problem) {
    throw XmlError(hresult::kEPointer, PositionText(text, problem.offset) + ": " + problem.reason);
}

} // namespace

XmlDocument XmlDocument::ParseText(std::string_view text) {
    if (std::optional<XmlProblem> problem = FindInvalidUtf8(text)) RaiseAt(text, *problem);
    if (std::optional<XmlProblem> problem = FindForbiddenCharacters(text)) RaiseAt(text, *problem);
    XmlDocument document;
    document.m_text = text;
    document.m_buffer.assign(text);
    if (std::optional<XmlProblem> problem = document.Parse(document.m_buffer.data(), document.m_buffer.size()))
        document.Raise(*problem);
    return document;
}

XmlDocument XmlDocument::ParseFile(const std::string& path) {
    XmlDocument document;
    document.m_path = path;
    document.m_buffer = DecodeXmlBytes(ReadWholeFile(path));
    if (std::optional<XmlProblem> problem = FindForbiddenCharacters(document.m_buffer))
        RaiseAt(document.m_buffer, *problem);
    if (std::optional<XmlProblem> problem = document.Parse(document.m_buffer.data(), document.m_buffer.size()))
        document.Raise(*problem);
    return document;
}

void XmlDocument::Raise(const XmlProblem& problem) const {
    if (m_path.empty()) RaiseAt(m_text, problem);
    // Parsing in place has changed the text, so the position is counted in a fresh copy. The file is read again
    // only on this rare path; a file that changed meanwhile still gets the reason.
    std::string original;
    try {
        original = DecodeXmlBytes(ReadWholeFile(m_path));
    } catch (const std::exception&) {
        throw XmlError(hresult::kEPointer, problem.reason);
    }
    RaiseAt(original, problem);
}

std::size_t XmlDocument::OffsetOf(const char* text) const {
    const char* base = m_buffer.data();
    return text >= base && text < base + m_buffer.size() ? static_cast<std::size_t>(text - base) : std::string::npos;
}

void XmlDocument::Append(pugi::xml_node parent, const xml_item& item) {
    // Each element gets its attributes, text and properties as it is made, then its children below it.
    std::vector<pugi::xml_node> path{parent}; // the elements of the objects the walk is inside
    WalkTree(
        item,
        [&path](const xml_item& source) {
            pugi::xml_node element = AppendElement(path.back(), source);
            for (const xml_item::Ptr& property : source.Properties()) {
                // Mostly one element with text; loading never gives a property properties of its own, so the
                // others go no deeper than one call.
                if (property->Children().empty() && property->Properties().empty())
                    AppendElement(element, *property);
                else
                    Append(element, *property);
            }
            path.push_back(element);
        },
        [&path](const xml_item&) { path.pop_back(); });
}

void XmlDocument::SaveAtomically(const xml_item& item, const std::string& path) {
    WriteFileAtomically(path, [&item](std::FILE* file) {
        FileWriter writer(file);
        Write(item, /*withDeclaration=*/true, writer);
        return writer.ok();
    });
}

void XmlDocument::SaveAsNewFile(const xml_item& item, const std::string& path) {
    WriteNewFileAtomically(path, [&item](std::FILE* file) {
        FileWriter writer(file);
        Write(item, /*withDeclaration=*/true, writer);
        return writer.ok();
    });
}

std::string XmlDocument::WriteText(const xml_item& item, bool withDeclaration) {
    StringWriter writer;
    Write(item, withDeclaration, writer);
    return std::move(writer.text);
}

void XmlDocument::Write(const xml_item& item, bool withDeclaration, pugi::xml_writer& out) {
    if (withDeclaration) {
        pugi::xml_document declaration;
        pugi::xml_node node = declaration.append_child(pugi::node_pi);
        node.set_name("xml");
        node.set_value("version='1.0' encoding='utf-8'");
        declaration.save(out, "", kWriteOptions, pugi::encoding_utf8);
    }
    XmlPieceWriter pieces(item);
    while (pieces.WriteNext(out)) {
    }
}
