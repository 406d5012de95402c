/*
 * Adds single-sample pulses to a signal, one per period of the note. noteOn arms the phase and
 * clears the counter, and processChannel advances both across blocks. Once the counter reaches the
 * event count, the input is passed through.
 */
#include "engine/dsp/Spike.h"

#include "engine/dsp/OneShotEvents.h"
#include "engine/dsp/DspMath.h"

#include <algorithm>

Spike::Spike()
{
    setNumParameters (7);
}

void Spike::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    if (index == 0)
        parameters[5] = Morvex::noteToFrequency (value, parameters[1] * samplePeriod);
    else if (index == 2)
        parameters[3] = 1.0f - value;
    else if (index == 4)
        eventCount = Morvex::OneShotEvents::countFor (value);
}

void Spike::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    // Starting at 1 makes the first sample processed after the note fire at once.
    parameters[6] = 1.0f;
    counter = 0;
}

void Spike::processChannel (const float* input, float* output, std::size_t count)
{
    const float amplitude = parameters[2];
    if (counter >= eventCount || amplitude == 0.0f)
    {
        if (input != output)
            std::copy (input, input + count, output);
        return;
    }

    const float increment = parameters[5];
    float phase = parameters[6];
    int n = counter;
    for (std::size_t i = 0; i < count; ++i)
    {
        const bool fire = n < eventCount && phase >= 1.0f;
        output[i] = fire ? input[i] + amplitude : input[i];
        if (n < eventCount)
        {
            if (phase >= 1.0f)
            {
                ++n;
                // Subtracting 2 rather than resetting keeps the overshoot, so pulses average one
                // per 2 / increment samples: an increment of 0.02 gives one every 100.
                phase -= 2.0f;
            }
            phase += increment;
        }
    }
    parameters[6] = phase;
    if (! Morvex::OneShotEvents::repeatsForever (eventCount))
        counter = n;
}
