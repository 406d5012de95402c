/*
 * Holds the input buffers that sounds are mixed into and adds the first two channels to the output
 * while metering them. Every change of channel count or block size goes through allocateBuffers,
 * which resizes and zeroes buffers and meters together, so audio and meter readings held before
 * are lost. process itself runs no effects; they are only prepared and reset here.
 */
#include "engine/Bus.h"

#include "engine/MeteredMix.h"
#include "engine/Synthesizer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Morvex
{

Bus::Bus (Synthesizer* synthesizerToUse) : synthesizer (synthesizerToUse)
{
    numInputs = 4;
    numChannels = 2;
    allocateBuffers();
}

Bus::~Bus() = default;

void Bus::reset()
{
    for (auto* effect : effects)
        effect->reset();
}

void Bus::setNumInputs (std::int64_t count)
{
    // The lower limit of 2 keeps channels 0 and 1 and their meters valid for process.
    AudioObject::setNumInputs (std::clamp<std::int64_t> (count, 2, maxInputs));
    allocateBuffers();
}

float Bus::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    allocateBuffers();

    for (auto* effect : effects)
        effect->prepare (newSampleRate, newBlockSize);

    return duration;
}

void Bus::allocateBuffers()
{
    input.setSize ((std::int32_t) numInputs, (std::int32_t) blockSize);
    work.setSize ((std::int32_t) numInputs, (std::int32_t) blockSize);
    clearBuffers();

    // clearBuffers covers only the input set, so the work buffer is zeroed separately.
    for (std::int32_t c = 0; c < work.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear (work.getChannel (c), (std::size_t) work.getNumSamples());

    meters.assign ((std::size_t) std::max<std::int64_t> (numInputs, 0), 0.0f);
    resetMeters();
}

void Bus::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    for (int c = 0; c < 2; ++c)
    {
        addWithMeter (inputs[c], outputs[c], count, meters[(std::size_t) c]);
        // The peak is held across calls and falls back only in resetMeters.
        peak = std::max (peak, meters[(std::size_t) c]);
    }
}

void Bus::reportParameter (int index, float value)
{
    if (synthesizer != nullptr)
        synthesizer->notifyParameterChanged (0, toGlobalParameterId (index), value);
}

void Bus::clearBuffers()
{
    for (std::int32_t c = 0; c < input.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear (input.getChannel (c), (std::size_t) input.getNumSamples());
}

void Bus::resetMeters()
{
    std::fill (meters.begin(), meters.end(), 0.0f);
    peak = 0.0f;
}

void Bus::getChannelPointers (std::size_t offset, float** pointers)
{
    // The caller's array needs room for numInputs entries, and offset must stay within the block.
    for (std::int64_t c = 0; c < numInputs; ++c)
        pointers[c] = input.getChannel ((std::int32_t) c) + offset;
}

float toMeterPosition (float level) noexcept
{
    // Written as a negated comparison so that NaN gives 0 as well.
    if (! (level > 0.001f))
        return 0.0f;

    // Level 1 gives 1 and level 0.1 gives ln 100 / ln 1000, about 0.67; levels above 1 go past 1,
    // as there is no upper limit here.
    return std::log (1000.0f * level) / std::log (1000.0f);
}

} // namespace Morvex
