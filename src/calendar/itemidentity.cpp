/*
 * Numbers the items below a root from one past the highest identifier found, either for good in
 * AssignMissingIds or just for calendar UIDs in CalendarUids. Both walk from the same first free
 * number, and an identifier of 0 counts as missing throughout.
 */
#include "calendar/itemidentity.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"

namespace {

std::uint64_t IdOf(const COutlineItem& item) {
    return item.StoredId();
}

// Gaps are not filled: identifiers 3, 0 and 7 give 8, and a tree without any gives 1.
std::uint64_t FirstFree(const COutlineItem& root) {
    std::uint64_t highest = 0;
    for (const xml_item::Ptr& top : root.Children())
        WalkPreOrder(static_cast<const COutlineItem&>(*top), [&](const COutlineItem& item) {
            if (const std::uint64_t id = IdOf(item); id > highest) highest = id;
        });
    return highest + 1;
}

} // namespace

std::size_t AssignMissingIds(COutlineItem& root) {
    // Kept complete since the last time, or loaded so: no walk, which costs a second at a million items.
    if (root.KeepsIdsComplete()) return 0;
    if (const std::uint64_t loaded = root.LoadedIdsComplete(); loaded != 0) {
        root.KeepIdsComplete(loaded);
        return 0;
    }
    std::uint64_t next = FirstFree(root);
    std::size_t given = 0;
    for (const xml_item::Ptr& top : root.Children())
        WalkPreOrder(static_cast<COutlineItem&>(*top), [&](COutlineItem& item) {
            if (IdOf(item) != 0) return;
            item.SetAttribute("uniqueID", std::to_string(next++));
            ++given;
        });
    // next is one past the last number given, which is where the root goes on for items that join
    // later.
    root.KeepIdsComplete(next);
    return given;
}

std::size_t ClearPastedIds(const std::vector<COutlineItem*>& pastedTops) {
    std::size_t cleared = 0;
    for (COutlineItem* top : pastedTops)
        WalkPreOrder(*top, [&](COutlineItem& item) {
            if (IdOf(item) == 0) return;
            item.SetAttribute("uniqueID", "0");
            ++cleared;
        });
    return cleared;
}

CalendarUids::CalendarUids(const COutlineItem& root) : m_nextFree(FirstFree(root)) {}

// The number is not stored in the item, so asking twice for one without an identifier gives two
// different UIDs.
std::string CalendarUids::Next(const COutlineItem& item) {
    std::uint64_t id = IdOf(item);
    if (id == 0) id = m_nextFree++;
    return "tarvo-" + std::to_string(id) + "-" + item.GetCreateTime();
}
