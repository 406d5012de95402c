#pragma once

#include "engine/AudioObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace dsp_bench
{

constexpr float sampleRate = 48000.0f;
constexpr std::size_t step = 16; // voices run their blocks in 16-sample steps

/** A bounded test signal (a slow saw plus a little noise-like wobble). */
inline std::vector<float> testInput (std::size_t n)
{
    std::vector<float> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = 0.5f * (float) ((i * 37) % 101) / 101.0f - 0.25f + 0.1f * (float) ((i * 13) % 7) / 7.0f;
    return x;
}

/** Runs `block` in 16-sample steps over a repeating input, calling `beforeStep` (step number)
    first each time; reports seconds per sample as "per_sample" (shown in ns) and samples per
    second. */
template <typename BeforeStep>
void runSteps (benchmark::State& state, Morvex::AudioObject& block, bool withInput, BeforeStep&& beforeStep)
{
    const auto input = testInput (1024);
    std::vector<float> output (1024);
    std::size_t offset = 0;
    int stepNumber = 0;
    for (auto _ : state)
    {
        beforeStep (stepNumber++);
        block.processChannel (withInput ? input.data() + offset : nullptr, output.data() + offset, step);
        benchmark::DoNotOptimize (output[offset]);
        offset = (offset + step) & 1023;
    }
    state.SetItemsProcessed ((std::int64_t) state.iterations() * (std::int64_t) step);
    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * (double) step,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

inline void runSteps (benchmark::State& state, Morvex::AudioObject& block, bool withInput = true)
{
    runSteps (state, block, withInput, [] (int) {});
}

/** Runs a control-rate block (one value per 16-sample step) and reports the cost per step. */
inline void runControlSteps (benchmark::State& state, Morvex::AudioObject& block)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (block.processSample (0.0f));
    state.SetItemsProcessed ((std::int64_t) state.iterations() * (std::int64_t) step);
    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * (double) step,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace dsp_bench
