#pragma once

#include <vector>

class CFilter;
class COutlineItem;
struct FilterContext;

// The filter marks of an outline: matched items carry COutlineItem::kFlagMatched, and they and their ancestors
// below the root carry kFlagShown.

// Clears both marks on root and everything below it.
void ClearFilterMarks(COutlineItem& root);
// Judges every item below root (never root itself) and marks the matches and their ancestors.
void ApplyFilter(COutlineItem& root, const CFilter& filter, const FilterContext& context);
// The items with the matched mark, in outline order.
void CollectMarked(COutlineItem& root, std::vector<COutlineItem*>& array);
