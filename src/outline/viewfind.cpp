// Quick find in the outline view: the match below the top row, revealed and shown as the selected row.
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"

#include "data/outlineitem.h"
#include "treelist/treelistnode.h"

#include <vector>

CFindRun::Scope CTarvoView::FindScope() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    if (!ctrl || !m_doc->GetRoot()) return {};
    OnDraw();
    return {TopItem(),
            quickfind::MakeRowRule(ctrl->ShowDeleted(), ctrl->ShowChecked(), ctrl->FilterActive(), ctrl->FlatView()),
            ctrl->GetSelectedOutlineItem()};
}

void CTarvoView::ShowFound(COutlineItem* item) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    if (!ctrl || !item || item == ctrl->GetSelectedOutlineItem()) return;
    if (OpenRowsTo(item)) {
        ctrl->ShowNote(item);
    } else {
        // Rows that do not hold the match (a flat list, rows not yet rebuilt): built again with it selected.
        RevealItem(item);
        ctrl->Refresh(true, item);
        OnDraw();
    }
    NotifyStateChanged();
}

bool CTarvoView::OpenRowsTo(COutlineItem* item) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    CTreeListNode* node = ctrl->GetNode(0);
    const COutlineItem* top = TopItem();
    if (!node || COutlineCtrl::ItemOf(node) != top || ctrl->FlatView()) return false;
    std::vector<COutlineItem*> path;
    for (COutlineItem* at = item; at != top; at = at->ParentItem()) {
        if (!at) return false;
        path.push_back(at);
    }
    bool opened = false;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (node->collapsed && node->HasChildren()) {
            // What the control's expand button does: the item remembers it, the children get rows.
            if (COutlineItem* owner = COutlineCtrl::ItemOf(node); owner && owner != top) {
                owner->SetExpanded(true);
                owner->SetDirty(1);
                opened = true;
            }
            ctrl->ExpandNode(node, node->rowIndex, /*force=*/false);
        }
        node = COutlineCtrl::ChildNodeOf(*node, **it);
        if (!node) return false;
    }
    if (node->rowIndex < 0) return false;
    if (opened) m_doc->UpdateModified();
    ctrl->SelectRow(node->rowIndex);
    ctrl->EnsureVisible(node->rowIndex, /*partialOK=*/true);
    ctrl->viewport()->update();
    return true;
}

bool CTarvoView::RevealItem(COutlineItem* item) {
    // A flat list has no branches to open.
    if (GetOutlineCtrl()->FlatView()) return false;
    const COutlineItem* top = TopItem();
    bool opened = false;
    for (COutlineItem* parent = item->ParentItem(); parent && item != top && parent != top;
         parent = parent->ParentItem()) {
        if (parent->IsExpanded()) continue;
        parent->SetExpanded(true);
        parent->SetDirty(1);
        opened = true;
    }
    if (opened) m_doc->UpdateModified();
    return opened;
}
