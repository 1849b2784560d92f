#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class COutlineItem;

// Every item of a saved outline carries a uniqueID; items made since (or by older programs, "0") get the next
// free one on the next save, in pre-order. Its calendar UID is made from it and the creation time, so the same item
// gives the same UID in every export, and one made before that save the UID it will keep. From then on the root
// keeps them complete: an item that joins the tree gets its identifier as it joins (COutlineItem::KeepIdsComplete),
// so later calls cost nothing.
std::size_t AssignMissingIds(COutlineItem& root);

// Copies pasted into a document must not share an identity (and so a calendar UID) with the items they were
// copied from: each item below the pasted tops, not yet in root's tree, whose uniqueID an item of root holds (or
// an item pasted before it) gets the next free one. Items whose originals are gone (Cut, then Paste: a move) or
// never were in this document keep theirs. Returns the count renewed.
std::size_t RenewTakenIds(const COutlineItem& root, const std::vector<COutlineItem*>& pastedTops);

// The calendar UIDs of the items below root, handed out in pre-order: each item must be asked for in turn,
// whether it is written or not, for an item without an identifier to get the one the next save gives it.
class CalendarUids {
public:
    explicit CalendarUids(const COutlineItem& root);
    [[nodiscard]] std::string Next(const COutlineItem& item);

private:
    std::uint64_t m_nextFree;
};
