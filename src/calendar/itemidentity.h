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

// Copies pasted or dropped into a document must not share an identity (and so a calendar UID) with the items they
// were copied from, whether those stand in the same document or another: their identifiers are cleared before they
// join, and the document gives them the next free ones as they join it (or its next save does). Finding out which
// identifiers a document holds already would take a walk of it; this costs what is pasted. Items that move within
// a document (dragged, or moved by a command) keep theirs. Returns the count cleared.
std::size_t ClearPastedIds(const std::vector<COutlineItem*>& pastedTops);

// The calendar UIDs of the items below root, handed out in pre-order: each item must be asked for in turn,
// whether it is written or not, for an item without an identifier to get the one the next save gives it.
class CalendarUids {
public:
    explicit CalendarUids(const COutlineItem& root);
    [[nodiscard]] std::string Next(const COutlineItem& item);

private:
    std::uint64_t m_nextFree;
};
