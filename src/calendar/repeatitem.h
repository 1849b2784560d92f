#pragma once

#include <ctime>
#include <string_view>

class COutlineItem;

// What an item keeps about repeating and reminding, beside the attributes every item has. Older files lack them,
// and older readers keep them as parts they do not know.
namespace repeatattr {
inline constexpr const char* kRule = "repeat";           // an RFC 5545 recurrence rule
inline constexpr const char* kFrom = "repeatFrom";       // "due" (the default) or "done"
inline constexpr const char* kRemind = "remind";         // minutes before the due time
inline constexpr const char* kLog = "completionLog";     // property: handheld times of the occurrences done
inline constexpr const char* kFromDone = "done";
} // namespace repeatattr

[[nodiscard]] bool IsRepeating(const COutlineItem& item);

// Checking a repeating item: when its rule has a further occurrence, logs this one as done at now, moves its start
// and due dates to the next occurrence (the same distance apart), unchecks its subtree and answers true; the item
// stays unchecked. Otherwise changes nothing and answers false, and the item is checked as any other.
bool CompleteOccurrence(COutlineItem& item, std::time_t now);

// How many occurrences the item's completion log holds.
[[nodiscard]] int CompletedOccurrences(const COutlineItem& item);
