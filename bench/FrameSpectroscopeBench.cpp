// The frame's spectroscope per block: a 1024-bin spectrum taken on the generator's side, and
// the message thread's rebuild of the curve from the held, decaying peaks.

#include "frame/displays/Spectroscope.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

using namespace brackvane::plugins;

// Never negative, and falling with the bin number. For 1024 bins the ceiling is 1024 at bin 0 and
// half of that at bin 100; phase shifts the ripples.
std::vector<float> makeSpectrum (int numBins, float phase)
{
    std::vector<float> spectrum ((size_t) numBins);
    for (int i = 0; i < numBins; ++i)
        spectrum[(size_t) i] = (float) numBins * 0.5f * (1.0f + std::sin ((float) i * 0.05f + phase)) / (1.0f + (float) i * 0.01f);
    return spectrum;
}

void BM_FrameSpectroscopeReceive (benchmark::State& state)
{
    BufferGenerator generator;
    Spectroscope scope (generator);
    // Two different spectra, published in turn, so successive frames differ.
    const auto a = makeSpectrum (1024, 0.0f), b = makeSpectrum (1024, 1.0f);
    bool flip = false;

    // Only publishing is timed; the curve is not rebuilt here.
    for (auto _ : state)
        generator.publish ((flip = ! flip) ? a.data() : b.data(), 1024, 48000.0);

    state.SetItemsProcessed (state.iterations() * 1024);
}
BENCHMARK (BM_FrameSpectroscopeReceive);

void BM_FrameSpectroscopeRebuild (benchmark::State& state)
{
    BufferGenerator generator;
    Spectroscope scope (generator);
    scope.setBounds (0, 0, 800, 300);
    juce::uint32 time = 1000;
    // A hand-driven clock replaces real time, so the decay between rebuilds doesn't depend on how
    // fast the machine runs the loop.
    scope.setClock ([&time] { return time; });
    const auto a = makeSpectrum (1024, 0.0f), b = makeSpectrum (1024, 1.0f);
    bool flip = false;

    for (auto _ : state)
    {
        // Advanced before publishing, so each rebuild sees a clock 20 further on: 1020, 1040 and
        // so on.
        time += 20;
        generator.publish ((flip = ! flip) ? a.data() : b.data(), 1024, 48000.0);
        benchmark::DoNotOptimize (scope.rebuildPaths());
    }
}
BENCHMARK (BM_FrameSpectroscopeRebuild);

} // namespace
