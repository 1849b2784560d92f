#pragma once

#include <vector>

class CFilter;
class COutlineItem;
struct FilterContext;

// The filter marks of an outline: matched items carry COutlineItem::kFlagMatched, and they and their ancestors
// below the root carry kFlagShown.

// Clears both marks on root and everything below it.
void ClearFilterMarks(COutlineItem& root);
// How many items a pass judged and how many of them the filter accepted, counted as it went.
struct FilterCount {
    long long matched = 0;
    long long items = 0;
};

// Judges every item below root (never root itself) and marks the matches and their ancestors; the marks of an
// earlier pass are cleared in the same walk, so no ClearFilterMarks is needed first.
FilterCount ApplyFilter(COutlineItem& root, const CFilter& filter, const FilterContext& context);
// The items with the matched mark, in outline order.
void CollectMarked(COutlineItem& root, std::vector<COutlineItem*>& array);
