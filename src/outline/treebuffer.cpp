#include "outline/treebuffer.h"

#include "data/outlineitem.h"

CTreeBuffer::CTreeBuffer() = default;
CTreeBuffer::~CTreeBuffer() = default;

void CTreeBuffer::SetTreeBuffer(const COutlineItem& item, std::string_view colourIndex) {
    auto copy = std::unique_ptr<COutlineItem>(static_cast<COutlineItem*>(item.Clone().release()));
    if (copy->IsRoot()) copy->DemoteRoot(colourIndex);
    // The buffer belongs to no document: its items write no document's dirty cell.
    copy->SetDirtyCallback(nullptr);
    m_tree = std::move(copy);
}

std::unique_ptr<COutlineItem> CTreeBuffer::GetTreeBufferCopy() const {
    if (!m_tree) return nullptr;
    return std::unique_ptr<COutlineItem>(static_cast<COutlineItem*>(m_tree->Clone().release()));
}
