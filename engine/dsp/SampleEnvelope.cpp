#include "engine/dsp/SampleEnvelope.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Morvex
{

SampleEnvelope::SampleEnvelope()
{
    updateRates(); // the base constructor scaled its times for the block rate
}

void SampleEnvelope::loadCurve() noexcept
{
    curve.target = parameters[19];
    curve.m = parameters[16];
    curve.l = parameters[17];
    curve.rising = curve.target > parameters[18];
    curve.falling = parameters[18] >= curve.target;
}

bool SampleEnvelope::holds (float level) const noexcept
{
    if (level != curve.target || parameters[1] <= 0.0f || currentStage < sustainStage())
        return false;
    if (parameters[7] >= 0.5f && sustainLoopStart() <= sustainStage())
        return false; // the sustain loop restarts
    const float next = (level - curve.target) * curve.m + curve.target + curve.l;
    const bool reached = (curve.rising && next >= curve.target) || (curve.falling && next <= curve.target);
    return reached && ! endsWhileHeld (curve.target);
}

void SampleEnvelope::processChannel (const float*, float* output, std::size_t count)
{
    juce::ScopedNoDenormals noDenormals;
    auto idle = [this] { return currentStage > endStage() || currentStage >= stageCount() || currentStage < 0; };
    if (idle())
    {
        std::fill (output, output + count, 0.0f);
        return;
    }
    if (needsRecompute())
        startStage (currentStage);

    // Within a stage the step is one line of arithmetic on locals; reaching the target (or a
    // non-finite value) takes the full step, which may change the stage and its curve.
    loadCurve();
    float level = parameters[0];
    for (std::size_t i = 0; i < count; ++i)
    {
        float r = (level - curve.target) * curve.m + curve.target + curve.l;
        const bool reached = (curve.rising && r >= curve.target) || (curve.falling && r <= curve.target);
        if (! reached && std::isfinite (r))
        {
            level = r;
            output[i] = std::clamp (r, 0.0f, 1.0f);
            continue;
        }

        parameters[0] = level;
        bool finishedWhileHeld = false;
        r = advance (true, finishedWhileHeld);
        if (finishedWhileHeld || ! std::isfinite (r))
            r = 0.0f;
        level = r;
        output[i] = std::clamp (r, 0.0f, 1.0f);

        if (currentStage > endStage())
        {
            fastReleasing = false;
            std::fill (output + i + 1, output + count, 0.0f);
            parameters[0] = 0.0f;
            return;
        }
        loadCurve();

        if (holds (level))
        {
            std::fill (output + i + 1, output + count, std::clamp (level, 0.0f, 1.0f));
            break;
        }
    }
    parameters[0] = level;
}

} // namespace Morvex
