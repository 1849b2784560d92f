#include "data/xmlpiecewriter.h"

#include "data/xmldom.h"

namespace {

constexpr unsigned kWriteOptions = pugi::format_raw | pugi::format_no_declaration;
// Subtrees of up to this many items are written as one piece.
constexpr std::size_t kPieceItems = 512;
// Items the sizing pass visits in one step, about the work of writing one piece.
constexpr std::size_t kSizingStep = 4096;
constexpr const char* kSplitMark = "tarvo-split";

class StringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// The text of an element before and after its children: attributes, own text and properties, then the end tag.
std::pair<std::string, std::string> HeadAndTail(const xml_item& item) {
    pugi::xml_document document;
    pugi::xml_node element = XmlDocument::AppendElement(document, item);
    for (const xml_item::Ptr& property : item.Properties())
        XmlDocument::Append(element, *property);
    element.append_child(kSplitMark);
    StringWriter writer;
    document.save(writer, "", kWriteOptions, pugi::encoding_utf8);
    // The mark is the element's last child, so its last occurrence is the one added here.
    const std::size_t mark = writer.text.rfind(std::string("<") + kSplitMark);
    const std::size_t end = writer.text.find('>', mark) + 1;
    return {writer.text.substr(0, mark), writer.text.substr(end)};
}

} // namespace

XmlPieceWriter::XmlPieceWriter(const xml_item& root) {
    m_sizing.push_back({&root, 0, 1});
    m_pending.push_back({&root, {}});
}

bool XmlPieceWriter::WriteNext(pugi::xml_writer& out) {
    if (!m_sizing.empty()) {
        SizeSome();
    } else if (!m_pending.empty()) {
        WritePiece(out);
    }
    return !Done();
}

void XmlPieceWriter::SizeSome() {
    // Post-order without recursion: a subtree's size is known when its last child is done.
    for (std::size_t visited = 0; visited < kSizingStep && !m_sizing.empty(); ++visited) {
        Sizing& top = m_sizing.back();
        const xml_item::List& children = top.item->Children();
        if (top.next < children.size()) {
            m_sizing.push_back({children[top.next++].get(), 0, 1});
            continue;
        }
        const Sizing done = top;
        m_sizing.pop_back();
        if (done.size > kPieceItems) m_large.insert(done.item);
        if (!m_sizing.empty()) m_sizing.back().size += done.size;
    }
}

void XmlPieceWriter::WritePiece(pugi::xml_writer& out) {
    Pending entry = std::move(m_pending.back());
    m_pending.pop_back();
    if (!entry.item) {
        out.write(entry.tail.data(), entry.tail.size());
        return;
    }
    if (!m_large.count(entry.item)) {
        XmlDocument::Append(m_piece, *entry.item);
        m_piece.save(out, "", kWriteOptions, pugi::encoding_utf8);
        m_piece.reset();
        return;
    }
    auto [head, tail] = HeadAndTail(*entry.item);
    out.write(head.data(), head.size());
    m_pending.push_back({nullptr, std::move(tail)});
    const xml_item::List& children = entry.item->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        m_pending.push_back({it->get(), {}});
}
