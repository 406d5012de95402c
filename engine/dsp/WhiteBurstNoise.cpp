/*
 * Generates noise by holding a random value and replacing it at random intervals. Pitch sets a
 * density that scales random increments to an accumulator, and each time this reaches 1 a new
 * value is drawn; at full density every sample draws one. The accumulator and held value live in
 * parameters 2 and 4 between blocks.
 */
#include "engine/dsp/WhiteBurstNoise.h"

#include "engine/dsp/DspRandom.h"
#include "engine/dsp/DspMath.h"

#include <algorithm>

WhiteBurstNoise::WhiteBurstNoise()
{
    setNumParameters (5);
    parameters[3] = 880.0f;
}

float WhiteBurstNoise::toValue (int index, float normalised) const
{
    return index == 1 ? std::clamp (normalised, samplePeriod, 1.0f) : normalised;
}

void WhiteBurstNoise::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    if (index == 0 || index == 1 || index == 3)
        needsRecompute = true;
}

void WhiteBurstNoise::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    // This becomes the held value, so the next block starts from 1 before any shaping.
    parameters[4] = 1.0f;
}

template <bool pink>
void WhiteBurstNoise::render (float* output, std::size_t count, float heldScale)
{
    if (needsRecompute)
    {
        float density = std::clamp (Morvex::noteToFrequency (parameters[0], parameters[3] * samplePeriod), 0.0f, 1.0f);
        if (! (density >= 0.0f)) // NaN
            density = 0.0f;
        else if (density * sampleRate >= 44100.0f)
            density = 1.0f;
        // The result replaces whatever was set for parameter 1.
        parameters[1] = density;
        needsRecompute = false;
    }

    auto& random = Morvex::DspRandom::forThisThread();
    const float density = parameters[1];
    float accumulator = parameters[2], held = parameters[4];

    auto shape = [this] (float x) { if constexpr (pink) return filter.process (x); else return x; };

    if (density >= 1.0f)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            output[i] = shape (held);
            held = random.nextBipolar() * heldScale;
        }
    }
    else
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            output[i] = shape (held);
            // At density 0.5, draws of 0.8, 0.9 and 0.6 bring the sum from 0 to 0.4, 0.85 and
            // 1.15: a new value is drawn and 0.15 carries over. It is heard from the next sample,
            // as output was already written.
            accumulator += random.nextUnipolar() * density;
            if (accumulator >= 1.0f)
            {
                held = random.nextBipolar() * heldScale;
                accumulator -= 1.0f;
            }
        }
    }
    parameters[2] = accumulator;
    parameters[4] = held;
}

void WhiteBurstNoise::processChannel (const float*, float* output, std::size_t count)
{
    render<false> (output, count, 1.0f);
}

template void WhiteBurstNoise::render<true> (float*, std::size_t, float);
