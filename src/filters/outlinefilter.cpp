#include "filters/outlinefilter.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"
#include "filters/filterpass.h"

void ClearFilterMarks(COutlineItem& root) {
    WalkPreOrder(
        root, [](COutlineItem& item) { item.SetFlag(COutlineItem::kFlagMatched | COutlineItem::kFlagShown, false); });
}

FilterCount ApplyFilter(COutlineItem& root, const CFilter& filter, const FilterContext& context) {
    const CFilterPass pass(filter, context);
    FilterCount count;
    // Marks are cleared as an item is entered and set as it is left, children first, so that a match below marks
    // every ancestor up to the root as shown: one walk over the outline.
    const auto clear = [](COutlineItem& item) {
        item.SetFlag(COutlineItem::kFlagMatched | COutlineItem::kFlagShown, false);
    };
    WalkTree(root, clear, [&pass, &count](COutlineItem& item) {
        if (item.TestFlag(COutlineItem::kFlagRoot)) return;
        COutlineItem* parent = item.ParentItem();
        const bool parentIsRoot = !parent || parent->TestFlag(COutlineItem::kFlagRoot);
        ++count.items;
        if (pass.Evaluate(item)) {
            ++count.matched;
            item.SetFlag(COutlineItem::kFlagShown, true);
            if (!parentIsRoot) parent->SetFlag(COutlineItem::kFlagShown, true);
        }
        if (!parentIsRoot && item.TestFlag(COutlineItem::kFlagShown)) parent->SetFlag(COutlineItem::kFlagShown, true);
    });
    return count;
}

void CollectMarked(COutlineItem& root, std::vector<COutlineItem*>& array) {
    WalkPreOrder(root, [&array](COutlineItem& item) {
        if (item.TestFlag(COutlineItem::kFlagMatched)) array.push_back(&item);
    });
}
