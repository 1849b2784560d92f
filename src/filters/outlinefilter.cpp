#include "filters/outlinefilter.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"
#include "filters/filterpass.h"

void ClearFilterMarks(COutlineItem& root) {
    // Any order does; only the objects' flags are read. Each item's grandchildren are asked for when it is
    // reached, since its children were asked for one step earlier and are likely in by then.
    std::vector<COutlineItem*> stack{&root};
    while (!stack.empty()) {
        COutlineItem* item = stack.back();
        stack.pop_back();
        item->SetFlag(COutlineItem::kFlagMatched | COutlineItem::kFlagShown, false);
        for (const xml_item::Ptr& child : item->Children()) {
            for (const xml_item::Ptr& grandchild : child->Children())
                __builtin_prefetch(grandchild.get());
            stack.push_back(static_cast<COutlineItem*>(child.get()));
        }
    }
}

void ApplyFilter(COutlineItem& root, const CFilter& filter, const FilterContext& context) {
    const CFilterPass pass(filter, context);
    // Children first, so that a match below marks every ancestor up to the root as shown.
    ForEachPostOrder(root, [&pass](COutlineItem& item) {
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
    ForEachPreOrder(root, [&array](COutlineItem& item) {
        if (item.TestFlag(COutlineItem::kFlagMatched)) array.push_back(&item);
    });
}
