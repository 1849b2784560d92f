// Undo and redo of every command on items, end to end (the replay, the events it leaves, one paint), against the
// same replay on a 10,000-item outline in the same iteration; the memory of a step against what it changed; and
// finding the next match.
#include "benchoutlines.h"
#include "benchwindow.h"
#include "outline/commandtable.h"
#include "outline/documenthistory.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "outline/undostep.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// The command, then (timed) its undo or, after an untimed undo, its redo; the document ends as it began.
double Replay(BenchDocument& d, const BenchCommand& command, bool redo) {
    command.prepare(d);
    command.act(d);
    d.Settle();
    if (redo) {
        d.Run(cmdid::kUndo);
        d.Settle();
    }
    const double ms = TimeMs([&] {
        d.Run(redo ? cmdid::kRedo : cmdid::kUndo);
        d.Settle();
    });
    if (redo) {
        d.Run(cmdid::kUndo);
        d.Settle();
    }
    return ms;
}

void ReplayAgainst10k(benchmark::State& state, const BenchCommand& command, bool redo) {
    BenchDocument& large = CachedDocument(state.range(0));
    BenchDocument& small = CachedDocument(10000);
    double largeMs = 0, smallMs = 0;
    for (auto _ : state) {
        const double ms = Replay(large, command, redo);
        smallMs += Replay(small, command, redo);
        largeMs += ms;
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["ms_10k"] = smallMs / static_cast<double>(state.iterations());
    state.counters["over_10k"] = largeMs / smallMs;
}

// Purge Deleted of as many leaves as the argument says: the step keeps them, and about nothing else.
void BM_PurgeDeletedStepMemory(benchmark::State& state) {
    BenchDocument& d = CachedDocument(100000);
    std::vector<COutlineItem*> leaves;
    WalkPreOrder(*d.Doc().GetRoot(), [&leaves](COutlineItem& item) {
        if (!item.IsRoot() && item.Children().empty() && !item.IsChecked()) leaves.push_back(&item);
    });
    leaves.resize(static_cast<std::size_t>(state.range(0)));
    // The first command after a load writes every date cell back at midnight of its day; done here, so that the
    // step measured holds the purge only.
    d.Select(3);
    d.Run(cmdid::kBold);
    d.Run(cmdid::kBold);
    std::size_t bytes = 0;
    double undoMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (COutlineItem* leaf : leaves)
            leaf->SetDeleted(true);
        state.ResumeTiming();
        d.Run(cmdid::kPurgeDeleted);
        state.PauseTiming();
        const QUndoStack& stack = d.Doc().GetHistory()->Stack();
        bytes = static_cast<const CUndoStep*>(stack.command(stack.index() - 1))->Bytes();
        const auto started = std::chrono::steady_clock::now();
        d.Run(cmdid::kUndo);
        undoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        for (COutlineItem* leaf : leaves)
            leaf->SetDeleted(false);
        state.ResumeTiming();
    }
    state.counters["step_kB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["bytes_per_item"] = static_cast<double>(bytes) / static_cast<double>(leaves.size());
    state.counters["undo_ms"] = undoMs;
}

// The next match of a common word and the row shown, going round the whole outline.
void BM_FindNext(benchmark::State& state) {
    BenchDocument& d = CachedDocument(100000);
    d.Select(0);
    for (auto _ : state) {
        CFindRun run(d.View().FindScope(), QStringLiteral("budget"), quickfind::Direction::Forward,
                     /*includeFrom=*/false, nullptr);
        // The whole search in one slice: what it costs, not how it is spread over events.
        run.Start(std::chrono::hours(1));
        d.View().ShowFound(run.Result().item);
        benchmark::DoNotOptimize(run.Result());
    }
}


void MakeOutlinesOfRangeAnd10k(const benchmark::State& state) {
    MakeOutlineOfRange(state);
    (void)BenchOutline(10000);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t items : {100000, 1000000})
        benchmark->Arg(items);
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const BenchCommand& command : ItemCommands()) {
        for (const bool redo : {false, true}) {
            benchmark::RegisterBenchmark((std::string(redo ? "Redo/" : "Undo/") + command.name).c_str(),
                                         [&command, redo](benchmark::State& state) {
                                             ReplayAgainst10k(state, command, redo);
                                         })
                ->Setup(MakeOutlinesOfRangeAnd10k)
                ->Apply(Sizes);
        }
    }
    return true;
}();

} // namespace

BENCHMARK(BM_PurgeDeletedStepMemory)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindNext)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    (void)BenchOutline(100000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DropCachedDocuments();
    return 0;
}
