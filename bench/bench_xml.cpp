// Loading, saving, copying and converting outlines, side by side with pugixml doing the least the same job needs.
// Sizes are items: outline-10000.xml, outline-100000.xml and outline-1000000.xml, made on first use.
#include "benchoutlines.h"
#include "data/outlinefile.h"
#include "testsupport/scratchfolder.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <string>
#include <cstdio>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::atomic<long long> g_liveBytes{0};

void* CountedAlloc(std::size_t size) {
    void* block = std::malloc(size);
    if (block) g_liveBytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

void CountedFree(void* block) {
    if (!block) return;
    g_liveBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

// Where the saves go: a folder of their own, removed at exit.
std::string Scratch() {
    static const testsupport::TempDir folder("tarvo-bench");
    return folder.Path("save.xml");
}

// Touches every element and attribute, as the least a loader has to do with the parsed text.
std::size_t Walk(pugi::xml_node root) {
    std::size_t seen = 0;
    for (pugi::xml_node node = root;;) {
        seen += std::strlen(node.name()) + std::strlen(node.value());
        for (pugi::xml_attribute attribute : node.attributes())
            seen += std::strlen(attribute.name()) + std::strlen(attribute.value());
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root) break;
        node = node.next_sibling();
    }
    return seen;
}

void PugiParseAndWalk(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_file(BenchOutline(state.range(0)).c_str());
        benchmark::DoNotOptimize(Walk(document));
    }
}

void LoadFile(benchmark::State& state) {
    for (auto _ : state) {
        int cell = 0;
        auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming(); // freeing the tree is not part of loading it
        root.reset();
        state.ResumeTiming();
    }
}

void PugiSave(benchmark::State& state) {
    pugi::xml_document document;
    document.load_file(BenchOutline(state.range(0)).c_str());
    for (auto _ : state)
        document.save_file(Scratch().c_str(), "", pugi::format_raw);
}

void SaveFile(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    for (auto _ : state)
        root->SaveFile(Scratch());
}

void Clone(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    for (auto _ : state) {
        auto copy = root->Clone();
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BuildOutlineText(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    std::size_t length = 0;
    for (auto _ : state) {
        std::string text;
        root->BuildOutlineText(text, "", /*includeNotes=*/true);
        length = text.size();
    }
    state.counters["text_MB"] = static_cast<double>(length) / 1e6;
}

// What the process holds for one open document, measured in a child process of its own so that no earlier
// benchmark's freed memory is reused: the resident size (/proc/self/statm), the bytes malloc hands out (mallinfo2:
// in use, and held from the system), and the bytes counted through operator new (attribute blocks are malloc'd
// and not among them), each after the load minus before it. The document is never freed in the child.
struct ProcessMemory {
    double residentMB = 0;
    double inUseMB = 0; // what the loaded objects need
    double heldMB = 0;
    double countedMB = 0;
};

ProcessMemory MemoryNow() {
    ProcessMemory now;
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    now.residentMB = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
    const struct mallinfo2 heap = mallinfo2();
    now.inUseMB = static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6;
    now.heldMB = static_cast<double>(heap.arena + heap.hblkhd) / 1e6;
    now.countedMB = static_cast<double>(g_liveBytes.load()) / 1e6;
    return now;
}

// Runs load in a fresh child and gives what it added to the child's memory.
template <class Load> ProcessMemory MemoryOfLoad(const Load& load) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const ProcessMemory before = MemoryNow();
        load();
        const ProcessMemory after = MemoryNow();
        const ProcessMemory added{after.residentMB - before.residentMB, after.inUseMB - before.inUseMB,
                                  after.heldMB - before.heldMB, after.countedMB - before.countedMB};
        const bool sent = ::write(channel[1], &added, sizeof added) == static_cast<ssize_t>(sizeof added);
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    ProcessMemory added;
    if (::read(channel[0], &added, sizeof added) != static_cast<ssize_t>(sizeof added)) added = {};
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return added;
}

// The steady memory of an open document against what its objects need, beside pugixml's document of the same
// file (which the loader frees as it goes).
void Memory(benchmark::State& state) {
    const std::string path = BenchOutline(state.range(0));
    ProcessMemory tree;
    ProcessMemory pugi;
    for (auto _ : state) {
        tree = MemoryOfLoad([&path] {
            int cell = 0;
            benchmark::DoNotOptimize(LoadOutline(path, &cell).release());
        });
        pugi = MemoryOfLoad([&path] {
            auto* document = new pugi::xml_document();
            document->load_file(path.c_str());
            benchmark::DoNotOptimize(document);
        });
    }
    state.counters["tree_resident_MB"] = tree.residentMB;
    state.counters["tree_in_use_MB"] = tree.inUseMB;
    state.counters["tree_held_MB"] = tree.heldMB;
    state.counters["tree_counted_new_MB"] = tree.countedMB;
    state.counters["steady_over_need"] = tree.residentMB / tree.inUseMB;
    state.counters["pugixml_resident_MB"] = pugi.residentMB;
    state.counters["pugixml_in_use_MB"] = pugi.inUseMB;
}

// Three repetitions of each, reported by their fastest: the machines these run on are shared, and the least
// disturbed run is the one that tells what the code costs.
void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t items : {10000, 100000, 1000000})
        benchmark->Arg(items);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

BENCHMARK(PugiParseAndWalk)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(LoadFile)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(PugiSave)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(SaveFile)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(Clone)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(BuildOutlineText)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(Memory)->Setup(MakeOutlineOfRange)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The global allocation functions count through malloc, so freeing their blocks with free is right.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* block = CountedAlloc(size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    CountedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    CountedFree(block);
}

// On a virtual machine the first touch of memory the guest never used costs far more than later touches; the
// largest outline would pay that alone. Touching enough memory once up front gives every size the same footing.
void WarmUpMemory() {
    constexpr std::size_t kBytes = std::size_t{6} << 30;
    void* block = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return;
    auto* bytes = static_cast<volatile char*>(block);
    for (std::size_t at = 0; at < kBytes; at += 4096)
        bytes[at] = 1;
    ::munmap(block, kBytes);
}

int main(int argc, char** argv) {
    WarmUpMemory();
    pugi::set_memory_management_functions(CountedAlloc, CountedFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
