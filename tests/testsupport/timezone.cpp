/*
 * Switches the process's time zone for a scope and works out local midnights, which follow the
 * zone in force at the call.
 */
#include "testsupport/timezone.h"

#include <cstdlib>
#include <time.h>

namespace testsupport {

ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
    // Copied, because setenv may invalidate the string getenv returned.
    if (const char* old = std::getenv("TZ")) m_old = old;
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_old)
        ::setenv("TZ", m_old->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

std::time_t LocalMidnight(int year, int month, int day) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_isdst = -1; // let the conversion decide daylight saving
    return std::mktime(&local);
}

std::time_t LocalMidnightFromToday(int days) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // mktime carries a day outside the month: 31 January plus 1 is day 32, which becomes 1
    // February.
    return LocalMidnight(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday + days);
}

} // namespace testsupport
