// The filter pass over a 100,000-item outline next to loading that outline, what its count of matches costs, and
// the settings lookups that run around a pass (document entry, listed filter) with 1,000 of each.
#include "benchoutlines.h"
#include "data/outlinefile.h"
#include "data/outlineitem.h"
#include "data/treewalk.h"
#include "filters/filter.h"
#include "filters/filterpass.h"
#include "filters/outlinefilter.h"
#include "settings/configuration.h"
#include "testsupport/condition.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

COutlineItem& LoadedOutline() {
    static int cell = 0;
    static std::unique_ptr<COutlineItem> root = LoadOutline(BenchOutline(100000), &cell);
    return *root;
}

// Three conditions of different kinds: a number, a date against a reference day, and a text search.
std::unique_ptr<CFilter> ThreeConditions(const char* logic) {
    auto filter = std::make_unique<CFilter>();
    filter->SetFilterName(logic);
    filter->SetAttribute("logic", logic);
    const char* conditions[][3] = {
        {"priority", "more than", "2"}, {"due date", "less than", "today"}, {"item", "contains", "report"}};
    for (const auto& [attr, condition, value] : conditions)
        filter->Add(testsupport::MakeCondition(attr, condition, value), /*isProperty=*/false);
    return filter;
}

// Three repetitions, reported by their fastest as well as their mean: the machine is shared.
void Repeated(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

void LoadFile100k(benchmark::State& state) {
    const std::string path = BenchOutline(100000);
    for (auto _ : state) {
        int cell = 0;
        auto root = LoadOutline(path, &cell);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming(); // freeing the tree is not part of loading it
        root.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LoadFile100k)->Apply(Repeated);

void FilterPass100k(benchmark::State& state, const char* logic) {
    COutlineItem& root = LoadedOutline();
    const auto filter = ThreeConditions(logic);
    for (auto _ : state) {
        ClearFilterMarks(root);
        ApplyFilter(root, *filter, FilterContext{});
    }
    std::vector<COutlineItem*> matched;
    CollectMarked(root, matched);
    state.counters["matched"] = static_cast<double>(matched.size());
}
BENCHMARK_CAPTURE(FilterPass100k, and, "and")->Apply(Repeated);
BENCHMARK_CAPTURE(FilterPass100k, or, "or")->Apply(Repeated);

// The same pass with a filter that reads nothing of the items: what walking the outline and marking costs.
void FilterPass100kNoConditions(benchmark::State& state) {
    COutlineItem& root = LoadedOutline();
    CFilter filter;
    filter.SetAttribute("logic", "and");
    filter.Add(std::make_unique<CFilter>(), /*isProperty=*/false);
    for (auto _ : state) {
        ClearFilterMarks(root);
        ApplyFilter(root, filter, FilterContext{});
    }
}
BENCHMARK(FilterPass100kNoConditions)->Apply(Repeated);

// The status bar's count ("Urgent: 12 of 340 items") comes from the pass itself. Beside it: the same walk without
// counting, as the pass was before it counted, and the pass followed by a walk of its own that counts the
// matches, as a count kept apart from the pass would cost.
void MarkWithoutCounting(COutlineItem& root, const CFilter& filter) {
    const CFilterPass pass(filter, FilterContext{});
    WalkPostOrder(root, [&pass](COutlineItem& item) {
        if (item.TestFlag(COutlineItem::kFlagRoot)) return;
        COutlineItem* parent = item.ParentItem();
        const bool parentIsRoot = !parent || parent->TestFlag(COutlineItem::kFlagRoot);
        if (pass.Evaluate(item)) {
            item.SetFlag(COutlineItem::kFlagShown, true);
            if (!parentIsRoot) parent->SetFlag(COutlineItem::kFlagShown, true);
        }
        if (!parentIsRoot && item.TestFlag(COutlineItem::kFlagShown)) parent->SetFlag(COutlineItem::kFlagShown, true);
    });
}

void FilterPass100kWithoutCount(benchmark::State& state) {
    COutlineItem& root = LoadedOutline();
    const auto filter = ThreeConditions("or");
    for (auto _ : state) {
        ClearFilterMarks(root);
        MarkWithoutCounting(root, *filter);
    }
}
BENCHMARK(FilterPass100kWithoutCount)->Apply(Repeated);

void FilterPass100kCounting(benchmark::State& state) {
    COutlineItem& root = LoadedOutline();
    const auto filter = ThreeConditions("or");
    FilterCount count;
    for (auto _ : state) {
        ClearFilterMarks(root);
        count = ApplyFilter(root, *filter, FilterContext{});
        benchmark::DoNotOptimize(count);
    }
    state.counters["matched"] = static_cast<double>(count.matched);
    state.counters["items"] = static_cast<double>(count.items);
}
BENCHMARK(FilterPass100kCounting)->Apply(Repeated);

void FilterPass100kThenCountingWalk(benchmark::State& state) {
    COutlineItem& root = LoadedOutline();
    const auto filter = ThreeConditions("or");
    for (auto _ : state) {
        ClearFilterMarks(root);
        MarkWithoutCounting(root, *filter);
        long long matched = 0;
        long long items = 0;
        WalkPreOrder(root, [&](COutlineItem& item) {
            items += 1;
            matched += item.TestFlag(COutlineItem::kFlagMatched) ? 1 : 0;
        });
        benchmark::DoNotOptimize(matched + items);
    }
}
BENCHMARK(FilterPass100kThenCountingWalk)->Apply(Repeated);

// A configuration with 1,000 document entries and 1,000 listed filters.
CConfiguration& LargeConfiguration() {
    static std::unique_ptr<CConfiguration> configuration = [] {
        auto made = std::make_unique<CConfiguration>();
        for (int i = 0; i < 1000; ++i)
            made->GetDocumentSettings("document " + std::to_string(i) + ".xml");
        for (int i = 0; i < 1000; ++i) {
            auto filter = std::make_unique<CFilter>();
            filter->SetFilterName("filter " + std::to_string(i));
            made->GetRootFilter()->Add(std::move(filter), /*isProperty=*/false);
        }
        made->RebuildFilterList();
        return made;
    }();
    return *configuration;
}

std::vector<std::string> Names(const char* prefix, const char* suffix) {
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back(prefix + std::to_string((i * 617) % 1000) + suffix);
    return names;
}

void GetDocumentSettings1000(benchmark::State& state) {
    CConfiguration& configuration = LargeConfiguration();
    const std::vector<std::string> names = Names("document ", ".xml");
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(configuration.GetDocumentSettings(names[next]));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
BENCHMARK(GetDocumentSettings1000);

void FindListedFilter1000(benchmark::State& state) {
    const CConfiguration& configuration = LargeConfiguration();
    const std::vector<std::string> names = Names("filter ", "");
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(configuration.GetListedFilter(configuration.FindListedFilter(names[next])));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
BENCHMARK(FindListedFilter1000);

} // namespace

BENCHMARK_MAIN();
