#include "engine/dsp/SampleEnvelope.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

SampleEnvelope::SampleEnvelope()
{
    updateRates(); // the base constructor scaled its times for the block rate
}

void SampleEnvelope::processChannel (const float*, float* output, std::size_t count)
{
    auto idle = [this] { return currentStage > endStage() || currentStage >= stageCount() || currentStage < 0; };
    if (idle())
    {
        std::fill (output, output + count, 0.0f);
        return;
    }
    if (needsRecompute())
        startStage (currentStage);

    for (std::size_t i = 0; i < count; ++i)
    {
        bool finishedWhileHeld = false;
        float r = advance (true, finishedWhileHeld);
        if (finishedWhileHeld)
            r = 0.0f;
        if (! std::isfinite (r))
            r = 0.0f;
        parameters[0] = r;
        output[i] = std::clamp (r, 0.0f, 1.0f);

        if (currentStage > endStage())
        {
            fastReleasing = false;
            std::fill (output + i + 1, output + count, 0.0f);
            parameters[0] = 0.0f;
            return;
        }
    }
}

} // namespace Morvex
