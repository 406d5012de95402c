#include "engine/StereoAmp.h"

#include "engine/GainRamps.h"
#include "engine/NanReporter.h"
#include "engine/PanLaw.h"
#include "engine/dsp/PitchLaw.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace Morvex
{

namespace
{
NanReporter stereoAmpSite ("StereoAmp"); // built as the module loads, never on the audio path
} // namespace

StereoAmp::StereoAmp()
{
    setNumParameters (numStereoAmpParameters);
    parameters[gainParameter] = 1.0f;
    parameters[levelParameter] = 1.0f;
    updateTargets();
}

float StereoAmp::toValue (int index, float normalised) const
{
    if (index == gainParameter)
        return gainFromNormalised (normalised);

    if (index == panParameter)
        return std::clamp (normalised, 0.0f, 1.0f);

    return normalised;
}

void StereoAmp::setParameter (int index, float value)
{
    if (value == parameters[(std::uint64_t) index])
        return;

    parameters[(std::uint64_t) index] = isNonFinite (value) ? 0.0f : value;

    if (index <= panParameter)
        updateTargets();
}

void StereoAmp::updateTargets()
{
    const float g = std::clamp (parameters[gainParameter] * parameters[levelParameter], 0.0f, 1.0f);
    const auto [leftTarget, rightTarget] = panGains (parameters[panParameter], g);
    parameters[leftTargetParameter] = leftTarget;
    parameters[rightTargetParameter] = rightTarget;

    const auto samples = gainRampLength (sampleRate);
    const float leftStep = (leftTarget - parameters[leftCurrentParameter]) / (float) samples;
    const float rightStep = (rightTarget - parameters[rightCurrentParameter]) / (float) samples;
    parameters[leftStepParameter] = leftStep;
    parameters[rightStepParameter] = rightStep;
    rampRemaining = (leftStep != 0.0f || rightStep != 0.0f) ? samples : 0;
}

void StereoAmp::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    jump = true;
}

void StereoAmp::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    if (count == 0)
        return;

    float* left = outputs[0];
    float* right = outputs[1];

    if (! jump && rampRemaining == 0)
    {
        processSteady (inputs[0], inputs[1], left, right, count);
        return;
    }

    juce::FloatVectorOperations::multiply (left, inputs[0], inputs[1], count);

    float& leftCurrent = parameters[leftCurrentParameter];
    float& rightCurrent = parameters[rightCurrentParameter];
    const float leftTarget = parameters[leftTargetParameter];
    const float rightTarget = parameters[rightTargetParameter];

    if (jump)
    {
        leftCurrent = leftTarget;
        rightCurrent = rightTarget;
        rampRemaining = 0;
        jump = false;
    }

    const auto ramped = rampRemaining < (std::int64_t) count ? (std::size_t) rampRemaining : count;

    if (ramped > 0)
    {
        applyGainRamp (left, right, rightCurrent, parameters[rightStepParameter], ramped);
        applyGainRamp (left, left, leftCurrent, parameters[leftStepParameter], ramped);
        rampRemaining -= (std::int64_t) ramped;

        if (rampRemaining == 0)
        {
            leftCurrent = leftTarget;
            rightCurrent = rightTarget;
        }
    }

    const auto rest = count - ramped;
    juce::FloatVectorOperations::multiply (right + ramped, left + ramped, rightTarget, rest);
    juce::FloatVectorOperations::multiply (left + ramped, leftTarget, rest);

    // The right side is made from the left one, so it is repaired with it.
    const bool leftRepaired = NanReporter::repairNonFinite (left + ramped, rest);
    const bool rightRepaired = NanReporter::repairNonFinite (right + ramped, rest);

    if (leftRepaired || rightRepaired)
    {
        stereoAmpSite.reportNan();
    }

    parameters[lastLeftParameter] = left[count - 1];
    parameters[lastRightParameter] = right[count - 1];
}

void StereoAmp::processSteady (const float* signal, const float* level, float* left, float* right, std::size_t count) noexcept
{
    // The products of the general path in one pass: (signal * level) * target per side.
    const float leftTarget = parameters[leftTargetParameter];
    const float rightTarget = parameters[rightTargetParameter];
    const __m128 leftGain = _mm_set1_ps (leftTarget), rightGain = _mm_set1_ps (rightTarget);
    const __m128i exponent = _mm_set1_epi32 (0x7f800000);
    __m128i nonFinite = _mm_setzero_si128();
    std::size_t i = 0;

    for (; i + 4 <= count; i += 4)
    {
        const __m128 x = _mm_mul_ps (_mm_loadu_ps (signal + i), _mm_loadu_ps (level + i));
        const __m128 l = _mm_mul_ps (x, leftGain), r = _mm_mul_ps (rightGain, x);
        const __m128i lBits = _mm_and_si128 (_mm_castps_si128 (l), exponent);
        const __m128i rBits = _mm_and_si128 (_mm_castps_si128 (r), exponent);
        nonFinite = _mm_or_si128 (nonFinite, _mm_or_si128 (_mm_cmpeq_epi32 (lBits, exponent), _mm_cmpeq_epi32 (rBits, exponent)));
        _mm_storeu_ps (left + i, l);
        _mm_storeu_ps (right + i, r);
    }

    bool repair = _mm_movemask_epi8 (nonFinite) != 0;

    for (; i < count; ++i)
    {
        const float x = signal[i] * level[i];
        left[i] = x * leftTarget;
        right[i] = x * rightTarget;
        repair = repair || isNonFinite (left[i]) || isNonFinite (right[i]);
    }

    if (repair)
    {
        NanReporter::repairNonFinite (left, count);
        NanReporter::repairNonFinite (right, count);
        stereoAmpSite.reportNan();
    }

    parameters[lastLeftParameter] = left[count - 1];
    parameters[lastRightParameter] = right[count - 1];
}

} // namespace Morvex
