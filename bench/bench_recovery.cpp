// Writing a recovery copy in slices between events, against loading the same outline: one slice must stay a small
// share of a load. Sizes are items: outline-10000.xml, outline-100000.xml and outline-1000000.xml, made on first use.
#include "benchoutlines.h"
#include "data/outlinefile.h"
#include "data/recoverywriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

using Clock = RecoveryWriter::Clock;

std::string Scratch() {
    return BenchScratchPath("recovery.xml");
}

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The fastest of three loads: the figure the slice is held against.
double FastestLoad(const std::string& path) {
    Clock::duration fastest = Clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        int cell = 0;
        const Clock::time_point start = Clock::now();
        auto root = LoadOutline(path, &cell);
        fastest = std::min(fastest, Clock::now() - start);
    }
    return Milliseconds(fastest);
}

// One slice per iteration, as the interface thread runs them; a finished copy is committed outside the timing
// (that happens on another thread) and the next one begins.
void RecoverySlice(benchmark::State& state) {
    const std::string path = BenchOutline(state.range(0));
    const double load = FastestLoad(path);
    int cell = 0;
    auto root = LoadOutline(path, &cell);
    auto writer = std::make_unique<RecoveryWriter>(*root, Scratch(), path);
    Clock::duration longest{};
    std::int64_t slices = 0;
    std::int64_t copies = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool complete = writer->WriteSlice(RecoveryWriter::kSliceBudget);
        const Clock::duration took = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        longest = std::max(longest, took);
        ++slices;
        if (complete) {
            writer->TakeStaged()->Commit();
            writer = std::make_unique<RecoveryWriter>(*root, Scratch(), path);
            ++copies;
        }
    }
    state.counters["load_ms"] = load;
    state.counters["longest_slice_ms"] = Milliseconds(longest);
    state.counters["longest_vs_load_pct"] = 100.0 * Milliseconds(longest) / load;
    if (copies > 0) state.counters["slices_per_copy"] = static_cast<double>(slices) / static_cast<double>(copies);
}

// A whole copy as the program makes it: every slice, then the commit (flush to disk and rename).
void RecoveryCopy(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    for (auto _ : state) {
        RecoveryWriter writer(*root, Scratch(), "");
        while (!writer.WriteSlice(RecoveryWriter::kSliceBudget)) {
        }
        writer.TakeStaged()->Commit();
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t items : {10000, 100000, 1000000})
        benchmark->Arg(items);
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(RecoverySlice)->Setup(MakeOutlineOfRange)->Apply(Sizes)->UseManualTime()->Iterations(400);
BENCHMARK(RecoveryCopy)->Setup(MakeOutlineOfRange)->Apply(Sizes)->UseRealTime()->Iterations(3);

} // namespace
BENCHMARK_MAIN();
