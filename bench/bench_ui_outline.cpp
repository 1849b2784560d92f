// Costs of an open outline in a document window: opening (load, rows, first paint) against loading alone, every
// kind of outline command end to end (commit, change, rebuild of all rows, one paint), typing and moving the
// selection, and the memory of the open document against that of its items.
#include "benchoutlines.h"
#include "outline/commandtable.h"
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

std::string Outline(std::int64_t items) {
    return BenchOutline(items);
}

// A settings folder with one listed filter: the items of priority 1.
CConfiguration& Configuration() {
    static CConfiguration* config = [] {
        const std::string folder = BenchScratchPath("settings");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + CConfiguration::kFiltersFileName)
            << "<?xml version='1.0' encoding='utf-8'?><filter name=\"Root Filter, do not edit\">"
               R"(<filter name="First" isListed="1" logic="-" attr="priority" condition="equals" value="1"/>)"
               "</filter>";
        return &CreateConfiguration(folder);
    }();
    return *config;
}

CTreeBuffer& TreeBuffer() {
    static CTreeBuffer buffer;
    return buffer;
}

// An opened document in a shown window.
struct OpenDocument {
    explicit OpenDocument(std::int64_t items) {
        QString error;
        doc = CTarvoDoc::Open(Configuration(), QString::fromStdString(Outline(items)), &error);
        if (!doc) throw std::runtime_error(error.toStdString());
        window = std::make_unique<CDocumentWindow>(*doc, Configuration(), TreeBuffer());
        window->resize(1000, 700);
        window->show();
        Paint();
    }
    ~OpenDocument() {
        window.reset();
        doc.reset();
    }
    [[nodiscard]] CTarvoView& View() const { return *window->GetView(); }
    [[nodiscard]] COutlineCtrl& Ctrl() const { return *doc->GetOutlineCtrl(); }
    // One paint of what the outline shows.
    void Paint() {
        COutlineCtrl& ctrl = Ctrl();
        if (canvas.size() != ctrl.viewport()->size()) canvas = QImage(ctrl.viewport()->size(), QImage::Format_RGB32);
        ctrl.viewport()->render(&canvas);
    }
    // The row of the n-th top-level item (0 the first).
    [[nodiscard]] int TopLevelRow(int n) const {
        for (int i = 0; i < Ctrl().GetItemCount(); ++i)
            if (Ctrl().GetNode(i)->level == 2 && n-- == 0) return i;
        return 1;
    }
    void Select(int row) {
        Ctrl().SelectRow(row);
        Ctrl().ShowNote(COutlineCtrl::ItemOf(Ctrl().GetNode(row)));
    }
    std::unique_ptr<CTarvoDoc> doc;
    std::unique_ptr<CDocumentWindow> window;
    QImage canvas;
};

// One open document per size for the command benchmarks; a fresh one per benchmark keeps their changes apart.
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
        auto root = LoadOutline(Outline(state.range(0)), &cell);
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
    const std::string path = Outline(state.range(0));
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

// A command run on the selected row, then one paint; before, when given, runs untimed before each command.
void RunTimed(benchmark::State& state, const std::function<void(OpenDocument&, bool odd)>& before,
              const std::function<void(OpenDocument&, bool odd)>& command) {
    auto open = Fresh(state.range(0));
    bool odd = false;
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before(*open, odd);
            state.ResumeTiming();
        }
        command(*open, odd);
        open->Paint();
        odd = !odd;
    }
}

void Run(OpenDocument& open, int id) {
    if (!open.View().RunCommand(id)) throw std::runtime_error("command " + std::to_string(id) + " refused");
}

void NewChild(benchmark::State& state) {
    RunTimed(
        state, [](OpenDocument& open, bool) { open.Select(open.TopLevelRow(1)); },
        [](OpenDocument& open, bool) { Run(open, cmdid::kNewChild); });
}

void DeleteToggle(benchmark::State& state) {
    RunTimed(
        state,
        [](OpenDocument& open, bool) {
            if (!open.Ctrl().ShowDeleted()) open.View().OnShowDeleted(true);
            open.Select(open.TopLevelRow(1));
        },
        [](OpenDocument& open, bool) { Run(open, cmdid::kDelete); });
}

// Ticking an item while checked items are hidden: its row goes. Every other round first brings the last one back.
void CheckToggleHidden(benchmark::State& state) {
    RunTimed(
        state,
        [](OpenDocument& open, bool odd) {
            if (open.Ctrl().ShowChecked()) open.View().OnShowChecked(false);
            if (odd) Run(open, cmdid::kUndo);
            open.Select(open.TopLevelRow(1));
        },
        [](OpenDocument& open, bool) { SendKey(&open.Ctrl(), Qt::Key_Space, QStringLiteral(" ")); });
}

void MoveUp(benchmark::State& state) {
    RunTimed(
        state, [](OpenDocument& open, bool odd) { open.Select(open.TopLevelRow(odd ? 0 : 1)); },
        [](OpenDocument& open, bool odd) { Run(open, odd ? cmdid::kMoveDown : cmdid::kMoveUp); });
}

void Indent(benchmark::State& state) {
    RunTimed(
        state,
        [](OpenDocument& open, bool odd) {
            if (!odd) open.Select(open.TopLevelRow(1));
        },
        [](OpenDocument& open, bool odd) { Run(open, odd ? cmdid::kOutdent : cmdid::kIndent); });
}

void Bold(benchmark::State& state) {
    RunTimed(
        state, [](OpenDocument& open, bool) { open.Select(open.TopLevelRow(1)); },
        [](OpenDocument& open, bool) { Run(open, cmdid::kBold); });
}

void Paste100Lines(benchmark::State& state) {
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("%1Pasted line %2\n").arg(QString(i % 3, QLatin1Char('\t'))).arg(i);
    QGuiApplication::clipboard()->setText(text);
    RunTimed(
        state, [](OpenDocument& open, bool) { open.Select(open.TopLevelRow(2)); },
        [](OpenDocument& open, bool) { Run(open, cmdid::kPaste); });
}

void ApplyFilter(benchmark::State& state) {
    const int position = Configuration().FindListedFilter("First");
    RunTimed(state, nullptr, [position](OpenDocument& open, bool) { open.View().OnSetFilter(position); });
}

void ShowDeleted(benchmark::State& state) {
    RunTimed(state, nullptr, [](OpenDocument& open, bool odd) { open.View().OnShowDeleted(!odd); });
}

void ZoomIn(benchmark::State& state) {
    RunTimed(
        state,
        [](OpenDocument& open, bool) {
            if (open.View().GetZoomHistory().size() > 1) Run(open, cmdid::kZoomOut);
            open.Select(open.TopLevelRow(1));
        },
        [](OpenDocument& open, bool) { Run(open, cmdid::kZoomIn); });
}

void ZoomOut(benchmark::State& state) {
    RunTimed(
        state,
        [](OpenDocument& open, bool) {
            open.Select(open.TopLevelRow(1));
            Run(open, cmdid::kZoomIn);
        },
        [](OpenDocument& open, bool) { Run(open, cmdid::kZoomOut); });
}

void PurgeDeleted10000Siblings(benchmark::State& state) {
    RunTimed(
        state,
        [](OpenDocument& open, bool) {
            COutlineItem* parent = COutlineCtrl::ItemOf(open.Ctrl().GetNode(open.TopLevelRow(1)));
            for (int i = 0; i < 10000; ++i)
                static_cast<COutlineItem*>(parent->AddChild())->SetDeleted(true);
            open.Select(0);
        },
        [](OpenDocument& open, bool) { Run(open, cmdid::kPurgeDeleted); });
}

// Typing and moving: costs that must not grow with the document. The whole outline is expanded first, so that
// every size shows a full screen of rows.
std::unique_ptr<OpenDocument> FullScreen(std::int64_t items) {
    auto open = Fresh(items);
    open->Select(0);
    Run(*open, cmdid::kExpandAll);
    open->Paint();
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
    QPlainTextEdit* note = open->window->GetNoteView()->GetEditor();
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
        QCoreApplication::processEvents();
        open->Paint();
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
            auto root = LoadOutline(Outline(state.range(0)), &cell);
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

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t items : {100000, 1000000})
        benchmark->Arg(items);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

// Commands repeat a few times per run: each one rebuilds every row.
void CommandSizes(benchmark::internal::Benchmark* benchmark) {
    Sizes(benchmark);
    benchmark->Iterations(6);
}

void TypingSizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t items : {1000, 100000, 1000000})
        benchmark->Arg(items);
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

BENCHMARK(LoadFile)->Setup(MakeOutlineOfRange)->Apply(Sizes)->Iterations(3);
BENCHMARK(Open)->Setup(MakeOutlineOfRange)->Apply(Sizes)->Iterations(3);
BENCHMARK(OpenAgainstLoadFile)->Setup(MakeOutlineOfRange)->Apply(Sizes)->Iterations(3);
BENCHMARK(NewChild)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(DeleteToggle)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(CheckToggleHidden)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(MoveUp)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(Indent)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(Bold)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(Paste100Lines)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(ApplyFilter)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(ShowDeleted)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(ZoomIn)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(ZoomOut)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
BENCHMARK(PurgeDeleted10000Siblings)->Setup(MakeOutlineOfRange)->Apply(CommandSizes);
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
    return 0;
}
