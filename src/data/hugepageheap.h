#pragma once

// A snapshot of the program (SnapshotJob) costs the copying of its page tables, which grow with its memory: a
// million items take some 400,000 ordinary pages, and copying their entries stops the window for a tenth of a
// second or more. Huge pages (2 MB) for the heap make those tables some 500 times smaller. glibc's allocator asks
// for them only when told so at the start of the process, so the program starts itself once more, at once, with
// that setting; on a machine where huge pages are on for all memory or off, nothing changes.
//
// Call first thing in main, before any thread exists. Returns only when the process runs as it should go on: the
// restarted one, one that needs no restart, or one whose restart could not be made (it runs as before).
void StartWithHugePageHeap(char** argv);

// Whether the setting must be added, given the value of GLIBC_TUNABLES (null when unset) and the kernel's
// transparent_hugepage/enabled text; for tests.
bool NeedsHugePageRestart(const char* tunables, const char* hugePageMode);
