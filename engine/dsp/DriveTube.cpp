/*
 * Runs a block through a high-pass, a biased clipper and a low-pass, with the output block as the
 * working buffer from the first filter on. Notes go to both filters, and setParameter prepares the
 * bias correction that the clipping loop subtracts.
 */
#include "engine/dsp/DriveTube.h"

#include <algorithm>
#include <cmath>

DriveTube::DriveTube()
{
    setNumParameters (3);
    setParameter (1, toValue (1, 0.5f));
    inputFilter.setParameter (1, 1.0f);
    inputFilter.setParameter (0, 0.001f);
    outputFilter.setParameter (1, 0.0f);
    outputFilter.setParameter (0, 0.5f);
}

float DriveTube::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    inputFilter.prepare (newSampleRate, newBlockSize);
    outputFilter.prepare (newSampleRate, newBlockSize);
    // Dividing by the rate keeps the corners fixed in Hz; at 44.1 kHz this gives the constructor's
    // 0.001 and 0.5.
    inputFilter.setParameter (0, 44.1f / newSampleRate);
    outputFilter.setParameter (0, 22050.0f / newSampleRate);
    return duration;
}

float DriveTube::toValue (int index, float x) const
{
    const float c = std::clamp (x, 0.0f, 1.0f);
    return index == 0 ? 1.0f + 255.0f * c * c : c;
}

void DriveTube::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    // This is the clipper's output for zero input, valid for a bias within -2..2: 0.5 gives 0.5 -
    // 0.0625 = 0.4375.
    if (index == 1)
        biasTerm = value - std::abs (value) * value * 0.25f;
}

void DriveTube::noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                        std::int32_t legato, std::int32_t voiceNumber)
{
    inputFilter.noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
    outputFilter.noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
}

void DriveTube::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;
    inputFilter.processChannel (input, output, count);
    const float gain = parameters[0], bias = parameters[1], offset = biasTerm;
    for (std::size_t i = 0; i < count; ++i)
    {
        const float u = gain * output[i] + bias;
        // At |u| = 2 the curve reaches 1 with zero slope, so it meets the limit without a corner.
        // Gain 4, input 0.25 and bias 0.5 give u = 1.5, s = 0.9375 and an output of 0.5.
        const float s = u < -2.0f ? -1.0f : (u > 2.0f ? 1.0f : u - std::abs (u) * u * 0.25f);
        output[i] = s - offset;
    }
    outputFilter.processChannel (output, output, count);
    parameters[2] = output[count - 1];
}
