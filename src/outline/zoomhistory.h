#pragma once

#include <cstddef>
#include <vector>

class COutlineItem;

// The items the outline view zoomed into, the whole outline (the document root) first; the view shows the last.
// An entry whose item leaves the tree takes every later entry with it, since those lie inside it or were reached
// through it; the root entry stays.
class CZoomHistory final {
public:
    // Starts again at the whole outline.
    void Reset(COutlineItem* root) { m_entries.assign(1, root); }
    void ZoomIn(COutlineItem* item) { m_entries.push_back(item); }
    // Leaves the last zoom and answers its item (null when there is none).
    COutlineItem* ZoomOut();
    // Drops the first entry after the root for which gone(item) holds, and every entry after it.
    template <class Gone> void DropFromFirst(Gone&& gone) {
        for (std::size_t i = 1; i < m_entries.size(); ++i) {
            if (gone(static_cast<const COutlineItem*>(m_entries[i]))) {
                m_entries.resize(i);
                return;
            }
        }
    }

    [[nodiscard]] bool IsEmpty() const { return m_entries.empty(); }
    // The item shown, or null before the first Reset.
    [[nodiscard]] COutlineItem* Top() const { return m_entries.empty() ? nullptr : m_entries.back(); }
    [[nodiscard]] const std::vector<COutlineItem*>& Entries() const { return m_entries; }

private:
    std::vector<COutlineItem*> m_entries;
};
