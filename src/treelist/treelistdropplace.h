#pragma once

#include <vector>

class CTreeListNode;
class xml_item;

// Where a drop lands beside a row: before it, onto it (as its last child) or after it.
enum class DropSpot { kBefore, kOnto, kAfter };

// A drop place: a row's node and the spot; no node means nothing may be dropped there.
struct TreeListDropPlace {
    CTreeListNode* node = nullptr;
    DropSpot spot = DropSpot::kOnto;

    [[nodiscard]] bool IsValid() const { return node != nullptr; }
    friend bool operator==(const TreeListDropPlace&, const TreeListDropPlace&) = default;
};

// The spot a point y pixels below the top of a row rowHeight high names: its upper quarter before, its lower
// quarter after, the middle onto.
[[nodiscard]] DropSpot DropSpotAt(int y, int rowHeight);

// The place that a spot beside node means for the rows as they are shown. Just below a row whose children show is
// before its first child, where the line is drawn; beside a row without a parent (the top row) is onto it.
[[nodiscard]] TreeListDropPlace NormaliseDropPlace(CTreeListNode* node, DropSpot spot);

// Whether dragged nodes (their rows) may not go to place: into a dragged node's own subtree (onto or beside
// itself or a descendant), or onto the parent that every one of them already has.
[[nodiscard]] bool IsRefusedNodeDrop(const TreeListDropPlace& place, const std::vector<CTreeListNode*>& dragged);

// The same rule for the items, which need not nest as the rows do (a flat list): an item never goes beside or
// under itself or its own descendant, nor onto the parent all of them already have.
[[nodiscard]] bool IsRefusedItemDrop(const xml_item* target, DropSpot spot,
                                     const std::vector<const xml_item*>& dragged);
