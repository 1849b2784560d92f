#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// An RFC 5545 recurrence rule ("FREQ=WEEKLY;BYDAY=MO"), read by libical.
// Why libical refuses a rule; none when it takes it.
[[nodiscard]] std::optional<std::string> RepeatRuleProblem(std::string_view rule);

// The first occurrence after anchor of a series that starts at anchor (the item's current date, or the day it was
// done), reckoned by the local wall clock so that a date stays at its time of day across daylight saving and a
// change of the machine's zone. occurrencesDone counts the ones already done, against the rule's COUNT; UNTIL ends
// the series too. None when the series has no further occurrence or the rule is refused.
[[nodiscard]] std::optional<std::time_t> NextOccurrence(std::string_view rule, std::time_t anchor,
                                                        int occurrencesDone);
