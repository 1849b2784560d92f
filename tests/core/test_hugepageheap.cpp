// The restart that gives the heap huge pages: only where the kernel gives them on request alone, never twice, and
// the restarted program hands its caller's setting on to the programs it starts.
#include "data/hugepageheap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(HugePageHeap, RestartsOnlyWhereTheHeapWouldNotHaveThem) {
    struct Case {
        const char* name;
        const char* tunables;
        const char* mode;
        bool restart;
    };
    const Case cases[] = {
        {"on request, unset", nullptr, "always [madvise] never\n", true},
        {"on request, other tunables", "glibc.malloc.arena_max=2", "always [madvise] never\n", true},
        {"on request, already asked", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "always [madvise] never\n",
         false},
        {"on request, refused by the caller", "glibc.malloc.hugetlb=0", "always [madvise] never\n", false},
        {"always", nullptr, "[always] madvise never\n", false},
        {"never", nullptr, "always madvise [never]\n", false},
        {"no such file", nullptr, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedsHugePageRestart(c.tunables, c.mode), c.restart) << c.name;
}

TEST(HugePageHeap, TheRestartedProgramGivesBackTheCallersSetting) {
    struct Case {
        const char* name;
        const char* caller; // what the restart noted
        const char* restored; // GLIBC_TUNABLES afterwards; null for unset
    };
    const Case cases[] = {
        {"unset", "-", nullptr},
        {"set", "glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2"},
    };
    char name[] = "tarvo";
    char* argv[] = {name, nullptr};
    for (const Case& c : cases) {
        ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
        ::setenv("TARVO_CALLER_GLIBC_TUNABLES", c.caller, 1);
        StartWithHugePageHeap(argv); // returns: this is the restarted process
        const char* now = std::getenv("GLIBC_TUNABLES");
        if (c.restored)
            EXPECT_EQ(std::string(now ? now : "(unset)"), c.restored) << c.name;
        else
            EXPECT_EQ(now, nullptr) << c.name;
        EXPECT_EQ(std::getenv("TARVO_CALLER_GLIBC_TUNABLES"), nullptr) << c.name;
    }
    ::unsetenv("GLIBC_TUNABLES");
}

} // namespace
