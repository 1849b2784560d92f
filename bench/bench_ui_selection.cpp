// Commands on many selected rows against loading the same file, paired in each iteration: selecting every row
// (Ctrl+A), and Indent, Delete and Bold of 1,000 selected items, each end to end (the command, the events it
// leaves, one paint). Each round is taken back untimed, so the shared document stays as loaded.
#include "benchoutlines.h"
#include "benchwindow.h"
#include "outline/commandtable.h"
#include "outline/documenthistory.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"

#include "data/outlinefile.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSelectedItems = 1000;

// The outline opens with its branches folded; every item gets a row once (expansion is no step), so that the
// selections below are of 100,000 rows.
void ShowEveryItem(BenchDocument& d) {
    if (d.Ctrl().GetItemCount() > kSelectedItems) return;
    d.Select(0);
    d.Run(cmdid::kExpandAll);
    d.Settle();
}

// 1,000 rows spread evenly over the outline, as Ctrl+clicks would select them; the first is focused.
void SelectSpread(BenchDocument& d) {
    COutlineCtrl& ctrl = d.Ctrl();
    ShowEveryItem(d);
    d.Select(1);
    const int rows = ctrl.GetItemCount();
    const int stride = std::max(1, (rows - 1) / kSelectedItems);
    std::vector<CTreeListNode*> nodes;
    for (int r = 1; r < rows && static_cast<int>(nodes.size()) < kSelectedItems; r += stride)
        nodes.push_back(ctrl.GetNode(r));
    ctrl.SelectNodes(nodes, nodes.front());
    if (ctrl.SelectedCount() != kSelectedItems) throw std::runtime_error("the outline has too few rows");
    d.Settle();
}

struct SelectionCommand {
    const char* name;
    std::function<void(BenchDocument&)> prepare;
    int id;
    // Whether the command is a step that undo takes back; else back restores the selection.
    bool step;
};

const std::vector<SelectionCommand>& Commands() {
    static const std::vector<SelectionCommand> commands{
        {"SelectAll",
         [](BenchDocument& d) {
             ShowEveryItem(d);
             d.Select(1);
         },
         cmdid::kSelectAll, false},
        {"Indent1000", SelectSpread, cmdid::kIndent, true},
        {"Delete1000", SelectSpread, cmdid::kDelete, true},
        {"Bold1000", SelectSpread, cmdid::kBold, true},
    };
    return commands;
}

void SelectionAgainstLoadFile(benchmark::State& state, const SelectionCommand& command) {
    BenchDocument& d = CachedDocument(state.range(0));
    const std::string path = BenchOutline(state.range(0));
    double commandMs = 0, loadMs = 0;
    int selected = 0;
    for (auto _ : state) {
        std::unique_ptr<COutlineItem> root;
        int cell = 0;
        loadMs += TimeMs([&] { root = LoadOutline(path, &cell); });
        root.reset();
        command.prepare(d);
        if (command.id != cmdid::kSelectAll) selected = d.Ctrl().SelectedCount();
        const int steps = d.Doc().GetHistory()->Stack().index();
        const double ms = TimeMs([&] {
            d.Run(command.id);
            d.Settle();
        });
        commandMs += ms;
        if (command.id == cmdid::kSelectAll) selected = d.Ctrl().SelectedCount();
        state.SetIterationTime(ms / 1e3);
        if (command.step) {
            if (d.Doc().GetHistory()->Stack().index() != steps + 1)
                throw std::runtime_error(std::string(command.name) + " made no step");
            d.Run(cmdid::kUndo);
        }
        d.Select(1);
        d.Settle();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["selected"] = selected;
    state.counters["load_ms"] = loadMs / n;
    state.counters["command_ms"] = commandMs / n;
    state.counters["over_load"] = commandMs / loadMs;
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const SelectionCommand& command : Commands()) {
        benchmark::RegisterBenchmark((std::string("Selection/") + command.name).c_str(),
                                     [&command](benchmark::State& state) { SelectionAgainstLoadFile(state, command); })
            ->Setup(MakeOutlineOfRange)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
    return true;
}();

} // namespace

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
