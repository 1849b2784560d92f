// OPML and Markdown out and in on the generated outlines, beside loading and saving Tarvo's own file: exporting a
// format should cost at most 1.5 times SaveFile, importing it at most 1.5 times LoadFile.
#include "benchoutlines.h"
#include "data/outlinefile.h"
#include "data/safefile.h"
#include "interchange/interchange.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string Scratch(const char* extension) {
    return BenchScratchPath(std::string("interchange.") + extension);
}

void WriteText(const std::string& path, const std::string& text) {
    WriteFileAtomically(
        path, [&text](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); });
}

void LoadFile(benchmark::State& state) {
    for (auto _ : state) {
        int cell = 0;
        auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming(); // freeing the tree is not part of loading it
        root.reset();
        state.ResumeTiming();
    }
}

void SaveFile(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    for (auto _ : state)
        root->SaveFile(Scratch("xml"));
}

// The format's text of the whole outline, written to a file as a save writes one.
void Export(benchmark::State& state, const InterchangeFormat& format, const char* extension) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        ExportOutline(*root, format, {"bench", {}}, text);
        WriteText(Scratch(extension), text);
        bytes = text.size();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// Reads back what Export wrote, from the file, as a load reads one.
void Import(benchmark::State& state, const InterchangeFormat& format, const char* extension) {
    int cell = 0;
    {
        auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
        std::string text;
        ExportOutline(*root, format, {"bench", {}}, text);
        WriteText(Scratch(extension), text);
    }
    for (auto _ : state) {
        auto root = ImportOutline(ReadWholeFile(Scratch(extension)), format, &cell);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
}

void OpmlExport(benchmark::State& state) {
    Export(state, *FormatNamed("opml"), "opml");
}
void OpmlImport(benchmark::State& state) {
    Import(state, *FormatNamed("opml"), "opml");
}
void MarkdownExport(benchmark::State& state) {
    Export(state, *FormatNamed("markdown"), "md");
}
void MarkdownImport(benchmark::State& state) {
    Import(state, *FormatNamed("markdown"), "md");
}

// One outline element with that many attributes, of another program (range(1) 0) or of Tarvo's namespace (1).
std::string WideOpml(std::int64_t attributes, bool ours) {
    std::string text = "<?xml version=\"1.0\"?><opml version=\"2.0\" xmlns:t=\"urn:x-tarvo:opml:1\"><head/><body>"
                       "<outline text=\"wide\"";
    for (std::int64_t i = 0; i < attributes; ++i)
        text += (ours ? " t:a" : " a") + std::to_string(i) + "=\"v\"";
    return text + "/></body></opml>";
}

// Importing one very wide element costs what loading an item of as many attributes does: linear in their number.
void OpmlWideImport(benchmark::State& state) {
    const std::string text = WideOpml(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        int cell = 0;
        auto root = ImportOutline(text, *FormatNamed("opml"), &cell);
        benchmark::DoNotOptimize(root.get());
    }
}

// The same number of attributes on one item of Tarvo's own file.
void LoadWideFile(benchmark::State& state) {
    std::string text = "<?xml version=\"1.0\"?><VedovoZovoVudo><item";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += " a" + std::to_string(i) + "=\"v\"";
    WriteText(Scratch("wide.xml"), text + "><title>wide</title></item></VedovoZovoVudo>");
    for (auto _ : state) {
        int cell = 0;
        auto root = LoadOutline(Scratch("wide.xml"), &cell);
        benchmark::DoNotOptimize(root.get());
    }
}

void WideSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Three repetitions, reported by their fastest, since the machines these run on are shared.
void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10000)->Arg(100000);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark->ComputeStatistics(
        "min", [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); });
}

BENCHMARK(LoadFile)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(SaveFile)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(OpmlExport)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(OpmlImport)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(MarkdownExport)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(MarkdownImport)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(LoadWideFile)->Arg(10000)->Arg(100000)->Apply(WideSizes);
BENCHMARK(OpmlWideImport)->Args({10000, 0})->Args({100000, 0})->Args({10000, 1})->Args({100000, 1})->Apply(WideSizes);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (const char* extension : {"xml", "opml", "md", "wide.xml"})
        std::filesystem::remove(Scratch(extension));
    return 0;
}
