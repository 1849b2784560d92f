#pragma once
// Files for benchmarks: generated outlines and scratch paths, all in a private folder made for this run (mkdtemp)
// and removed when the program ends, so that runs side by side never share or clobber a fixed name.
// Setting TARVO_BENCH_OUTLINES to a folder keeps the generated outlines there between runs (they take seconds
// to make at a million items); scratch files stay private either way.
#include <cstdint>
#include <string>
#include <string_view>

// The path of an outline of `items` items made by gen_outline.py with seed 1, generated on first use.
[[nodiscard]] std::string BenchOutline(std::int64_t items);

// A path named `name` inside this run's private scratch folder.
[[nodiscard]] std::string BenchScratchPath(std::string_view name);

namespace benchmark {
class State;
}

// A benchmark's Setup that makes the outline of range(0) items before the timing starts.
void MakeOutlineOfRange(const benchmark::State& state);
