// The frame's dynamics gain model per 512-sample block: the live curve advanced and applied to
// every sample while a parameter change ramps and once it has settled, and the static curve read
// for a display.

#include "frame/processor/DynamicsGainModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

using namespace brackvane::plugins;

DynamicsParameters settings (float thresholdDb)
{
    DynamicsParameters p;
    p.enabled = true;
    p.threshold = thresholdDb;
    p.ratio = 4.0f;
    p.knee = 6.0f;
    p.attack = 5.0f;
    p.release = 80.0f;
    p.lookAhead = 2.0f;
    return p;
}

std::vector<float> makeBlock()
{
    std::vector<float> block (512);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 0.5f * (float) std::sin ((double) i * 0.05) + 0.01f;
    return block;
}

/** What a plug-in's block loop does with the model: advance the live curve, apply its gain. */
void applyLiveCurve (DynamicsGainModel& model, std::vector<float>& block)
{
    for (auto& sample : block)
    {
        model.updateLiveCurve();
        sample *= model.getLiveGain (std::abs (sample));
        sample += 0.01f;
    }
}

void BM_FrameDynamicsLiveCurveBlock (benchmark::State& state)
{
    DynamicsGainModel model (-1.0f, 0.05);
    model.setSampleRate (48000.0);
    model.prepare();

    auto block = makeBlock();

    bool flip = false;

    for (auto _ : state)
    {
        // A new threshold every block keeps the ramps moving, the costly case.
        model.setParameters (settings ((flip = ! flip) ? -20.0f : -24.0f));

        applyLiveCurve (model, block);

        benchmark::DoNotOptimize (block.data());
    }

    state.SetItemsProcessed (state.iterations() * (int64_t) block.size());
}
BENCHMARK (BM_FrameDynamicsLiveCurveBlock);

void BM_FrameDynamicsSettledBlock (benchmark::State& state)
{
    DynamicsGainModel model (-1.0f, 0.05);
    model.setSampleRate (48000.0);
    model.prepare();
    model.setParameters (settings (-20.0f));

    auto block = makeBlock();

    for (auto _ : state)
    {
        applyLiveCurve (model, block);

        benchmark::DoNotOptimize (block.data());
    }

    state.SetItemsProcessed (state.iterations() * (int64_t) block.size());
}
BENCHMARK (BM_FrameDynamicsSettledBlock);

void BM_FrameDynamicsCurveForDisplay (benchmark::State& state)
{
    DynamicsGainModel model (-1.0f, 0.05);
    model.setSampleRate (48000.0);
    model.prepare();
    model.setParameters (settings (-20.0f));

    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < 512; ++i)
            sum += model.getCurveLevel ((float) i / 511.0f);
        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (BM_FrameDynamicsCurveForDisplay);

} // namespace
