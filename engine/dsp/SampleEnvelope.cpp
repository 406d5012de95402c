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
    render (output, count);
}

void SampleEnvelope::render (float* output, std::size_t count)
{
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
    juce::ScopedNoDenormals noDenormals;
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
        // that reaches its target or leaves the finite range stops and renders alone below. The
        // two groups of four step together, so their chains of operations overlap.
        static_assert (lanes == 8);
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
        const __m128 largest = _mm_set1_ps (std::numeric_limits<float>::max());
        const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));

        struct Group
        {
            __m128 t, mul, add, up, down, on, lv;
        };

        auto load = [&] (std::size_t g) {
            return Group { _mm_load_ps (target + g), _mm_load_ps (m + g), _mm_load_ps (l + g),
                           _mm_cmpneq_ps (_mm_load_ps (rising + g), zero), _mm_cmpneq_ps (_mm_load_ps (falling + g), zero),
                           _mm_cmpneq_ps (_mm_load_ps (running + g), zero), _mm_load_ps (level + g) };
        };

        auto step = [&] (Group& q, float* result) {
            const __m128 r = _mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_sub_ps (q.lv, q.t), q.mul), q.t), q.add);
            const __m128 reached = _mm_or_ps (_mm_and_ps (q.up, _mm_cmpge_ps (r, q.t)), _mm_and_ps (q.down, _mm_cmple_ps (r, q.t)));
            const __m128 finite = _mm_cmple_ps (_mm_and_ps (r, absMask), largest);
            q.on = _mm_andnot_ps (reached, _mm_and_ps (q.on, finite));
            q.lv = _mm_or_ps (_mm_and_ps (q.on, r), _mm_andnot_ps (q.on, q.lv));
            _mm_store_ps (result, _mm_min_ps (one, _mm_max_ps (zero, r))); // as std::clamp, -0 kept
        };

        Group low = load (0), high = load (4);

        for (std::size_t i = 0; i < count; ++i)
        {
            step (low, out[i]);
            step (high, out[i] + 4);
        }

        _mm_store_ps (level, low.lv);
        _mm_store_ps (level + 4, high.lv);
        _mm_store_ps (running, _mm_and_ps (low.on, one));
        _mm_store_ps (running + 4, _mm_and_ps (high.on, one));
    }

    // The stepped lanes' samples, four of four lanes at a time turned from rows of lanes into
    // rows of samples; the rest of a count that is not a multiple of four follows below.
    for (std::size_t g = 0; stepped > 1 && g < numEnvelopes; g += 4)
    {
        for (std::size_t i = 0; i + 4 <= count; i += 4)
        {
            __m128 rows[] = { _mm_load_ps (out[i] + g), _mm_load_ps (out[i + 1] + g), _mm_load_ps (out[i + 2] + g),
                              _mm_load_ps (out[i + 3] + g) };
            _MM_TRANSPOSE4_PS (rows[0], rows[1], rows[2], rows[3]);

            for (std::size_t j = 0; j < 4 && g + j < numEnvelopes; ++j)
                if (envelopes[g + j] != nullptr && running[g + j] != 0.0f)
                    _mm_storeu_ps (outputs[g + j] + i, rows[j]);
        }
    }

    for (std::size_t v = 0; v < numEnvelopes; ++v)
    {
        if (envelopes[v] == nullptr)
            continue;

        if (stepped > 1 && running[v] != 0.0f)
        {
            envelopes[v]->parameters[0] = level[v];

            for (std::size_t i = count & ~std::size_t { 3 }; i < count; ++i)
                outputs[v][i] = out[i][v];
        }
        else
        {
            envelopes[v]->render (outputs[v], count);
        }
    }
}

} // namespace Morvex
