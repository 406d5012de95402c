#pragma once

#include "engine/dsp/Envelope.h"

#include <algorithm>
#include <cmath>

namespace Morvex::reference
{

/** The per-sample envelope as it was before its state moved out of the parameter array: every
    sample runs the full step through the parameters. Tests and benchmarks hold the product's
    SampleEnvelope against it. */
class FormerSampleEnvelope : public Envelope
{
public:
    FormerSampleEnvelope() { updateRates(); }

    void processChannel (const float*, float* output, std::size_t count) override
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

protected:
    float stepRate() const override { return sampleRate; }
};

} // namespace Morvex::reference
