/*
 * Outputs noise one step late: each sample is the value drawn on the step before, kept in held,
 * which also carries it from one call to the next.
 */
#include "engine/dsp/WhiteNoise.h"

#include "engine/dsp/DspRandom.h"

void WhiteNoise::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    held = 1.0f;
}

void WhiteNoise::processChannel (const float*, float* output, std::size_t count)
{
    auto& random = Morvex::DspRandom::forThisThread();
    for (std::size_t i = 0; i < count; ++i)
    {
        output[i] = held;
        // Drawn after the output, so the 1 set by a note-on is heard for one sample before random
        // values follow.
        held = random.nextBipolar();
    }
}

void WhiteNoise::processChannel16 (const float* input, float* output)
{
    processChannel (input, output, 16);
}
