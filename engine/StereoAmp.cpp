#include "engine/StereoAmp.h"

#include "engine/GainRamps.h"
#include "engine/NanReporter.h"
#include "engine/PanLaw.h"
#include "engine/dsp/PitchLaw.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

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

} // namespace Morvex
