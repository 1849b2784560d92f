// Costs of the tree-list control: building and showing a large forest, expanding it, painting one screen,
// collapsing a big branch and fitting a column to its cells.
#include "treelist/imagestrip.h"
#include "treelist/treelistctrl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>

#include <memory>
#include <string>

namespace {

// A tree of count nodes under one root, up to eight children a node and seven levels deep, made in pre-order
// with hidden inserts as a loaded outline is.
CTreeListNode* BuildForest(CTreeListCtrl& ctrl, int count, bool expanded) {
    auto row = std::make_unique<CTreeListRow>();
    row->label = "root";
    CTreeListNode* root = ctrl.AddRootNode(std::move(row));
    struct Open {
        CTreeListNode* node;
        int room;
        int depth;
    };
    std::vector<Open> open{{root, 8, 0}};
    std::vector<CTreeListNode*> nodes{root};
    nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i < count; ++i) {
        while (open.back().room == 0)
            open.pop_back();
        Open& parent = open.back();
        --parent.room;
        auto r = std::make_unique<CTreeListRow>();
        r->label = "Item number " + std::to_string(i);
        r->texts = {"", "3", "05/14/2024"};
        CTreeListNode* node = ctrl.InsertNode(parent.node, std::move(r), /*show=*/false, CTreeListCtrl::kAppend);
        nodes.push_back(node);
        const int depth = parent.depth + 1;
        if (depth < 7) open.push_back({node, 8, depth});
        if (open.size() == 1 && open.back().room == 0)
            open.back().room = 8; // the root takes more children once its subtrees are full
    }
    for (CTreeListNode* n : nodes)
        n->collapsed = expanded ? 0 : 1;
    return root;
}

// A tree is expanded long after it was built: push it out of the caches first, so that a small tree is not
// measured warm and a big one cold.
void EvictCaches() {
    static std::vector<char> buffer(256u << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
}

std::unique_ptr<CTreeListCtrl> MakeControl(const CImageStrip& strip) {
    auto ctrl = std::make_unique<CTreeListCtrl>();
    ctrl->SetImageList(&strip);
    ctrl->SetCheckBoxes(true);
    ctrl->SetGridLines(true);
    ctrl->InsertColumn(0, QStringLiteral("item"), 300);
    ctrl->InsertColumn(1, QStringLiteral("priority"), 60, ColumnFormat::Right);
    ctrl->InsertColumn(2, QStringLiteral("Due"), 90);
    ctrl->resize(800, 600);
    return ctrl;
}

void BM_BuildAndShow(benchmark::State& state) {
    const CImageStrip strip;
    for (auto _ : state) {
        auto ctrl = MakeControl(strip);
        CTreeListNode* root = BuildForest(*ctrl, static_cast<int>(state.range(0)), /*expanded=*/true);
        int last = 0;
        ctrl->RestoreExpansion(root, last);
        benchmark::DoNotOptimize(ctrl->GetItemCount());
        state.PauseTiming();
        ctrl.reset();
        state.ResumeTiming();
    }
}

void BM_ExpandAll(benchmark::State& state) {
    const CImageStrip strip;
    for (auto _ : state) {
        state.PauseTiming();
        auto ctrl = MakeControl(strip);
        CTreeListNode* root = BuildForest(*ctrl, static_cast<int>(state.range(0)), /*expanded=*/false);
        EvictCaches();
        state.ResumeTiming();
        int last = 0;
        ctrl->ExpandAll(root, last);
        benchmark::DoNotOptimize(last);
        state.PauseTiming();
        ctrl.reset();
        state.ResumeTiming();
    }
}

void BM_PaintScreen(benchmark::State& state) {
    const CImageStrip strip;
    auto ctrl = MakeControl(strip);
    CTreeListNode* root = BuildForest(*ctrl, static_cast<int>(state.range(0)), /*expanded=*/true);
    int last = 0;
    ctrl->RestoreExpansion(root, last);
    ctrl->verticalScrollBar()->setValue(ctrl->GetItemCount() / 2);
    ctrl->SelectRow(ctrl->GetItemCount() / 2 + 3);
    QPixmap target(ctrl->viewport()->size());
    for (auto _ : state)
        ctrl->viewport()->render(&target);
}

void BM_CollapseTop(benchmark::State& state) {
    const CImageStrip strip;
    for (auto _ : state) {
        state.PauseTiming();
        auto ctrl = MakeControl(strip);
        CTreeListNode* root = BuildForest(*ctrl, static_cast<int>(state.range(0)) + 1, /*expanded=*/true);
        int last = 0;
        ctrl->RestoreExpansion(root, last);
        state.ResumeTiming();
        ctrl->CollapseNode(root);
        benchmark::DoNotOptimize(ctrl->GetItemCount());
        state.PauseTiming();
        ctrl.reset();
        state.ResumeTiming();
    }
}

// A double-click on a divider: the column measured on the rows on screen and a bounded sample, next to one paint
// of the screen, at a thousand and a million shown rows.
void BM_FitColumn(benchmark::State& state) {
    const CImageStrip strip;
    auto ctrl = MakeControl(strip);
    CTreeListNode* root = BuildForest(*ctrl, static_cast<int>(state.range(0)), /*expanded=*/true);
    int last = 0;
    ctrl->RestoreExpansion(root, last);
    ctrl->verticalScrollBar()->setValue(ctrl->GetItemCount() / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(ctrl->MeasureColumnContent(0));
    state.counters["width"] = ctrl->MeasureColumnContent(0);
}

} // namespace

BENCHMARK(BM_FitColumn)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndShow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExpandAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintScreen)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollapseTop)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
