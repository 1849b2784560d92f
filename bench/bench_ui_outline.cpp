// Costs of an open outline in a document window: opening (load, rows, first paint) against loading alone, every
// kind of outline command end to end (the command, the events it leaves, one paint) against the same command on a
// 10,000-item outline, the commands on the whole document against loading it, typing and moving the selection, and
// the memory of the open document against that of its items. Each ratio is measured in one iteration, both sides.
#include "benchoutlines.h"
#include "benchwindow.h"
#include "outline/commandtable.h"
#include "outline/documenthistory.h"
#include "outline/documentwindow.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvonoteview.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"

#include "data/outlinefile.h"
#include "settings/configuration.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace {

std::atomic<long long> g_liveBytes{0};

// An opened document in a shown window, made afresh.
using OpenDocument = BenchDocument;

std::unique_ptr<OpenDocument> Fresh(std::int64_t items) {
    return std::make_unique<OpenDocument>(items);
}

void SendKey(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void LoadFile(benchmark::State& state) {
    for (auto _ : state) {
        int cell = 0;
        auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
}

void Open(benchmark::State& state) {
    for (auto _ : state) {
        auto open = std::make_unique<OpenDocument>(state.range(0));
        state.PauseTiming();
        open.reset();
        state.ResumeTiming();
    }
}

// Opening against loading alone, paired in each iteration so that both see the same machine: Open contains
// LoadFile, so the ratio is never below 1 unless the measurement is wrong.
void OpenAgainstLoadFile(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string path = BenchOutline(state.range(0));
    double load = 0, open = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        int cell = 0;
        auto root = LoadOutline(path, &cell);
        load += std::chrono::duration<double>(Clock::now() - start).count();
        root.reset();
        start = Clock::now();
        auto document = std::make_unique<OpenDocument>(state.range(0));
        open += std::chrono::duration<double>(Clock::now() - start).count();
        document.reset();
    }
    state.counters["load_ms"] = load * 1e3 / static_cast<double>(state.iterations());
    state.counters["open_ms"] = open * 1e3 / static_cast<double>(state.iterations());
    state.counters["open_over_load"] = open / load;
}

// One command of the table on the document of range(0) items and on the one of 10,000, in each iteration, each
// end to end; the time reported is the larger document's. The command is undone (untimed) before the next round.
void CommandAgainst10k(benchmark::State& state, const BenchCommand& command) {
    BenchDocument& large = CachedDocument(state.range(0));
    BenchDocument& small = CachedDocument(10000);
    const auto once = [&command](BenchDocument& d) {
        command.prepare(d);
        const int steps = d.Doc().GetHistory()->Stack().index();
        const double ms = TimeMs([&] {
            command.act(d);
            d.Settle();
        });
        // A command that made no step would have the undo take back an earlier one.
        if (d.Doc().GetHistory()->Stack().index() != steps + 1)
            throw std::runtime_error(std::string(command.name) + " made no step");
        d.Run(cmdid::kUndo);
        d.Settle();
        return ms;
    };
    double largeMs = 0, smallMs = 0;
    for (auto _ : state) {
        const double ms = once(large);
        smallMs += once(small);
        largeMs += ms;
        state.SetIterationTime(ms / 1e3);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ms_10k"] = smallMs / n;
    state.counters["over_10k"] = largeMs / smallMs;
}

// A command on the whole document (a filter, a zoom, a display state, expansion) against loading the same file,
// in each iteration; its counterpart runs untimed first, so that every round starts alike and the counterpart's
// own benchmark, which follows, ends where the document began.
void DisplayAgainstLoadFile(benchmark::State& state, const BenchCommand& command, const BenchCommand& back) {
    BenchDocument& d = CachedDocument(state.range(0));
    const std::string path = BenchOutline(state.range(0));
    double commandMs = 0, loadMs = 0;
    for (auto _ : state) {
        std::unique_ptr<COutlineItem> root;
        int cell = 0;
        loadMs += TimeMs([&] { root = LoadOutline(path, &cell); });
        root.reset();
        back.prepare(d);
        back.act(d);
        d.Settle();
        command.prepare(d);
        const double ms = TimeMs([&] {
            command.act(d);
            d.Settle();
        });
        commandMs += ms;
        state.SetIterationTime(ms / 1e3);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["percent_of_load"] = 100.0 * commandMs / loadMs;
}

void PurgeDeleted10000Siblings(benchmark::State& state) {
    auto open = Fresh(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        COutlineItem* parent = COutlineCtrl::ItemOf(open->Ctrl().GetNode(open->TopLevelRow(1)));
        for (int i = 0; i < 10000; ++i)
            static_cast<COutlineItem*>(parent->AddChild())->SetDeleted(true);
        open->Select(0);
        state.ResumeTiming();
        open->Run(cmdid::kPurgeDeleted);
        open->Settle();
    }
}

// Typing and moving: costs that must not grow with the document. The whole outline is expanded first, so that
// every size shows a full screen of rows.
std::unique_ptr<OpenDocument> FullScreen(std::int64_t items) {
    auto open = Fresh(items);
    open->Select(0);
    open->Run(cmdid::kExpandAll);
    open->Settle();
    return open;
}

void TypeIntoCell(benchmark::State& state) {
    auto open = FullScreen(state.range(0));
    open->Select(open->TopLevelRow(1));
    open->Ctrl().OpenLabelEditor(open->TopLevelRow(1), 0);
    QWidget* editor = open->Ctrl().ActiveEditor();
    for (auto _ : state) {
        SendKey(editor, Qt::Key_A, QStringLiteral("a"));
        // What the event loop does after the key: the editor's repaint and the window's state report.
        QCoreApplication::processEvents();
    }
    open->Ctrl().EndEditing();
}

void TypeIntoNote(benchmark::State& state) {
    auto open = FullScreen(state.range(0));
    open->Select(open->TopLevelRow(1));
    QPlainTextEdit* note = open->Window().GetNoteView()->GetEditor();
    for (auto _ : state) {
        SendKey(note, Qt::Key_A, QStringLiteral("a"));
        QCoreApplication::processEvents();
    }
}

void MoveSelection(benchmark::State& state) {
    auto open = FullScreen(state.range(0));
    open->Select(open->TopLevelRow(1));
    bool odd = false;
    for (auto _ : state) {
        SendKey(&open->Ctrl(), odd ? Qt::Key_Up : Qt::Key_Down);
        open->Settle();
        odd = !odd;
    }
}

// Live heap of the items alone, and of the open document with its nodes, rows and window.
void Memory(benchmark::State& state) {
    double itemBytes = 0;
    double openBytes = 0;
    for (auto _ : state) {
        {
            const long long before = g_liveBytes;
            int cell = 0;
            auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
            itemBytes = static_cast<double>(g_liveBytes - before);
        }
        const long long before = g_liveBytes;
        auto open = Fresh(state.range(0));
        openBytes = static_cast<double>(g_liveBytes - before);
    }
    state.counters["items_MB"] = itemBytes / 1e6;
    state.counters["open_MB"] = openBytes / 1e6;
    state.counters["ratio"] = openBytes / itemBytes;
}

void Statistics(benchmark::internal::Benchmark* benchmark) {
    benchmark->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t items : {100000, 1000000})
        benchmark->Arg(items);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
    Statistics(benchmark);
}

// Commands on shared documents: each round takes itself back, so the documents stay as loaded.
void CommandSizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t items : {100000, 1000000})
        benchmark->Arg(items);
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
    Statistics(benchmark);
}

void TypingSizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t items : {1000, 100000, 1000000})
        benchmark->Arg(items);
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
    Statistics(benchmark);
}

// The outlines of both sides are made before any timing.
void MakeOutlinesOfRangeAnd10k(const benchmark::State& state) {
    MakeOutlineOfRange(state);
    (void)BenchOutline(10000);
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const BenchCommand& command : ItemCommands()) {
        benchmark::RegisterBenchmark((std::string("Command/") + command.name).c_str(),
                                     [&command](benchmark::State& state) { CommandAgainst10k(state, command); })
            ->Setup(MakeOutlinesOfRangeAnd10k)
            ->Apply(CommandSizes);
    }
    const std::vector<BenchCommand>& display = DisplayCommands();
    for (std::size_t i = 0; i + 1 < display.size(); i += 2) {
        for (const auto& [command, back] : {std::pair{&display[i], &display[i + 1]}, std::pair{&display[i + 1], &display[i]}}) {
            benchmark::RegisterBenchmark(
                (std::string("Display/") + command->name).c_str(),
                [command, back](benchmark::State& state) { DisplayAgainstLoadFile(state, *command, *back); })
                ->Setup(MakeOutlineOfRange)
                ->Apply(CommandSizes);
        }
    }
    return true;
}();

BENCHMARK(LoadFile)->Setup(MakeOutlineOfRange)->Apply(Sizes)->Iterations(3);
BENCHMARK(Open)->Setup(MakeOutlineOfRange)->Apply(Sizes)->Iterations(3);
BENCHMARK(OpenAgainstLoadFile)->Setup(MakeOutlineOfRange)->Apply(Sizes)->Iterations(3);
BENCHMARK(PurgeDeleted10000Siblings)->Setup(MakeOutlineOfRange)->Apply(Sizes)->Iterations(3);
BENCHMARK(TypeIntoCell)->Setup(MakeOutlineOfRange)->Apply(TypingSizes);
BENCHMARK(TypeIntoNote)->Setup(MakeOutlineOfRange)->Apply(TypingSizes);
BENCHMARK(MoveSelection)->Setup(MakeOutlineOfRange)->Apply(TypingSizes);
BENCHMARK(Memory)->Setup(MakeOutlineOfRange)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The global allocation functions count through malloc, so freeing their blocks with free is right.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    void* block = std::malloc(size);
    if (!block) throw std::bad_alloc();
    g_liveBytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}
void operator delete(void* block) noexcept {
    if (!block) return;
    g_liveBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DropCachedDocuments();
    return 0;
}
