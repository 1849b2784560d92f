#include "data/hugepageheap.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr std::string_view kHugePageTunable = "glibc.malloc.hugetlb";
// The caller's GLIBC_TUNABLES before the restart, so that the programs Tarvo starts inherit what it inherited.
constexpr const char* kCallerTunables = "TARVO_CALLER_GLIBC_TUNABLES";
constexpr const char* kNoCallerTunables = "-";

std::string HugePageMode() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The restarted process: the setting is read by now, so the environment goes back to what the caller gave.
void RestoreCallerTunables() {
    const char* caller = std::getenv(kCallerTunables);
    if (!caller) return;
    if (std::string_view(caller) == kNoCallerTunables)
        ::unsetenv(kTunables);
    else
        ::setenv(kTunables, caller, 1);
    ::unsetenv(kCallerTunables);
}

} // namespace

bool NeedsHugePageRestart(const char* tunables, const char* hugePageMode) {
    // Only "madvise" leaves the heap on ordinary pages unless asked: with "always" it has them already, with
    // "never" it cannot have them.
    if (!hugePageMode || std::string_view(hugePageMode).find("[madvise]") == std::string_view::npos) return false;
    // Whoever set the tunable, the caller or an earlier start, decided already.
    return !tunables || std::string_view(tunables).find(kHugePageTunable) == std::string_view::npos;
}

void StartWithHugePageHeap(char** argv) {
    if (std::getenv(kCallerTunables)) {
        RestoreCallerTunables();
        return;
    }
    const char* tunables = std::getenv(kTunables);
    if (!NeedsHugePageRestart(tunables, HugePageMode().c_str())) return;
    const std::string caller = tunables ? tunables : "";
    const std::string wanted =
        (caller.empty() ? std::string() : caller + ":") + std::string(kHugePageTunable) + "=1";
    ::setenv(kCallerTunables, tunables ? caller.c_str() : kNoCallerTunables, 1);
    ::setenv(kTunables, wanted.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // No restart (no /proc, say): the program runs on ordinary pages, as it always could.
    RestoreCallerTunables();
}
