/*
 * Sends a stereo signal through a convolution, a high-pass, a low-pass and a gain, then mixes the
 * result with the dry input. The output blocks double as working buffers between the stages, with
 * two scratch channels for the step between the filters and two for a copy of the dry signal.
 * prepare has to run before process, which otherwise returns without touching the outputs, and
 * blocks longer than the scratch buffer are handled in parts.
 */
#include "engine/dsp/StereoConvolutionFilter.h"

#include "engine/dsp/EffectMath.h"

#include <algorithm>
#include <cstring>

namespace Morvex
{

namespace
{

constexpr float highPassType = 5.0f, lowPassType = 3.0f, passType = 9.0f; // a biquad passes other types through
constexpr float gainScale = 1.4f;

/** Sets a filter stage's type when it differs (a type change makes the stage jump to its targets). */
void setStageType (StereoBiQuadFilter& stage, float type)
{
    if (stage.getParameter (4) != type)
        stage.setParameter (4, type);
}

} // namespace

StereoConvolutionFilter::StereoConvolutionFilter()
{
    setNumParameters (4);
    numInputs = 2;
    setNumChannels (2);

    setParameterNormalised (0, 1.0f);
    // Cancels the scale applied in setParameterNormalised, so the gain stage starts at 1.4 * (1 /
    // 1.4) = 1. The filters start at their open ends, 0 and 0.5.
    setParameterNormalised (1, 1.0f / gainScale);
    setParameterNormalised (2, 0.0f);
    setParameterNormalised (3, 0.5f);
}

StereoConvolutionFilter::~StereoConvolutionFilter() = default;

void StereoConvolutionFilter::reset()
{
    convolution.reset();
    highPass.reset();
    lowPass.reset();
    for (int c = 0; c < scratch.getNumChannels(); ++c)
        std::fill_n (scratch.getChannel (c), scratch.getNumSamples(), 0.0f);
}

void StereoConvolutionFilter::setNumChannels (std::int64_t count)
{
    // The convolution has to follow the base's channel count, so both are set together.
    AudioObject::setNumChannels (count);
    convolution.setNumChannels (count);
}

float StereoConvolutionFilter::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    convolution.prepare (newSampleRate, newBlockSize);

    // At least one sample, since process takes a scratch length of 0 to mean not prepared.
    const auto length = (std::int32_t) std::max<std::uint64_t> (newBlockSize, 1);
    // The buffer only grows: preparing for 512 and then for 128 leaves it at 512.
    if (scratch.getNumChannels() < 4 || scratch.getNumSamples() < length)
        scratch.setSize (4, std::max (length, scratch.getNumSamples()));

    highPass.prepare (newSampleRate, newBlockSize);
    lowPass.prepare (newSampleRate, newBlockSize);
    dryWet.prepare (newSampleRate, newBlockSize);
    return duration;
}

void StereoConvolutionFilter::setParameterNormalised (int index, float x)
{
    if (index < 0 || index >= getNumParameters())
        return;
    AudioObject::setParameter (index, toValue (index, x));

    // The stages get 0 in place of a non-finite x.
    const float finite = std::isfinite (x) ? x : 0.0f;
    switch (index)
    {
        case 0: dryWet.setParameterNormalised (0, finite); break;
        // Control 0.5 reaches the gain stage as 0.7, and 1 as 1.4.
        case 1: gain.setParameterNormalised (0, gainScale * finite); break;
        // At its open end a stage passes the signal through: the filters' own slopes would leave
        // their mark on every response.
        case 2:
            setStageType (highPass, finite <= 0.0f ? passType : highPassType);
            highPass.setParameterNormalised (0, finite);
            break;
        case 3:
            setStageType (lowPass, finite >= 0.5f ? passType : lowPassType);
            lowPass.setParameterNormalised (0, finite);
            break;
        default: break;
    }
}

void StereoConvolutionFilter::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    const juce::ScopedNoDenormals noDenormals; // denormal inputs cost nothing
    const auto part = (std::size_t) scratch.getNumSamples();
    if (part == 0)
        return; // not prepared

    // With 512 scratch samples a block of 1100 runs as 512, 512 and 76; the stages carry their
    // state from part to part.
    for (std::size_t start = 0; start < count; start += part)
    {
        const std::size_t n = std::min (part, count - start);
        const float* in[] { inputs[0] + start, inputs[1] + start };
        float* out[] { outputs[0] + start, outputs[1] + start };

        // Processing in place would lose the dry signal: keep a copy for the dry/wet stage.
        const float* dry[] { in[0], in[1] };
        // One shared channel is enough to copy both, which keeps the dry pair together in scratch
        // channels 2 and 3.
        if (in[0] == out[0] || in[1] == out[1])
        {
            for (int c = 0; c < 2; ++c)
            {
                std::memcpy (scratch.getChannel (2 + c), in[c], n * sizeof (float));
                dry[c] = scratch.getChannel (2 + c);
            }
        }

        float* between[] { scratch.getChannel (0), scratch.getChannel (1) };
        convolution.process (in, out, n);
        // The filters go from out to scratch and back, so the wet signal is in out again for the
        // gain and the mix.
        highPass.process (out, between, n);
        lowPass.process (between, out, n);
        gain.process (out, out, n);
        dryWet.process (dry, out, n);
    }
}

void StereoConvolutionFilter::loadUnitImpulse()
{
    convolution.loadUnitImpulse();
}

juce::Result StereoConvolutionFilter::loadImpulseResponseData (const void* data, std::size_t size)
{
    // Null data selects the unit impulse and counts as success, not as a failed load.
    if (data == nullptr)
    {
        loadUnitImpulse();
        return juce::Result::ok();
    }
    // The stream is told not to copy, so the caller's memory must stay valid for as long as it is
    // read.
    return convolution.loadImpulseResponseStream (std::make_unique<juce::MemoryInputStream> (data, size, false),
                                                  "data in memory");
}

juce::Result StereoConvolutionFilter::loadImpulseResponseFile (const juce::String& path)
{
    return convolution.loadImpulseResponseFile (path);
}

} // namespace Morvex
