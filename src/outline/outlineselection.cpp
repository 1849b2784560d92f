// Several selected items in the outline: what commands act on, the note pane's count, and keeping the selection
// across a build of all rows.
#include "outline/outlinectrl.h"

#include "outline/documenthistory.h"
#include "outline/outlinerow.h"
#include "outline/repeatcell.h"

#include "data/outlineitem.h"

#include <unordered_set>
#include <utility>

namespace {

// Up to this many items each row is looked up by its ancestors; past it one walk over the rows is cheaper.
constexpr std::size_t kLookUpEach = 64;

} // namespace

std::vector<COutlineItem*> COutlineCtrl::SelectedTopOutlineItems() const {
    std::vector<COutlineItem*> items;
    if (SelectedCount() <= 1) {
        if (COutlineItem* item = GetSelectedOutlineItem()) items.push_back(item);
        return items;
    }
    for (const CTreeListNode* node : SelectedTopNodes())
        if (COutlineItem* item = ItemOf(node)) items.push_back(item);
    return items;
}

std::vector<COutlineItem*> COutlineCtrl::SelectedItemList() const {
    std::vector<COutlineItem*> items;
    if (SelectedCount() <= 1) return items;
    items.reserve(SelectedNodes().size() + 1);
    // The focused item first, so that a restored selection focuses it again.
    if (COutlineItem* focus = GetSelectedOutlineItem()) items.push_back(focus);
    for (const CTreeListNode* node : SelectedNodes())
        if (COutlineItem* item = ItemOf(node); item && node->rowIndex != GetSelectedIndex()) items.push_back(item);
    return items;
}

void COutlineCtrl::SelectItems(const std::vector<COutlineItem*>& items, COutlineItem* focus) {
    SelectItemRows(items, focus, /*walkRows=*/items.size() > kLookUpEach || FlatView());
}

void COutlineCtrl::SelectItemRows(const std::vector<COutlineItem*>& items, const COutlineItem* focus, bool walkRows) {
    const CTreeListNode* topNode = GetRoots().empty() ? nullptr : GetRoots().front().get();
    const COutlineItem* top = ItemOf(topNode);
    if (!top) return;
    std::vector<CTreeListNode*> nodes;
    CTreeListNode* focusNode = nullptr;
    if (!walkRows) {
        for (COutlineItem* item : items) {
            CTreeListNode* node = GetNode(FindItemRow(*item, *top));
            if (!node) continue;
            nodes.push_back(node);
            if (item == focus) focusNode = node;
        }
    } else {
        const std::unordered_set<const COutlineItem*> wanted(items.begin(), items.end());
        for (int r = 0; r < GetItemCount(); ++r) {
            CTreeListNode* node = GetNode(r);
            const COutlineItem* item = ItemOf(node);
            if (!wanted.contains(item)) continue;
            nodes.push_back(node);
            if (item == focus) focusNode = node;
        }
    }
    if (nodes.empty()) return;
    SelectNodes(nodes, focusNode);
    if (GetSelectedIndex() >= 0) EnsureVisible(GetSelectedIndex(), /*partialOK=*/true);
}

void COutlineCtrl::KeepSelectionForRebuild() {
    m_keptSelection = SelectedItemList();
}

bool COutlineCtrl::RestoreKeptSelection() {
    if (m_keptSelection.empty()) return false;
    const std::vector<COutlineItem*> kept = std::exchange(m_keptSelection, {});
    // The focus stays on the note's item when it kept a row, else on the first kept item that did. The kept
    // items may have gone since (a purge): they are only compared, on one walk over the rows.
    const COutlineItem* focus = m_noteItem ? m_noteItem : kept.front();
    SelectItemRows(kept, focus, /*walkRows=*/true);
    return GetSelectedIndex() >= 0;
}

void COutlineCtrl::OnSelectionChanged() {
    // A lone selected row shows its note as before; the hooks of clicks and keys see to that.
    if (SelectedCount() > 1 || m_showsSelectionCount) ShowNote(GetSelectedOutlineItem());
}

void COutlineCtrl::ShowSelectionCount() {
    m_showsSelectionCount = true;
    m_noteEditor->setPlainText(tr("%n items selected", nullptr, SelectedCount()));
    m_noteEditor->document()->setModified(false);
    m_noteEditor->setReadOnly(true);
}

void COutlineCtrl::CheckSelectedItems() {
    const std::vector<COutlineItem*> items = SelectedTopOutlineItems();
    COutlineItem* focus = GetSelectedOutlineItem();
    if (items.empty() || !focus) return;
    // The selection takes the opposite of the focused item's mark, so that one press never leaves it mixed.
    const bool check = !focus->IsChecked();
    const CHistoryStep step(m_history, tr("Check"));
    bool changed = false;
    for (COutlineItem* item : items) {
        if (item->IsRoot() || item->HasLink() || item->IsChecked() == check) continue;
        changed = true;
        // A repeating item moves on to its next occurrence through the same path as a single check.
        if (check && CompleteRepeatingItem(*item)) continue;
        item->SetChecked(check);
        item->SetDirty(1);
    }
    if (!changed) return;
    emit ItemsChanged();
    MendStepAfterInput(focus);
}

void COutlineCtrl::ApplyCellToSelection(const COutlineItem& edited, int column) {
    if (SelectedCount() <= 1 || column <= 0) return;
    const std::string type = GetColumnType(column);
    // A rule chosen in the Repeat cell is a step of its own.
    if (type.empty() || type == kRepeatColumnType) return;
    const std::string value(edited.ItemValue(type));
    bool changed = false;
    for (COutlineItem* item : SelectedTopOutlineItems()) {
        if (item == &edited || item->IsRoot() || item->HasLink() || item->ItemValue(type) == value) continue;
        item->SetItemValue(type, value);
        item->SetDirty(1);
        changed = true;
    }
    if (changed) MendStepAfterInput(const_cast<COutlineItem*>(&edited));
}
