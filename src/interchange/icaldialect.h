#pragma once

#include <string_view>

// How Tarvo keeps what iCalendar holds and it does not: each property it does not read (and each sub-component,
// an alarm say) is an attribute of its own, its whole text as libical writes it, written back by the next export.
namespace icaldialect {
inline constexpr std::string_view kKeptPrefix = "ical.";
// repeatFrom="done" goes out as this property, and comes back from it.
inline constexpr const char* kRepeatFromProperty = "X-TARVO-REPEAT-FROM";
} // namespace icaldialect
