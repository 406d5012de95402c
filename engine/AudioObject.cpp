/*
 * Supplies the defaults an engine node inherits: block timing values, integer parameter reads,
 * MIDI decoding and sample processing. Processing descends through virtual calls from pullProcess
 * to process, processChannel and processSample, so a node overriding one level is still reached
 * through the levels above it.
 */
#include "engine/AudioObject.h"

#include <cmath>

namespace Morvex
{

// Both arguments are used as divisors, so neither may be zero. For example, 48000 Hz with 16
// samples gives 3000 blocks per second.
float AudioObject::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    samplePeriod = 1.0f / sampleRate;
    inverseBlockSize = 1.0f / (float) blockSize;
    blockDuration = (float) blockSize * samplePeriod;
    blocksPerSecond = inverseBlockSize * sampleRate;
    return blockDuration;
}

std::int32_t AudioObject::getParameterInt (int index) const
{
    // Widened to double because float cannot hold 2147483647 exactly, which the range test below
    // needs.
    const double rounded = std::round ((double) getParameter (index)); // halves away from zero

    // Written so that NaN fails the test too.
    if (! (rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return 0;

    return (std::int32_t) rounded;
}

void AudioObject::handleMIDI (std::int64_t time, std::uint8_t* data)
{
    const int status = data[0];

    if (status < 0x80 || status >= 0xF0)
        return;

    const int channel = status & 0x0F;

    switch (status & 0xF0)
    {
        case 0x90:
            if (data[2] > 0)
            {
                // The fine pitch byte is centred on 64, so 114 gives an offset of 1 semitone.
                noteOn (time, channel, data[1], (float) (data[3] - 64) * 0.02f, (float) data[2] * velocityScale, -1, -1);
                break;
            }

            data[2] = 64; // a note-on with velocity 0 is a note-off with the neutral release velocity
            [[fallthrough]];

        case 0x80:
            noteOff (time, channel, data[1], (float) data[2] * velocityScale, -1);
            break;

        case 0xA0: polyPressure (time, channel, data[1], data[2]); break;
        case 0xB0: controlChange (time, channel, data[1], data[2]); break;
        case 0xD0: channelPressure (time, channel, data[1]); break;
        // The second data byte holds the high 7 bits: bytes 0 and 64 give 8192.
        case 0xE0: pitchBend (time, channel, data[2] * 128 + data[1]); break;
        default: break; // 0xC0, program change, is not used by the engine
    }
}

void AudioObject::pullProcess (const float* const* inputs, float* const* outputs, std::size_t count)
{
    if (input == nullptr)
    {
        process (inputs, outputs, count);
        return;
    }

    // The upstream result lands in outputs, so this node then reads and writes the same memory.
    input->pullProcess (inputs, outputs, count);
    process (outputs, outputs, count);
}

void AudioObject::processChannel (const float* inputSamples, float* outputSamples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        outputSamples[i] = processSample (inputSamples[i]);
}

void AudioObject::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    for (std::int64_t channel = 0; channel < numChannels; ++channel)
        processChannel (inputs[channel], outputs[channel], count);
}

void AudioObject::setNumParameters (std::int32_t count, float value)
{
    // Clamped before the cast, since a negative count would become a huge unsigned target.
    const auto target = (std::uint64_t) juce::jmax (0, count);
    parameters.reserve (target, value);

    while (parameters.size() < target)
        parameters.add (value);
}

} // namespace Morvex
