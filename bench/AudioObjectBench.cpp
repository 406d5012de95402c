/*
 * Measures what an audio node costs per sample when a block is rendered whole or in 16-sample
 * steps. makeNode builds the node, and renderBlocks sizes its buffers from the node's channel
 * count, sets a gain target and processes the same memory in place. Each registration at the end
 * pairs a node kind with a step size, so the figures show the price of the smaller steps.
 */
#include "engine/AudioObject.h"
#include "engine/RampValue.h"
#include "engine/StereoAudioObject.h"

#include <benchmark/benchmark.h>

#include <memory>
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
        // The base class gets the value too; the gain itself moves only in processChannel.
        AudioObject::setParameter (index, value);
        gain.setTarget (value);
    }

    void processChannel (const float* in, float* out, std::size_t count) override
    {
        // Read before next(), which advances the ramp; the other way round start would equal end
        // and the gain would jump between calls.
        const float start = gain.current;
        const float end = gain.next();
        const float delta = (end - start) / (float) count;

        for (std::size_t i = 0; i < count; ++i)
            out[i] = in[i] * (start + delta * (float) i);
    }

private:
    Morvex::RampValue gain;
};

enum class Node { plain, rampGain, stereoRampGain };

std::unique_ptr<Morvex::AudioObject> makeNode (Node kind)
{
    switch (kind)
    {
        case Node::rampGain: return std::make_unique<RampGain>();
        case Node::stereoRampGain: return std::make_unique<Morvex::StereoAudioObject> (new RampGain, new RampGain);
        case Node::plain: break;
    }

    // The switch has no default label, so a compiler can warn when a new Node value is not
    // handled.
    return std::make_unique<Morvex::AudioObject>();
}

/** Renders 256-sample blocks in place, whole (step 256, `process`) or in 16-sample steps
    (`process16`, as voices do). The gain target flips every 64 blocks so the ramp keeps moving. */
void renderBlocks (benchmark::State& state, Node kind, std::size_t step)
{
    constexpr std::size_t blockSize = 256;
    const auto node = makeNode (kind);
    const auto numChannels = (std::size_t) node->getNumChannels();
    std::vector<std::vector<float>> channels (numChannels, std::vector<float> (blockSize, 0.5f));
    std::vector<float*> pointers (numChannels);
    std::int64_t block = 0;

    for (auto _ : state)
    {
        // Blocks 0 to 63 aim at 1.0, 64 to 127 at 0.25, 128 to 191 at 1.0 again.
        if (kind != Node::plain)
            node->setParameter (0, (block++ & 64) != 0 ? 0.25f : 1.0f);

        // The step must divide 256, or the last one would run past the buffers.
        for (std::size_t offset = 0; offset < blockSize; offset += step)
        {
            for (std::size_t c = 0; c < numChannels; ++c)
                pointers[c] = channels[c].data() + offset;

            if (step == 16)
                node->process16 (pointers.data(), pointers.data());
            else
                node->process (pointers.data(), pointers.data(), step);
        }

        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * (std::int64_t) (blockSize * numChannels));
}

} // namespace

BENCHMARK_CAPTURE (renderBlocks, DefaultNodeBlock256, Node::plain, 256);
BENCHMARK_CAPTURE (renderBlocks, RampGainBlock256, Node::rampGain, 256);
BENCHMARK_CAPTURE (renderBlocks, RampGainBlock256In16SampleSteps, Node::rampGain, 16);
BENCHMARK_CAPTURE (renderBlocks, StereoRampGainBlock256, Node::stereoRampGain, 256);
BENCHMARK_CAPTURE (renderBlocks, StereoRampGainBlock256In16SampleSteps, Node::stereoRampGain, 16);
