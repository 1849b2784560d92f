#pragma once

#include <memory>
#include <string_view>
#include <vector>

class COutlineItem;

// The program-wide buffer of Copy Tree and Paste Tree: the copied subtrees (one per selected top item, in order),
// shared by all documents, replaced by the next copy and never emptied by a paste.
class CTreeBuffer {
public:
    CTreeBuffer();
    ~CTreeBuffer();
    CTreeBuffer(const CTreeBuffer&) = delete;
    CTreeBuffer& operator=(const CTreeBuffer&) = delete;

    // Stores copies of the items and their subtrees, in this order; a copied document root becomes an ordinary item
    // of the given colour.
    void SetTreeBuffer(const std::vector<const COutlineItem*>& items, std::string_view colourIndex);
    // Fresh copies of every subtree of the buffer for pasting, in order, bound to no document.
    [[nodiscard]] std::vector<std::unique_ptr<COutlineItem>> GetTreeBufferCopies() const;
    [[nodiscard]] bool IsFilled() const { return !m_trees.empty(); }

private:
    std::vector<std::unique_ptr<COutlineItem>> m_trees;
};
