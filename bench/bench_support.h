#pragma once

// What every benchmark file of quadra-bench shares: the size of the input sets, the loop over
// them, keeping a written buffer alive, and registering a benchmark on one set.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace bench_support {

// A power of two, so the input index wraps with a mask; a few thousand inputs defeat the
// branch predictor's memory of individual values while staying in the L1/L2 caches.
constexpr std::size_t kInputCount = 4096;
constexpr std::size_t kMask = kInputCount - 1;

// The benchmark loop: step(i) once per iteration, i walking the inputs round.
template <class Step> inline void ForEachInput(benchmark::State &state, Step step) {
    std::size_t i = 0;
    for (auto _ : state) {
        step(i);
        i = (i + 1) & kMask;
    }
}

// Escapes the written buffer so the compiler must produce every byte of it.
inline void KeepBuffer(char *buf) {
    benchmark::DoNotOptimize(buf);
    benchmark::ClobberMemory();
}

template <class Input>
inline void Register(const char *name, const char *set,
                     void (*fn)(benchmark::State &, const Input &), const Input &input) {
    const std::string full = std::string(name) + "/" + set;
    benchmark::RegisterBenchmark(full.c_str(),
                                 [fn, &input](benchmark::State &state) { fn(state, input); });
}

} // namespace bench_support
