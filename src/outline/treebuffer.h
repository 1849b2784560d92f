#pragma once

#include <memory>
#include <string_view>

class COutlineItem;

// The program-wide buffer of Copy Tree and Paste Tree: one copied subtree, shared by all documents, replaced by
// the next copy and never emptied by a paste.
class CTreeBuffer {
public:
    CTreeBuffer();
    ~CTreeBuffer();
    CTreeBuffer(const CTreeBuffer&) = delete;
    CTreeBuffer& operator=(const CTreeBuffer&) = delete;

    // Stores a copy of item and its subtree; a copied document root becomes an ordinary item of the given colour.
    void SetTreeBuffer(const COutlineItem& item, std::string_view colourIndex);
    // A fresh copy of the buffer for pasting, bound to no document; null when the buffer is empty.
    [[nodiscard]] std::unique_ptr<COutlineItem> GetTreeBufferCopy() const;
    [[nodiscard]] bool IsFilled() const { return m_tree != nullptr; }

private:
    std::unique_ptr<COutlineItem> m_tree;
};
