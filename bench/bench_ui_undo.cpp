// Undo and redo against the commands they reverse, the memory of a step against what it changed, and finding the
// next match, all on a document window holding the 100,000-item outline.
#include "benchoutlines.h"
#include "outline/commandtable.h"
#include "outline/documenthistory.h"
#include "outline/documentwindow.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"
#include "outline/undostep.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"
#include "settings/configuration.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// One document window on the outline, made once for all benchmarks.
struct Document {
    QTemporaryDir settings;
    CTreeBuffer buffer;
    std::unique_ptr<CTarvoDoc> doc;
    std::unique_ptr<CDocumentWindow> window;

    Document() {
        CConfiguration& config = CreateConfiguration(settings.path().toStdString());
        QString error;
        doc = CTarvoDoc::Open(config, QString::fromStdString(BenchOutline(100000)), &error);
        if (!doc) throw std::runtime_error(error.toStdString());
        window = std::make_unique<CDocumentWindow>(*doc, config, buffer);
        window->resize(900, 700);
        // What Paste reads: a hundred lines, some of them nested.
        QString lines;
        for (int i = 0; i < 100; ++i)
            lines += QString(i % 4 == 0 ? "" : "\t") + QStringLiteral("pasted line %1\n").arg(i);
        QApplication::clipboard()->setText(lines);
        window->show();
        QApplication::processEvents();
        View().OnDraw();
    }
    CTarvoView& View() const { return *window->GetView(); }
    COutlineCtrl& Ctrl() const { return *doc->GetOutlineCtrl(); }
    void Select(int row) const { Ctrl().SelectRow(row); }
    void Run(int id) const {
        if (!View().RunCommand(id)) throw std::runtime_error("command not possible: " + std::to_string(id));
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Document> g_document;

Document& Doc() {
    if (!g_document) g_document = std::make_unique<Document>();
    return *g_document;
}

// The row each command acts on: one that every command can act on and that its undo gives back.
constexpr int kRow = 3;

void BM_Command(benchmark::State& state) {
    Document& d = Doc();
    const int id = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        d.Select(kRow);
        state.ResumeTiming();
        d.Run(id);
        state.PauseTiming();
        d.Run(cmdid::kUndo);
        state.ResumeTiming();
    }
}

void BM_Undo(benchmark::State& state) {
    Document& d = Doc();
    const int id = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        d.Select(kRow);
        d.Run(id);
        state.ResumeTiming();
        d.Run(cmdid::kUndo);
    }
}

void BM_Redo(benchmark::State& state) {
    Document& d = Doc();
    const int id = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        d.Select(kRow);
        d.Run(id);
        d.Run(cmdid::kUndo);
        state.ResumeTiming();
        d.Run(cmdid::kRedo);
        state.PauseTiming();
        d.Run(cmdid::kUndo);
        state.ResumeTiming();
    }
}

// Purge Deleted of as many leaves as the argument says: the step keeps them, and about nothing else.
void BM_PurgeDeletedStepMemory(benchmark::State& state) {
    Document& d = Doc();
    std::vector<COutlineItem*> leaves;
    WalkPreOrder(*d.doc->GetRoot(), [&leaves](COutlineItem& item) {
        if (!item.IsRoot() && item.Children().empty() && !item.IsChecked()) leaves.push_back(&item);
    });
    leaves.resize(static_cast<std::size_t>(state.range(0)));
    // The first command after a load writes every date cell back at midnight of its day; done here, so that the
    // step measured holds the purge only.
    d.Select(kRow);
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
        const QUndoStack& stack = d.doc->GetHistory()->Stack();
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
    Document& d = Doc();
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

} // namespace

#define TARVO_COMMAND(name, id)                                                                                        \
    BENCHMARK(BM_Command)->Name("Command/" name)->Arg(id)->Unit(benchmark::kMillisecond)->Iterations(5);               \
    BENCHMARK(BM_Undo)->Name("Undo/" name)->Arg(id)->Unit(benchmark::kMillisecond)->Iterations(5);                     \
    BENCHMARK(BM_Redo)->Name("Redo/" name)->Arg(id)->Unit(benchmark::kMillisecond)->Iterations(5)

TARVO_COMMAND("NewChild", cmdid::kNewChild);
TARVO_COMMAND("MoveDown", cmdid::kMoveDown);
TARVO_COMMAND("Indent", cmdid::kIndent);
TARVO_COMMAND("Bold", cmdid::kBold);
TARVO_COMMAND("Delete", cmdid::kDelete);
TARVO_COMMAND("DeleteChecked", cmdid::kDeleteChecked);
TARVO_COMMAND("PurgeItem", cmdid::kPurgeItem);
TARVO_COMMAND("Paste100Lines", cmdid::kPaste);
BENCHMARK(BM_PurgeDeletedStepMemory)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindNext)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_document.reset();
    return 0;
}
