// tarvo --print-pdf against tarvo --check on the generated outlines: the time of each run and the peak memory of
// the process, so that the printout's growth and its memory beside a plain load can be compared.
#include "benchoutlines.h"
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Outline(long count) {
    return BenchOutline(count);
}

// Runs tarvo with arguments, its output thrown away; the peak resident size in KiB, or -1 on failure.
long RunTarvo(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string exe = TARVO_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void Report(benchmark::State& state, long peak) {
    if (peak < 0) state.SkipWithError("tarvo failed");
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["items"] = static_cast<double>(state.range(0));
}

void BM_PrintPdf(benchmark::State& state) {
    const std::string out = BenchScratchPath("printout.pdf");
    const std::string settings = BenchScratchPath("print-settings");
    std::filesystem::create_directories(settings);
    long peak = 0;
    for (auto _ : state)
        peak = RunTarvo({"--print-pdf", Outline(state.range(0)), out, "--config-dir", settings});
    Report(state, peak);
    std::remove(out.c_str());
}
BENCHMARK(BM_PrintPdf)->Setup(MakeOutlineOfRange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Check(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state)
        peak = RunTarvo({"--check", Outline(state.range(0))});
    Report(state, peak);
}
BENCHMARK(BM_Check)->Setup(MakeOutlineOfRange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
