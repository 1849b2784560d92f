/*
 * Works out where a drop lands from a height within a row and tells whether a dragged set may go
 * there. The spot is first taken from the row's quarters, then adjusted to the rows shown; rows
 * and items are tested separately, each by its own parent links. Nothing here changes the tree.
 */
#include "treelist/treelistdropplace.h"

#include "treelist/treelistforest.h"
#include "treelist/treelistnode.h"

#include "data/xmlitem.h"

#include <algorithm>

DropSpot DropSpotAt(int y, int rowHeight) {
    if (rowHeight <= 0) return DropSpot::kOnto;
    // Multiplying avoids rounding a quarter: with rowHeight 18, y 0 to 4 is before, 5 to 13 onto
    // and 14 to 17 after.
    if (y * 4 < rowHeight) return DropSpot::kBefore;
    if (y * 4 >= rowHeight * 3) return DropSpot::kAfter;
    return DropSpot::kOnto;
}

TreeListDropPlace NormaliseDropPlace(CTreeListNode* node, DropSpot spot) {
    if (!node) return {};
    // Tested before the parentless case below, so that the lower quarter of an expanded top row
    // still means before its first child. The rowIndex test is needed because a node can be marked
    // expanded while its children have no rows.
    if (spot == DropSpot::kAfter && !node->collapsed && !node->children.empty() &&
        node->children.front()->rowIndex >= 0)
        return {node->children.front().get(), DropSpot::kBefore};
    if (!node->parent) return {node, DropSpot::kOnto};
    return {node, spot};
}

bool IsRefusedNodeDrop(const TreeListDropPlace& place, const std::vector<CTreeListNode*>& dragged) {
    if (!place.IsValid() || dragged.empty()) return true;
    // One null or parentless node refuses the whole set.
    for (const CTreeListNode* node : dragged)
        if (!node || !node->parent || CTreeListForest::IsInSubtree(node, place.node)) return true;
    // One node from another parent is enough to allow the drop.
    return place.spot == DropSpot::kOnto &&
           std::all_of(dragged.begin(), dragged.end(), [&](const CTreeListNode* n) { return n->parent == place.node; });
}

bool IsRefusedItemDrop(const xml_item* target, DropSpot spot, const std::vector<const xml_item*>& dragged) {
    if (!target || dragged.empty()) return true;
    for (const xml_item* item : dragged) {
        if (!item) return true;
        // The walk starts at target itself, so dropping an item on or beside itself is refused
        // too.
        for (const xml_item* a = target; a; a = a->GetParent())
            if (a == item) return true;
    }
    // Beside an item is under its parent, which must be there.
    if (spot != DropSpot::kOnto && !target->GetParent()) return true;
    return spot == DropSpot::kOnto &&
           std::all_of(dragged.begin(), dragged.end(), [&](const xml_item* i) { return i->GetParent() == target; });
}
