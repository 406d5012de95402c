/*
 * Filters scaled white noise into pink, drawing each input one sample ahead.
 */
#include "engine/dsp/PinkNoise.h"

#include "engine/dsp/DspRandom.h"

void PinkNoise::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    filter.reset();
    white = 0.5f;
}

void PinkNoise::processChannel (const float*, float* output, std::size_t count)
{
    auto& random = Morvex::DspRandom::forThisThread();
    for (std::size_t i = 0; i < count; ++i)
    {
        // The first sample after a note-on uses white = 0.5 and gives about 0.817.
        output[i] = filter.process (white);
        white = random.nextBipolar() * 0.2f;
    }
}
