#include "data/xmlpiecewriter.h"

#include "data/journalstep.h"
#include "data/xmldom.h"

#include <functional>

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

// An element's own text as AppendElement writes it: a leading text node, none when the text is empty.
void SetOwnText(pugi::xml_node element, const std::string& text) {
    pugi::xml_node first = element.first_child();
    if (first.type() != pugi::node_pcdata) {
        if (!text.empty()) element.prepend_child(pugi::node_pcdata).set_value(text.data(), text.size());
    } else if (text.empty()) {
        element.remove_child(first);
    } else {
        first.set_value(text.data(), text.size());
    }
}

// Writes value into the element of an item that has propertyCount properties, as storing it would: the attribute
// and the first property of its name take it, or else a new property after the others. The element's own text
// comes first, then the properties, then any children.
void Patch(pugi::xml_node element, std::size_t propertyCount, const PendingValue& value) {
    bool found = false;
    if (pugi::xml_attribute attribute = element.attribute(value.name.c_str())) {
        attribute.set_value(value.value.data(), value.value.size());
        found = true;
    }
    pugi::xml_node node = element.first_child();
    pugi::xml_node last; // the last node before the children
    if (node.type() == pugi::node_pcdata) {
        last = node;
        node = node.next_sibling();
    }
    for (std::size_t i = 0; i < propertyCount && node; ++i, node = node.next_sibling()) {
        if (!found && value.name == node.name()) {
            SetOwnText(node, value.value);
            found = true;
        }
        last = node;
    }
    if (found) return;
    pugi::xml_node added =
        last ? element.insert_child_after(value.name.c_str(), last) : element.prepend_child(value.name.c_str());
    SetOwnText(added, value.value);
}

// The text of an element before and after its children: attributes, own text and properties, then the end tag.
// patch changes the element before it is written.
std::pair<std::string, std::string> HeadAndTail(const xml_item& item,
                                                const std::function<void(pugi::xml_node)>& patch) {
    pugi::xml_document document;
    pugi::xml_node element = XmlDocument::AppendElement(document, item);
    for (const xml_item::Ptr& property : item.Properties())
        XmlDocument::Append(element, *property);
    patch(element);
    element.append_child(kSplitMark);
    StringWriter writer;
    document.save(writer, "", kWriteOptions, pugi::encoding_utf8);
    // The mark is the element's last child, so its last occurrence is the one added here.
    const std::size_t mark = writer.text.rfind(std::string("<") + kSplitMark);
    const std::size_t end = writer.text.find('>', mark) + 1;
    return {writer.text.substr(0, mark), writer.text.substr(end)};
}

} // namespace

XmlPieceWriter::XmlPieceWriter(const xml_item& root, const PendingValues& pending) : m_values(pending) {
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const xml_item* item = m_values[i].item;
        if (!StandsIn(root, item)) continue;
        m_patches[item].push_back(i);
        for (; item != &root; item = item->GetParent())
            m_large.insert(item->GetParent());
    }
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
        PatchElement(m_piece.first_child(), *entry.item);
        m_piece.save(out, "", kWriteOptions, pugi::encoding_utf8);
        m_piece.reset();
        return;
    }
    auto [head, tail] = HeadAndTail(*entry.item, [&](pugi::xml_node element) { PatchElement(element, *entry.item); });
    out.write(head.data(), head.size());
    m_pending.push_back({nullptr, std::move(tail)});
    const xml_item::List& children = entry.item->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        m_pending.push_back({it->get(), {}});
}

void XmlPieceWriter::PatchElement(pugi::xml_node element, const xml_item& item) const {
    const auto found = m_patches.find(&item);
    if (found == m_patches.end()) return;
    for (const std::size_t index : found->second)
        Patch(element, item.Properties().size(), m_values[index]);
}
