/*
 * Lowers the update rate and the number of levels of one channel, with its running state held in
 * the parameter array. setParameter keeps the reciprocal that the quantiser multiplies by, while
 * processChannel carries phase and held sample from one block to the next.
 */
#include "engine/dsp/Decimator.h"

#include <algorithm>
#include <cmath>

Decimator::Decimator()
{
    sampleRate = 44100.0f;
    blockSize = 16;
    samplePeriod = 1.0f / 44100.0f;
    inverseBlockSize = 1.0f / 16.0f;
    blockDuration = 16.0f / 44100.0f;
    blocksPerSecond = 2756.25f;
    setNumParameters (5);
    setParameter (0, toValue (0, 1.0f));
    setParameter (1, toValue (1, 1.0f));
}

float Decimator::toValue (int index, float x) const
{
    if (index == 0)
        return x < samplePeriod ? samplePeriod : std::min (x, 1.0f);
    const float c = std::clamp (x, 0.0f, 1.0f);
    // Squaring gives low level counts more of the control's travel: c = 0.5 gives 2^4 = 16 levels.
    return index == 1 ? std::exp2 (16.0f * c * c) : c;
}

void Decimator::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    if (index == 1)
        parameters[3] = 1.0f / value;
}

void Decimator::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;
    const float r = parameters[0], levels = parameters[1], step = parameters[3];
    const bool fullResolution = levels >= 65536.0f;
    // Rounds upwards: with 4 levels, 0.3 becomes ceil(1.2) / 4 = 0.5.
    auto quantise = [levels, step] (float x) { return std::ceil (x * levels) * step; };

    if (r == 1.0f)
    {
        if (fullResolution)
        {
            if (input != output)
                std::copy (input, input + count, output);
        }
        else
        {
            for (std::size_t i = 0; i < count; ++i)
                output[i] = quantise (input[i]);
        }
        return;
    }

    float phase = parameters[2], held = parameters[4];
    for (std::size_t i = 0; i < count; ++i)
    {
        // From phase 0 with r = 0.25, the fourth sample is taken. Subtracting 1 rather than
        // clearing keeps the remainder, so uneven rates stay right on average.
        phase += r;
        if (phase >= 1.0f)
        {
            held = fullResolution ? input[i] : quantise (input[i]);
            phase -= 1.0f;
        }
        output[i] = held;
    }
    parameters[2] = phase;
    parameters[4] = held;
}
