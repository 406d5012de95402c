#include "engine/dsp/SampleEnvelope.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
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
        // The scalar step in four lanes per register: the same operations in the same order. A lane
        // that reaches its target or leaves the finite range stops and renders alone below.
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
        const __m128 largest = _mm_set1_ps (std::numeric_limits<float>::max());
        const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));

        for (std::size_t g = 0; g < lanes; g += 4)
        {
            const __m128 t = _mm_load_ps (target + g), mul = _mm_load_ps (m + g), add = _mm_load_ps (l + g);
            const __m128 up = _mm_cmpneq_ps (_mm_load_ps (rising + g), zero);
            const __m128 down = _mm_cmpneq_ps (_mm_load_ps (falling + g), zero);
            __m128 on = _mm_cmpneq_ps (_mm_load_ps (running + g), zero);
            __m128 lv = _mm_load_ps (level + g);

            for (std::size_t i = 0; i < count; ++i)
            {
                const __m128 r = _mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_sub_ps (lv, t), mul), t), add);
                const __m128 reached = _mm_or_ps (_mm_and_ps (up, _mm_cmpge_ps (r, t)), _mm_and_ps (down, _mm_cmple_ps (r, t)));
                const __m128 finite = _mm_cmple_ps (_mm_and_ps (r, absMask), largest);
                on = _mm_andnot_ps (reached, _mm_and_ps (on, finite));
                lv = _mm_or_ps (_mm_and_ps (on, r), _mm_andnot_ps (on, lv));
                _mm_store_ps (out[i] + g, _mm_min_ps (one, _mm_max_ps (zero, r))); // as std::clamp, -0 kept
            }

            _mm_store_ps (level + g, lv);
            _mm_store_ps (running + g, _mm_and_ps (on, one));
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
