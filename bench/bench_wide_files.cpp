// Files that are large in one direction: one item with a million attributes, settings with a million-attribute
// application entry, 200,000 filters and 100,000 columns. Each is loaded next to an ordinary outline of the same
// size, which is what their times should stay near.
#include "data/outlinefile.h"
#include "settings/configuration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kAttributes = 1'000'000;
constexpr int kFilters = 200'000;
constexpr int kColumns = 100'000;

// The scratch folder of this run, removed at exit.
const fs::path& Scratch() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tarvo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        std::atexit([] { fs::remove_all(Scratch()); });
        return fs::path(pattern);
    }();
    return folder;
}

std::string WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string Attributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"v" + std::to_string(i % 100) + "\"";
    return text;
}

const std::string& WideItemText() {
    static const std::string text =
        "<VedovoZovoVudo><item" + Attributes(kAttributes) + "><title>wide</title></item></VedovoZovoVudo>";
    return text;
}

// Settings folders, each holding one of the wide files.
std::string WideAppFolder() {
    static const std::string folder = [] {
        const fs::path dir = Scratch() / "app";
        WriteFile(dir / CConfiguration::kConfigurationFileName,
                  "<Tarvo><app dateformat=\"mmddyyyy\"" + Attributes(kAttributes) + "/></Tarvo>");
        return dir.string();
    }();
    return folder;
}

std::string ManyFiltersFolder() {
    static const std::string folder = [] {
        std::string text = "<filter name=\"Root Filter, do not edit\">";
        for (int i = 0; i < kFilters; ++i) {
            text += "<filter name=\"F" + std::to_string(i) +
                    "\" isListed=\"1\" logic=\"and\"><filter attr=\"priority\" condition=\"more than\" value=\"2\"/>"
                    "</filter>";
        }
        text += "</filter>";
        const fs::path dir = Scratch() / "filters";
        WriteFile(dir / CConfiguration::kFiltersFileName, text);
        return dir.string();
    }();
    return folder;
}

std::string ManyColumnsFolder() {
    static const std::string folder = [] {
        std::string text = "<Tarvo><document><title>a.xml</title>";
        for (int i = 0; i < kColumns; ++i)
            text += "<column type=\"title\" title=\"Title\" viewwidth=\"200\" printwidth=\"100\" order=\"" +
                    std::to_string(i) + "\"/>";
        text += "</document></Tarvo>";
        const fs::path dir = Scratch() / "columns";
        WriteFile(dir / CConfiguration::kConfigurationFileName, text);
        return dir.string();
    }();
    return folder;
}

// An ordinary outline of items with a title, a few attributes and dates, as long as bytes.
std::string OrdinaryOutline(std::size_t bytes, const std::string& name) {
    std::string text = "<VedovoZovoVudo>";
    for (int i = 0; text.size() < bytes; ++i) {
        text += "<item priority=\"3\" progress=\"20\" checked=\"no\" expanded=\"no\"><title>Item " + std::to_string(i) +
                "</title><hhTargetTime>3786825600</hhTargetTime></item>";
    }
    text += "</VedovoZovoVudo>";
    return WriteFile(Scratch() / name, text);
}

std::size_t FileSize(const std::string& folderOrFile, const char* name = nullptr) {
    return static_cast<std::size_t>(fs::file_size(name ? fs::path(folderOrFile) / name : fs::path(folderOrFile)));
}

void Repeated(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

void LoadOutlineFile(benchmark::State& state, const std::string& path) {
    state.counters["MB"] = static_cast<double>(FileSize(path)) / 1e6;
    for (auto _ : state) {
        int cell = 0;
        auto root = LoadOutline(path, &cell);
        benchmark::DoNotOptimize(root.get());
    }
}

void LoadSettings(benchmark::State& state, const std::string& folder, const char* file) {
    state.counters["MB"] = static_cast<double>(FileSize(folder, file)) / 1e6;
    for (auto _ : state) {
        CConfiguration configuration(folder);
        benchmark::DoNotOptimize(&configuration);
    }
}

void WideItem(benchmark::State& state) {
    static const std::string path = WriteFile(Scratch() / "wide.xml", WideItemText());
    LoadOutlineFile(state, path);
}
void OrdinaryLikeWideItem(benchmark::State& state) {
    static const std::string path = OrdinaryOutline(WideItemText().size(), "ordinary-wide.xml");
    LoadOutlineFile(state, path);
}
void WideAppEntry(benchmark::State& state) {
    LoadSettings(state, WideAppFolder(), CConfiguration::kConfigurationFileName);
}
void OrdinaryLikeWideAppEntry(benchmark::State& state) {
    static const std::string path =
        OrdinaryOutline(FileSize(WideAppFolder(), CConfiguration::kConfigurationFileName), "ordinary-app.xml");
    LoadOutlineFile(state, path);
}
void ManyFilters(benchmark::State& state) {
    LoadSettings(state, ManyFiltersFolder(), CConfiguration::kFiltersFileName);
}
void OrdinaryLikeManyFilters(benchmark::State& state) {
    static const std::string path =
        OrdinaryOutline(FileSize(ManyFiltersFolder(), CConfiguration::kFiltersFileName), "ordinary-filters.xml");
    LoadOutlineFile(state, path);
}
void ManyColumns(benchmark::State& state) {
    LoadSettings(state, ManyColumnsFolder(), CConfiguration::kConfigurationFileName);
}
void OrdinaryLikeManyColumns(benchmark::State& state) {
    static const std::string path =
        OrdinaryOutline(FileSize(ManyColumnsFolder(), CConfiguration::kConfigurationFileName), "ordinary-columns.xml");
    LoadOutlineFile(state, path);
}

} // namespace

BENCHMARK(WideItem)->Apply(Repeated);
BENCHMARK(OrdinaryLikeWideItem)->Apply(Repeated);
BENCHMARK(WideAppEntry)->Apply(Repeated);
BENCHMARK(OrdinaryLikeWideAppEntry)->Apply(Repeated);
BENCHMARK(ManyFilters)->Apply(Repeated);
BENCHMARK(OrdinaryLikeManyFilters)->Apply(Repeated);
BENCHMARK(ManyColumns)->Apply(Repeated);
BENCHMARK(OrdinaryLikeManyColumns)->Apply(Repeated);

BENCHMARK_MAIN();
