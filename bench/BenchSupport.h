#pragma once
// Helpers shared by the benchmark files: registration beside a peer, allocation counting, and
// seeded inputs cycled through so that no figure is computed on one constant.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "RatioReporter.h"

// Inputs are cycled through an array of this many (a power of two).
constexpr std::size_t kInputCount = 256;
inline std::size_t NextInput(std::size_t n) {
    return (n + 1) & (kInputCount - 1);
}

// Registers a benchmark timed in wall-clock time (the file-system figures wait on the device).
inline benchmark::internal::Benchmark* Register(const std::string& name,
                                                void (*function)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(name.c_str(), function)->UseRealTime();
}

// Runs body once per iteration and records the heap allocations per iteration as the counter
// "allocs", which the ratio table shows for our figures.
template <typename Body>
void RunCountingAllocations(benchmark::State& state, Body body) {
    const long before = AllocationCount();
    for (auto _ : state) body();
    const long made = AllocationCount() - before;
    state.counters["allocs"] = double(made) / double(state.iterations());
}

// Uniform floats in [lo, hi), seeded so every run sees the same inputs.
inline std::vector<float> UniformFloats(std::size_t count, double lo, double hi, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<float> values(count);
    for (float& v : values) v = float(u(random));
    return values;
}
