#include "filters/outlinefilter.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"
#include "filters/filterpass.h"

void ClearFilterMarks(COutlineItem& root) {
    WalkPreOrder(
        root, [](COutlineItem& item) { item.SetFlag(COutlineItem::kFlagMatched | COutlineItem::kFlagShown, false); });
}

void ApplyFilter(COutlineItem& root, const CFilter& filter, const FilterContext& context) {
    const CFilterPass pass(filter, context);
    // Children first, so that a match below marks every ancestor up to the root as shown.
    WalkPostOrder(root, [&pass](COutlineItem& item) {
        if (item.TestFlag(COutlineItem::kFlagRoot)) return;
        COutlineItem* parent = item.ParentItem();
        const bool parentIsRoot = !parent || parent->TestFlag(COutlineItem::kFlagRoot);
        if (pass.Evaluate(item)) {
            item.SetFlag(COutlineItem::kFlagShown, true);
            if (!parentIsRoot) parent->SetFlag(COutlineItem::kFlagShown, true);
        }
        if (!parentIsRoot && item.TestFlag(COutlineItem::kFlagShown)) parent->SetFlag(COutlineItem::kFlagShown, true);
    });
}

void CollectMarked(COutlineItem& root, std::vector<COutlineItem*>& array) {
    WalkPreOrder(root, [&array](COutlineItem& item) {
        if (item.TestFlag(COutlineItem::kFlagMatched)) array.push_back(&item);
    });
}
