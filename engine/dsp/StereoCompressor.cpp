/*
 * Compresses a stereo pair with one common gain: the smoothed input gain feeds a mean-square
 * detector, an attack and release envelope follows its level, and the curve turns the envelope
 * into a gain for both channels. A second detector measures the output for the meters. The
 * envelope is kept in parameters[7] between blocks. Changes to threshold, ratio or knee only raise
 * curveChanged, and the next process or getTransferValue rebuilds the curve.
 */
#include "engine/dsp/StereoCompressor.h"

#include "engine/dsp/EffectMath.h"
#include "engine/dsp/PitchLaw.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Morvex
{

namespace
{

/** sqrt (v) for v >= 0 without a library call: v times the classic inverse square root estimate
    refined by two Newton steps (relative error below 5e-6). Gives 0 for v = 0. */
inline float fastSquareRoot (float v) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    bits = 0x5F3759DFu - (bits >> 1);
    float y;
    std::memcpy (&y, &bits, sizeof y);
    const float half = 0.5f * v;
    y = y * (1.5f - half * y * y);
    // The product runs left to right, which matters at v = 0: half * y is 0 before the second y
    // comes in, whereas y * y alone would overflow here and 0 times infinity is NaN.
    y = y * (1.5f - half * y * y);
    return v * y;
}

constexpr float smoothingRadians = 628.3185f; // 2 pi * 100 Hz

} // namespace

namespace
{
NanReporter nanReportSite ("Compressor"); // built as the module loads, never on the audio path
} // namespace

NanReporter& StereoCompressor::nanReport()
{
    return nanReportSite;
}

void StereoCompressor::LevelDetector::prepare (float rate) noexcept
{
    clear();
    // At 48000 Hz this is 1 - exp (-0.01309), about 0.013 per sample.
    coefficient = 1.0f - std::exp (-smoothingRadians / rate);
}

float StereoCompressor::LevelDetector::next (float left, float right) noexcept
{
    meanSquare[0] += (left * left - meanSquare[0]) * coefficient;
    meanSquare[1] += (right * right - meanSquare[1]) * coefficient;
    // Taking the louder channel links the two sides. std::max keeps its first argument when the
    // second is NaN, so a bad right channel need not show in the level; process also tests the
    // detectors themselves.
    const float level = fastSquareRoot (std::max (meanSquare[0], meanSquare[1]));
    return level < 1.0e-5f ? 0.0f : level;
}

StereoCompressor::StereoCompressor()
{
    setNumParameters (11);
    numInputs = numChannels = 2;

    // 0.8 becomes 1000^0.8 * 0.001 = 0.251, about -12 dB. Below, attack 0 becomes 0.1 ms and
    // release 0.2 becomes 3.98 ms.
    setParameter (0, toValue (0, 0.8f));
    parameters[1] = 1.0f;
    setParameter (2, toValue (2, 0.0f));
    setParameter (3, toValue (3, 0.2f));
    parameters[4] = parameters[5] = 1.0f;

    inputDetector.prepare (sampleRate);
    outputDetector.prepare (sampleRate);
    inputGain.coefficient = makeUpGain.coefficient = 1.0f - std::exp (-smoothingRadians * samplePeriod);
    inputGain.current = inputGain.target = 1.0f;
    makeUpGain.current = makeUpGain.target = 1.0f;
    reset();
    curveChanged = true;
}

StereoCompressor::~StereoCompressor() = default;

void StereoCompressor::reset()
{
    for (auto* smoother : { &inputGain, &makeUpGain })
        smoother->jumpToTarget();
    inputDetector.clear();
    outputDetector.clear();
}

float StereoCompressor::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    // The base call comes first because the lines below read sampleRate and samplePeriod, not the
    // arguments.
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    inputDetector.prepare (sampleRate);
    outputDetector.prepare (sampleRate);
    inputGain.coefficient = makeUpGain.coefficient = 1.0f - std::exp (-smoothingRadians * samplePeriod);
    reset();
    return duration;
}

float StereoCompressor::toValue (int index, float x) const
{
    const float c = EffectMath::unitControl (x);
    switch (index)
    {
        case 0: return std::pow (1000.0f, c) * 0.001f;
        case 1: return std::pow (100.0f, c);
        case 2: return std::pow (1000.0f, c) * 0.1f;
        case 3: return std::pow (1000.0f, c);
        // The middle is unity, 100^0.5 * 0.1 = 1, and the ends are 0.1 and 10, or -20 and +20 dB.
        case 4:
        case 5: return std::pow (100.0f, c) * 0.1f;
        case 6: return 60.0f * c;
        default: return c;
    }
}

float StereoCompressor::timeCoefficient (float milliseconds) const noexcept
{
    // The weight the old envelope keeps per sample: 10 ms at 48000 Hz is 480 samples, so exp (-1 /
    // 480) = 0.998. A time of 0 gives 0, and the envelope follows at once.
    return EffectMath::finiteClamp (std::exp (-1.0f / (milliseconds * sampleRate * 0.001f)), 0.0f, 1.0f);
}

void StereoCompressor::setParameter (int index, float value)
{
    // Stored unclamped; the ranges are applied where the value is used. The index is not checked
    // here and must be below the parameter count.
    parameters[(std::size_t) index] = value;
    switch (index)
    {
        case 0: case 1: case 6: curveChanged = true; break;
        case 2: attack = timeCoefficient (value); break;
        case 3: release = timeCoefficient (value); break;
        // Gains are kept to the range toValue gives, so no stored value can overflow the detector.
        case 4: inputGain.setTarget (EffectMath::finiteClamp (value, 0.0f, 10.0f)); break;
        case 5: makeUpGain.setTarget (EffectMath::finiteClamp (value, 0.0f, 10.0f)); break;
        default: break;
    }
}

void StereoCompressor::updateCurve()
{
    // Stored values are used within the ranges toValue gives, so the curve stays finite.
    const float threshold = EffectMath::finiteClamp (parameters[0], 0.001f, 1.0f);
    const float ratio = EffectMath::finiteClamp (parameters[1], 1.0f, 100.0f);
    const float knee = EffectMath::finiteClamp (parameters[6], 0.0f, 60.0f);

    const float halfKnee = std::log (std::pow (10.0f, knee * 0.05f));
    logThreshold = std::log (threshold);
    logKneeStart = logThreshold - halfKnee;
    slope = -(1.0f - 1.0f / ratio);
    // Makes the curve continuous: at the knee's end u is 2 * halfKnee, so u * u * kneeFactor
    // equals halfKnee * slope, the same exponent the straight part gives there.
    kneeFactor = slope * 0.25f / halfKnee; // unused when the knee is empty (knee 0)
    kneeStart = std::pow (10.0f, -knee * 0.05f) * threshold;
    kneeEnd = std::pow (10.0f, knee * 0.05f) * threshold;
    curveChanged = false;
}

float StereoCompressor::gainFor (float level) const noexcept
{
    // The gain is (level / threshold)^slope: with threshold 0.1, ratio 4 and level 1 it is
    // 10^-0.75 = 0.178, so 20 dB over becomes 5 dB over.
    if (level >= kneeEnd)
        return std::exp ((std::log (level) - logThreshold) * slope);
    if (level >= kneeStart)
    {
        const float u = std::log (level) - logKneeStart;
        return std::exp (u * u * kneeFactor);
    }
    // Silence ends up here, as kneeStart is at least 0.001 * 0.001, so the logarithms above never
    // see 0.
    return 1.0f;
}

void StereoCompressor::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    const juce::ScopedNoDenormals noDenormals; // denormal inputs cost nothing
    if (curveChanged)
        updateCurve();

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    float envelope = parameters[7];
    float level = 0.0f, gain = parameters[9], outputLevel = 0.0f;

    for (std::size_t i = 0; i < count; ++i)
    {
        const float gi = inputGain.next();
        const float go = makeUpGain.next();
        // Both inputs are read before either output is written, which lets the blocks be the same.
        const float l = gi * inL[i];
        const float r = gi * inR[i];

        level = inputDetector.next (l, r);

        const float k = level > envelope ? attack : release;
        envelope = flushTiny ((1.0f - k) * level + k * envelope);
        // With the envelope as first argument a NaN passes through, so the check after the loop
        // still sees it.
        envelope = std::max (envelope, 0.0f);

        gain = gainFor (envelope);
        const float g = go * gain;
        outL[i] = l * g;
        outR[i] = r * g;

        outputLevel = outputDetector.next (outL[i], outR[i]);
    }

    // An empty block must not disturb the running envelope and gain.
    if (count > 0)
    {
        parameters[7] = envelope;
        parameters[9] = gain;
    }
    parameters[8] = level;
    parameters[10] = outputLevel;

    if (! std::isfinite (envelope))
        nanReport().reportNan();

    // A non-finite input would stay in the detectors and the envelope for good: start the
    // detection afresh, so the compressor works again once the input is finite.
    if (! (std::isfinite (envelope) && inputDetector.isFinite() && outputDetector.isFinite()))
    {
        parameters[7] = 0.0f;
        inputDetector.clear();
        outputDetector.clear();
    }
}

float StereoCompressor::getTransferValue (float x)
{
    if (curveChanged)
        updateCurve();

    const float level = std::max (0.0f, std::pow (1000.0f, x) * 0.001f);
    float g = gainFor (level);
    if (! std::isfinite (g))
        g = 2.0f;
    // The inverse of the scale above: x = 0.5 is level 0.0316, and with gain 1 this gives log
    // (31.6) / log (1000) = 0.5 again.
    return std::log (level * 1000.0f * g) / std::log (1000.0f);
}

} // namespace Morvex
