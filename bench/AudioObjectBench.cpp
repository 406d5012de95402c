#include "engine/AudioObject.h"
#include "engine/RampValue.h"
#include "engine/StereoAudioObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

/** A gain whose target ramps once per call and is interpolated linearly across the samples. */
class RampGain : public Morvex::AudioObject
{
public:
    RampGain()
    {
        setNumParameters (1, 1.0f);
        gain.step = 0.001f;
    }

    void setParameter (int index, float value) override
    {
        AudioObject::setParameter (index, value);
        gain.setTarget (value);
    }

    void processChannel (const float* in, float* out, std::size_t count) override
    {
        const float start = gain.current;
        const float end = gain.next();
        const float delta = (end - start) / (float) count;

        for (std::size_t i = 0; i < count; ++i)
            out[i] = in[i] * (start + delta * (float) i);
    }

private:
    Morvex::RampValue gain;
};

struct Buffers
{
    explicit Buffers (std::size_t numSamples) : left (numSamples, 0.5f), right (numSamples, -0.5f) {}

    float* const* channels() { return pointers; }

    std::vector<float> left, right;
    float* pointers[2] { left.data(), right.data() };
};

/** Alternating gain targets keep the ramp moving. */
void toggleTarget (Morvex::AudioObject& node, std::int64_t iteration)
{
    node.setParameter (0, (iteration & 64) != 0 ? 0.25f : 1.0f);
}

void BM_DefaultNodeBlock256 (benchmark::State& state)
{
    Morvex::AudioObject node;
    Buffers buffers (256);

    for (auto _ : state)
    {
        node.process (buffers.channels(), buffers.channels(), 256);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 256);
}

void BM_RampGainBlock256 (benchmark::State& state)
{
    RampGain node;
    Buffers buffers (256);
    std::int64_t i = 0;

    for (auto _ : state)
    {
        toggleTarget (node, i++);
        node.process (buffers.channels(), buffers.channels(), 256);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 256);
}

void BM_RampGainBlock256In16SampleSteps (benchmark::State& state)
{
    RampGain node;
    Buffers buffers (256);
    std::int64_t i = 0;

    for (auto _ : state)
    {
        toggleTarget (node, i++);

        for (std::size_t offset = 0; offset < 256; offset += 16)
        {
            float* step[] { buffers.left.data() + offset };
            node.process16 (step, step);
        }

        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 256);
}

void BM_StereoRampGainBlock256 (benchmark::State& state)
{
    Morvex::StereoAudioObject node (new RampGain, new RampGain);
    Buffers buffers (256);
    std::int64_t i = 0;

    for (auto _ : state)
    {
        toggleTarget (node, i++);
        node.process (buffers.channels(), buffers.channels(), 256);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 256 * 2);
}

void BM_StereoRampGainBlock256In16SampleSteps (benchmark::State& state)
{
    Morvex::StereoAudioObject node (new RampGain, new RampGain);
    Buffers buffers (256);
    std::int64_t i = 0;

    for (auto _ : state)
    {
        toggleTarget (node, i++);

        for (std::size_t offset = 0; offset < 256; offset += 16)
        {
            float* step[] { buffers.left.data() + offset, buffers.right.data() + offset };
            node.process16 (step, step);
        }

        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * 256 * 2);
}

} // namespace

BENCHMARK (BM_DefaultNodeBlock256);
BENCHMARK (BM_RampGainBlock256);
BENCHMARK (BM_RampGainBlock256In16SampleSteps);
BENCHMARK (BM_StereoRampGainBlock256);
BENCHMARK (BM_StereoRampGainBlock256In16SampleSteps);
