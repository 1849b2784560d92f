// The calendar on generated outlines (gen_outline.py with seed 1, made on first use): the iCalendar
// export should cost at most twice the OPML export; building the reminder schedule of a document at most 5 % of
// loading it; following one edit should cost the same on 10,000 and 100,000 items.
#include "benchoutlines.h"
#include "calendar/localtime.h"
#include "calendar/reminderschedule.h"
#include "data/outlinefile.h"
#include "data/safefile.h"
#include "data/treewalk.h"
#include "interchange/interchange.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

void WriteText(const std::string& path, const std::string& text) {
    WriteFileAtomically(
        path, [&text](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); });
}

void Export(benchmark::State& state, const char* name) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    const InterchangeFormat& format = *FormatNamed(name);
    const std::string out = BenchScratchPath(std::string("export.") + name);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        ExportOutline(*root, format, {"bench", {}}, text);
        WriteText(out, text);
        bytes = text.size();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void ExportOpml(benchmark::State& state) {
    Export(state, "opml");
}
void ExportIcs(benchmark::State& state) {
    Export(state, "ics");
}

void LoadFile(benchmark::State& state) {
    for (auto _ : state) {
        int cell = 0;
        auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
}

// What opening a document adds for its reminders. The generator's dates lie in the past; "now" is put before
// all of them, so that every dated item goes into the queue.
void BuildReminderSchedule(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    std::size_t queued = 0;
    for (auto _ : state) {
        ReminderSchedule schedule;
        schedule.Build(root.get(), *root, /*notBefore=*/0);
        queued = schedule.Size();
        benchmark::DoNotOptimize(queued);
    }
    state.counters["reminders"] = static_cast<double>(queued);
}

// One item's due date changed, and the schedule follows it (the edit is timed too: pausing the timer would cost
// more than both). The same few items are edited on both sizes, so that the figures compare the schedule's work
// and not how far the outline's items lie apart in memory.
void UpdateAfterEdit(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    ReminderSchedule schedule;
    schedule.Build(root.get(), *root, 0);
    std::vector<COutlineItem*> dated;
    WalkPreOrder(*root, [&](COutlineItem& item) {
        if (!item.IsRoot() && item.Numbers().due != 0) dated.push_back(&item);
    });
    constexpr std::size_t kEdited = 16;
    if (dated.size() < kEdited) std::abort();
    std::size_t next = 0;
    std::uint32_t shift = 0;
    for (auto _ : state) {
        COutlineItem& item = *dated[next++ % kEdited];
        item.SetItemValue("hhTargetTime", std::to_string(item.Numbers().due + 86400 + (++shift % 7)));
        schedule.Update(root.get(), item, 0);
    }
    state.counters["reminders"] = static_cast<double>(schedule.Size());
}

} // namespace

BENCHMARK(LoadFile)->Setup(MakeOutlineOfRange)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(BuildReminderSchedule)->Setup(MakeOutlineOfRange)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ExportOpml)->Setup(MakeOutlineOfRange)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ExportIcs)->Setup(MakeOutlineOfRange)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(UpdateAfterEdit)->Setup(MakeOutlineOfRange)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond)->Repetitions(3);

BENCHMARK_MAIN();
