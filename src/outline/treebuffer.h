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

    // Stores a copy of item and its subtree; a copied document root becomes an ordinary item of the given colour.
    void SetTreeBuffer(const COutlineItem& item, std::string_view colourIndex);
    // Stores copies of several subtrees, in this order.
    void SetTreeBuffer(const std::vector<const COutlineItem*>& items, std::string_view colourIndex);
    // A fresh copy of the buffer's first subtree for pasting, bound to no document; null when the buffer is empty.
    [[nodiscard]] std::unique_ptr<COutlineItem> GetTreeBufferCopy() const;
    // Fresh copies of every subtree of the buffer, in order.
    [[nodiscard]] std::vector<std::unique_ptr<COutlineItem>> GetTreeBufferCopies() const;
    [[nodiscard]] bool IsFilled() const { return !m_trees.empty(); }

private:
    std::vector<std::unique_ptr<COutlineItem>> m_trees;
};
