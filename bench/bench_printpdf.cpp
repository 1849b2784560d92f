// tarvo --print-pdf against tarvo --check of the same file, and against the least the same printout costs in
// Qt's PDF output (bench/reference/qpdflines.cpp: the same lines drawn with QPdfWriter). All three run as whole
// processes, paired in every iteration; the medians of the ratios are reported with the time and peak memory.
#include "benchoutlines.h"
#include "processrun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void PrintPdfAgainstCheck(benchmark::State& state) {
    const std::string path = BenchOutline(state.range(0));
    const std::string out = BenchScratchPath("printout.pdf");
    const std::string referenceOut = BenchScratchPath("reference.pdf");
    const std::string settings = BenchScratchPath("print-settings");
    std::filesystem::create_directories(settings);
    std::vector<double> printTimes, checkTimes, referenceTimes, overCheck, overReference, printPeaks, referencePeaks;
    for (auto _ : state) {
        const ProcessRun print = RunProcess({TARVO_EXE, "--print-pdf", path, out, "--config-dir", settings});
        const ProcessRun check = RunProcess({TARVO_EXE, "--check", path});
        const ProcessRun reference = RunProcess({TARVO_QPDF_REFERENCE, path, referenceOut});
        if (!print.ok || !check.ok || !reference.ok) {
            state.SkipWithError("a process failed");
            return;
        }
        printTimes.push_back(print.seconds * 1e3);
        checkTimes.push_back(check.seconds * 1e3);
        referenceTimes.push_back(reference.seconds * 1e3);
        overCheck.push_back(print.seconds / check.seconds);
        overReference.push_back(print.seconds / reference.seconds);
        printPeaks.push_back(print.peakMiB);
        referencePeaks.push_back(reference.peakMiB);
    }
    state.counters["print_ms"] = Median(printTimes);
    state.counters["check_ms"] = Median(checkTimes);
    state.counters["qpdf_ms"] = Median(referenceTimes);
    state.counters["print_over_check"] = Median(overCheck);
    state.counters["print_over_qpdf"] = Median(overReference);
    state.counters["print_peak_MiB"] = Median(printPeaks);
    state.counters["qpdf_peak_MiB"] = Median(referencePeaks);
    std::remove(out.c_str());
    std::remove(referenceOut.c_str());
}

BENCHMARK(PrintPdfAgainstCheck)
    ->Setup(MakeOutlineOfRange)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
