/*
 * Blends each sample with a signed, offset version of itself, gated by a slow follower of the
 * input. setParameter only sets the ramp's target; processChannel moves the amount towards it and
 * keeps the follower state for the next block.
 */
#include "engine/dsp/DriveFuzz.h"

#include "engine/dsp/PitchLaw.h"

#include <algorithm>
#include <cmath>

DriveFuzz::DriveFuzz()
{
    setNumParameters (4);
    DriveFuzz::prepare (44100.0f, 16);
}

float DriveFuzz::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    parameters[2] = 0.01f * newSampleRate / 44100.0f;
    amount.setUnitRampTime (newSampleRate, 10.0f);
    return duration;
}

float DriveFuzz::toValue (int index, float x) const
{
    const float c = std::clamp (x, 0.0f, 1.0f);
    return index == 0 ? 0.25f * c * c : c;
}

void DriveFuzz::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    if (index == 0)
        amount.setTarget (value);
}

void DriveFuzz::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    // The jump waits for the next non-empty block, so an amount set between the note-on and that
    // block is included.
    parameters[1] = 0.0f;
    snap = true;
}

void DriveFuzz::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;
    if (snap)
    {
        amount.jumpToTarget();
        snap = false;
    }

    float s = parameters[1];
    const float k = parameters[2];
    const bool ramping = amount.moving;
    float f = amount.current;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (ramping)
            f = amount.next();
        const float x = input[i];
        s = Morvex::flushTiny (s + (x - s) * k); // a decay ends in 0, not in denormals
        float e = x;
        // Below the threshold e equals x, which removes the offset and lets silence through as 0.
        // At f = 0.25 an input of 0.4 gives e = -0.1 + 0.25 = 0.15, and the full blend outputs
        // just that.
        if (std::abs (s) > 1e-6f)
            e = (0.25f - 2.0f * f) * x + (x < 0.0f ? -f : f);
        output[i] = x + 4.0f * f * (e - x);
    }
    parameters[1] = std::isfinite (s) ? s : 0.0f; // a non-finite input must not stick in the follower
    parameters[3] = output[count - 1];
}
