#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace testsupport {

// Sets the process's time zone (TZ) while it lives and puts back the one before, also when there was none.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

// Calendar time of local midnight at the start of a day, worked out by the C library.
[[nodiscard]] std::time_t LocalMidnight(int year, int month, int day);
// The same for the day that lies days from today (negative: before).
[[nodiscard]] std::time_t LocalMidnightFromToday(int days);

} // namespace testsupport
