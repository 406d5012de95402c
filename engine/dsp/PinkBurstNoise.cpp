/*
 * Renders bursts through the inherited renderer; each note starts with an empty filter.
 */
#include "engine/dsp/PinkBurstNoise.h"

void PinkBurstNoise::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    filter.reset();
    parameters[4] = 0.2f;
}

void PinkBurstNoise::processChannel (const float*, float* output, std::size_t count)
{
    render<true> (output, count, 0.2f);
}
