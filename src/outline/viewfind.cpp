// Quick find in the outline view: the match below the top row, revealed and shown as the selected row.
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"

#include "data/outlineitem.h"

quickfind::Match CTarvoView::FindText(const QString& text, quickfind::Direction direction, bool typing) {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    if (!ctrl || !m_doc->GetRoot()) return {};
    OnDraw();
    const quickfind::RowRule rule =
        quickfind::MakeRowRule(ctrl->ShowDeleted(), ctrl->ShowChecked(), ctrl->FilterActive(), ctrl->FlatView());
    const quickfind::Match match =
        quickfind::Find(*TopItem(), rule, text, ctrl->GetSelectedOutlineItem(), direction, typing);
    if (!match.item || match.item == ctrl->GetSelectedOutlineItem()) return match;
    if (RevealItem(match.item)) {
        // Branches were opened: the rows are built again, with the match selected.
        ctrl->Refresh(true, match.item);
        OnDraw();
    } else {
        for (int i = 0; i < ctrl->GetItemCount(); ++i) {
            if (COutlineCtrl::ItemOf(ctrl->GetNode(i)) != match.item) continue;
            ctrl->SelectRow(i);
            ctrl->EnsureVisible(i, /*partialOK=*/true);
            break;
        }
        ctrl->ShowNote(match.item);
    }
    NotifyStateChanged();
    return match;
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
