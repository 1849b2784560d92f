// tarvo --check against the least the same job needs (pugixml parsing the file and touching every element,
// attribute and text, bench/reference/pugiparsewalk.cpp), both run as whole processes, paired in every iteration:
// the medians of the time and peak-memory ratios are what the loader is judged by.
#include "benchoutlines.h"
#include "processrun.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void CheckAgainstPugixml(benchmark::State& state) {
    const std::string path = BenchOutline(state.range(0));
    std::vector<double> checkTimes, referenceTimes, timeRatios, checkPeaks, referencePeaks, peakRatios;
    bool referenceFirst = true;
    for (auto _ : state) {
        // Taking turns at going first, so that neither always meets the file cache the other left.
        ProcessRun reference;
        ProcessRun check;
        if (referenceFirst) reference = RunProcess({TARVO_PUGI_REFERENCE, path});
        check = RunProcess({TARVO_EXE, "--check", path});
        if (!referenceFirst) reference = RunProcess({TARVO_PUGI_REFERENCE, path});
        referenceFirst = !referenceFirst;
        if (!check.ok || !reference.ok) {
            state.SkipWithError("a process failed");
            return;
        }
        checkTimes.push_back(check.seconds * 1e3);
        referenceTimes.push_back(reference.seconds * 1e3);
        timeRatios.push_back(check.seconds / reference.seconds);
        checkPeaks.push_back(check.peakMiB);
        referencePeaks.push_back(reference.peakMiB);
        peakRatios.push_back(check.peakMiB / reference.peakMiB);
    }
    state.counters["check_ms"] = Median(checkTimes);
    state.counters["pugixml_ms"] = Median(referenceTimes);
    state.counters["time_ratio"] = Median(timeRatios);
    state.counters["check_peak_MiB"] = Median(checkPeaks);
    state.counters["pugixml_peak_MiB"] = Median(referencePeaks);
    state.counters["peak_ratio"] = Median(peakRatios);
}

BENCHMARK(CheckAgainstPugixml)
    ->Setup(MakeOutlineOfRange)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
