/*
 * Holds clones of the copied subtrees and hands out new clones for each paste, so that neither the
 * source document nor an earlier paste shares items with the buffer.
 */
#include "outline/treebuffer.h"

#include "data/outlineitem.h"

namespace {

// The downcast relies on a COutlineItem cloning to its own type; ownership passes straight to the
// new pointer.
std::unique_ptr<COutlineItem> CloneItem(const COutlineItem& item) {
    return std::unique_ptr<COutlineItem>(static_cast<COutlineItem*>(item.Clone().release()));
}

} // namespace

CTreeBuffer::CTreeBuffer() = default;
CTreeBuffer::~CTreeBuffer() = default;

void CTreeBuffer::SetTreeBuffer(const std::vector<const COutlineItem*>& items, std::string_view colourIndex) {
    std::vector<std::unique_ptr<COutlineItem>> trees;
    trees.reserve(items.size());
    for (const COutlineItem* item : items) {
        auto copy = CloneItem(*item);
        if (copy->IsRoot()) copy->DemoteRoot(colourIndex);
        // The buffer belongs to no document: its items write no document's dirty cell.
        copy->SetDirtyCallback(nullptr);
        trees.push_back(std::move(copy));
    }
    // Replaced only once every copy is made, so an exception while cloning leaves the previous
    // buffer as it was.
    m_trees = std::move(trees);
}

std::vector<std::unique_ptr<COutlineItem>> CTreeBuffer::GetTreeBufferCopies() const {
    std::vector<std::unique_ptr<COutlineItem>> copies;
    copies.reserve(m_trees.size());
    for (const auto& tree : m_trees)
        copies.push_back(CloneItem(*tree));
    return copies;
}
