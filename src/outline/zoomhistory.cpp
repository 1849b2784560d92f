/*
 * Pops the last zoom entry without deleting the item itself.
 */
#include "outline/zoomhistory.h"

COutlineItem* CZoomHistory::ZoomOut() {
    if (m_entries.empty()) return nullptr;
    COutlineItem* left = m_entries.back();
    m_entries.pop_back();
    return left;
}
