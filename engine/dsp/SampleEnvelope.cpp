#include "engine/dsp/SampleEnvelope.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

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
    if (holds (level)) // the step below would reach the target and stay
    {
        std::fill (output, output + count, std::clamp (level, 0.0f, 1.0f));
        return;
    }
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

bool SampleEnvelope::stepsInStage() noexcept
{
    if (currentStage > endStage() || currentStage >= stageCount() || currentStage < 0 || needsRecompute())
        return false;

    loadCurve();
    return ! holds (parameters[0]);
}

void SampleEnvelope::processSideBySide (SampleEnvelope* const* envelopes, float* const* outputs, std::size_t numEnvelopes,
                                        std::size_t count)
{
    jassert (numEnvelopes <= maxSideBySide);
    constexpr std::size_t lanes = maxSideBySide;
    constexpr std::size_t chunk = 16;

    // Lanes that are not stepped stay out (running false) and keep harmless values.
    alignas (32) float level[lanes] {}, target[lanes] {}, m[lanes] {}, l[lanes] {};
    alignas (32) float rising[lanes] {}, falling[lanes] {}, running[lanes] {};
    alignas (32) float out[chunk][lanes];
    std::size_t stepped = 0;

    for (std::size_t v = 0; v < numEnvelopes; ++v)
    {
        auto* envelope = envelopes[v];

        if (envelope == nullptr || count > chunk || ! envelope->stepsInStage())
            continue;

        const auto& curve = envelope->curve;
        level[v] = envelope->parameters[0];
        target[v] = curve.target;
        m[v] = curve.m;
        l[v] = curve.l;
        rising[v] = curve.rising ? 1.0f : 0.0f;
        falling[v] = curve.falling ? 1.0f : 0.0f;
        running[v] = 1.0f;
        ++stepped;
    }

    if (stepped > 1)
    {
        // A lane that reaches its target or leaves the finite range stops and renders alone below.
        for (std::size_t i = 0; i < count; ++i)
        {
            for (std::size_t v = 0; v < lanes; ++v)
            {
                const float r = (level[v] - target[v]) * m[v] + target[v] + l[v];
                const bool reached = (rising[v] != 0.0f && r >= target[v]) || (falling[v] != 0.0f && r <= target[v]);
                const bool steps = running[v] != 0.0f && ! reached && std::abs (r) <= std::numeric_limits<float>::max();
                running[v] = steps ? 1.0f : 0.0f;
                level[v] = steps ? r : level[v];
                out[i][v] = std::clamp (r, 0.0f, 1.0f);
            }
        }
    }

    for (std::size_t v = 0; v < numEnvelopes; ++v)
    {
        if (envelopes[v] == nullptr)
            continue;

        if (stepped > 1 && running[v] != 0.0f)
        {
            envelopes[v]->parameters[0] = level[v];

            for (std::size_t i = 0; i < count; ++i)
                outputs[v][i] = out[i][v];
        }
        else
        {
            envelopes[v]->processChannel (nullptr, outputs[v], count);
        }
    }
}

} // namespace Morvex
