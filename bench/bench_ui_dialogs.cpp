// Opening the Filters dialog on a large filter tree and the Preferences sheet: the dialogs' own set-up and first
// paint, beside the cost of building the filter rows alone.
#include "filters/filter.h"
#include "dialogs/filterlistctrl.h"
#include "dialogs/filtersdlg.h"
#include "settings/configuration.h"
#include "dialogs/preferences.h"
#include "dialogs/treepropsheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <memory>
#include <string>

namespace {

// count listed filters under the root, each with two conditions.
void AddFilters(CFilter& root, int count) {
    for (int i = 0; i < count; ++i) {
        auto filter = std::make_unique<CFilter>();
        filter->SetFilterName("Filter " + std::to_string(i));
        filter->SetListed(true);
        filter->SetAttribute("logic", "and");
        for (const char* attr : {"priority", "item"}) {
            auto condition = std::make_unique<CFilter>();
            condition->SetFilterName(attr);
            condition->SetAttribute("logic", "-");
            condition->SetAttribute("attr", attr);
            condition->SetAttribute("condition", "equals");
            condition->SetAttribute("value", "1");
            filter->Add(std::move(condition), /*isProperty=*/false);
        }
        root.Add(std::move(filter), /*isProperty=*/false);
    }
}

CConfiguration& ConfigurationWithFilters(int count) {
    static std::unique_ptr<CConfiguration> configuration;
    static int made = -1;
    if (made != count) {
        configuration = std::make_unique<CConfiguration>();
        AddFilters(*configuration->GetRootFilter(), count);
        configuration->RebuildFilterList();
        made = count;
    }
    return *configuration;
}

// The rows alone: the list control filled from the tree, nothing shown.
void BM_FilterRows(benchmark::State& state) {
    CConfiguration& configuration = ConfigurationWithFilters(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CFilterListCtrl list(*configuration.GetRootFilter());
        list.InitFilterList();
        benchmark::DoNotOptimize(list.CountNodes());
    }
}
BENCHMARK(BM_FilterRows)->Arg(1000)->Unit(benchmark::kMillisecond);

// The whole opening: the dialog with its list and buttons, laid out and painted once.
void BM_FiltersDialogOpen(benchmark::State& state) {
    CConfiguration& configuration = ConfigurationWithFilters(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CFiltersDlg dialog(configuration);
        dialog.ensurePolished();
        benchmark::DoNotOptimize(dialog.grab());
    }
}
BENCHMARK(BM_FiltersDialogOpen)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PreferencesOpen(benchmark::State& state) {
    CConfiguration configuration;
    for (auto _ : state) {
        const auto sheet = MakePreferencesSheet(configuration, "plans.xml", nullptr, PreferencesPage::kShowColumns);
        sheet->ensurePolished();
        benchmark::DoNotOptimize(sheet->grab());
    }
}
BENCHMARK(BM_PreferencesOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
