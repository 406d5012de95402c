#pragma once

#include "engine/Synthesizer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace synth_bench
{

/** Renders stereo host blocks of `block` samples without MIDI for as long as the benchmark runs;
    returns how many voices were active after, and reports it as "voices". */
inline double renderBlocks (benchmark::State& state, Morvex::Synthesizer& synth, std::size_t block)
{
    std::vector<float> left (block), right (block);
    float* outs[] = { left.data(), right.data() };

    for (auto _ : state)
    {
        synth.processWithMIDI (nullptr, outs, block, nullptr, nullptr);
        benchmark::DoNotOptimize (left[0]);
    }

    const auto voices = (double) synth.getNumActiveVoices();
    state.counters["voices"] = voices;
    return voices;
}

} // namespace synth_bench
