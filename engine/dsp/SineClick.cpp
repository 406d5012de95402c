/*
 * Mixes a short burst of inverted sine cycles into a passing signal. setParameter derives the
 * phase increment and the event count, noteOn rewinds the phase and the counter, and
 * processChannel carries both from block to block. Once the counter reaches the count, the input
 * passes through untouched.
 */
#include "engine/dsp/SineClick.h"

#include "engine/dsp/OneShotEvents.h"
#include "engine/dsp/DspMath.h"

#include <algorithm>
#include <cmath>

SineClick::SineClick()
{
    setNumParameters (8);
}

float SineClick::toValue (int index, float normalised) const
{
    // a stepped count: the normalised value is kept within 0..1 on both sides
    return index == 5 ? 100.0f * std::clamp (normalised, 0.0f, 1.0f) : normalised;
}

void SineClick::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    // The increment takes the tune and sample period in force when the note is set.
    if (index == 1)
        parameters[6] = Morvex::noteToFrequency (value, parameters[2] * samplePeriod);
    else if (index == 3)
        parameters[4] = 1.0f - value;
    else if (index == 5)
        eventCount = Morvex::OneShotEvents::countFor (value);
}

void SineClick::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    parameters[7] = 2.0f * parameters[0] - 1.0f;
    counter = 0;
}

void SineClick::processChannel (const float* input, float* output, std::size_t count)
{
    const float amplitude = parameters[3];
    if (counter >= eventCount || amplitude == 0.0f)
    {
        if (input != output)
            std::copy (input, input + count, output);
        return;
    }

    constexpr float pi = 3.14159265f;
    const float increment = parameters[6];
    float e = parameters[7];
    int n = counter;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (eventCount > 1 && n < eventCount - 1)
        {
            output[i] = input[i] - std::sin (pi * e) * amplitude;
        }
        else if (n >= eventCount)
        {
            output[i] = input[i];
            continue;
        }
        else // the last cycle fades out linearly
        {
            // The factor falls from 1 at phase -1 to 0 at phase 1, so a single cycle started at
            // phase 0 begins at half amplitude.
            output[i] = input[i] - std::sin (pi * e) * amplitude * (1.0f - (e + 1.0f) * 0.5f);
        }
        e += increment;
        if (e >= 1.0f)
        {
            ++n;
            e -= 2.0f;
        }
    }
    parameters[7] = e;
    // For an endless count the counter keeps its value from noteOn, so finished cycles are not
    // used up.
    if (! Morvex::OneShotEvents::repeatsForever (eventCount))
        counter = n;
}
