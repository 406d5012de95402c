#include "engine/dsp/LadderFilter.h"

#include "engine/dsp/DspMath.h"
#include "engine/dsp/FastTrig.h"

#include <algorithm>
#include <cmath>

namespace
{

struct LadderCoefficients
{
    float p, k;

    explicit LadderCoefficients (float a) noexcept
        : p ((1.8f - 0.8f * a) * a), k (2.0f * Morvex::FastTrig::quarterSine (a) - 1.0f)
    {
    }

    /** q e^E with E = 1.386249 (1 - p), by its [2/2] Pade approximation. */
    float resonanceGain (float q) const noexcept
    {
        const float e = 1.386249f * (1.0f - p);
        return q * (12.0f + 6.0f * e + e * e) / (12.0f - 6.0f * e + e * e);
    }
};

} // namespace

LadderFilter::LadderFilter()
{
    Morvex::FastTrig::quarterSine (0.0f); // builds the shared table here, not on the audio thread
    setNumParameters (6);
    parameters[0] = 0.5f;
    parameters[2] = 1.0f;
}

void LadderFilter::reset()
{
    xp = y1 = y2 = y3 = y4 = 0.0f;
    resonanceGain = 0.0f;
    stale = snap = true;
}

float LadderFilter::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    resonance.step = 100.0f / newSampleRate;
    reset();
    return duration;
}

void LadderFilter::setParameter (int index, float value)
{
    if (value == parameters[(std::uint64_t) index])
        return;
    if (std::isnan (value))
        value = 0.0f;
    parameters[(std::uint64_t) index] = Morvex::routeVoiceFilterParameter (index, value, mode, modulationDepth, stale);
}

void LadderFilter::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    reset();
}

void LadderFilter::updateCoefficients()
{
    cutoff.setTarget (std::clamp (2.0f * parameters[0], 0.0f, 1.0f));
    cutoff.coefficient = std::min (1.0f, (std::abs (cutoff.target - cutoff.current) * 44100.0f + 10.0f) * blockDuration);
    const float r = parameters[1], h = r * 0.5f;
    resonance.setTarget (h * r + h);
    stale = false;
    if (snap)
    {
        cutoff.jumpToTarget();
        resonance.jumpToTarget();
        snap = false;
    }
}

template <int stage, bool withFm>
void LadderFilter::run (const float* input, float* output, std::size_t count, float h, float q) noexcept
{
    const float level = parameters[2], m = modulationDepth;
    LadderCoefficients c (h);
    float l = withFm ? resonanceGain : c.resonanceGain (q);
    float sxp = xp, s1 = y1, s2 = y2, s3 = y3, s4 = y4;
    // Without FM: how the input and the last output reach each stage within one sample.
    const float inputGain = 1.0f + inputFeedback * l;
    const float f1 = c.p * l, f2 = c.p * f1, f3 = c.p * f2, f4 = c.p * f3 + c.k;

    for (std::size_t i = 0; i < count; ++i)
    {
        const float s = level * input[i];
        float n1, n2, n3, n4;
        // Stage states below about 2^-119 are flushed, so a decay ends in zeros, not denormals.
        if constexpr (withFm)
        {
            // The input sets the coefficients, which would magnify any change of rounding: the
            // straight form.
            const float x = s - l * (s4 - inputFeedback * s);
            c = LadderCoefficients (std::clamp (h + x * m * h, 0.0f, 1.0f));
            n1 = Morvex::flushTiny ((sxp + x) * c.p - c.k * s1);
            n2 = Morvex::flushTiny ((n1 + s1) * c.p - c.k * s2);
            n3 = Morvex::flushTiny ((n2 + s2) * c.p - c.k * s3);
            n4 = (n3 + s3) * c.p - c.k * s4;
            l = c.resonanceGain (q);
            sxp = x;
        }
        else
        {
            // Every stage written as its part without the last output minus that output times a
            // per-block factor: the loop the last stage carries from sample to sample is one
            // multiply-subtract and the clipper; the stages' own chain runs beside it.
            const float u = s * inputGain;
            const float c1 = c.p * u + (c.p * sxp - c.k * s1);
            const float c2 = c.p * c1 + (c.p * s1 - c.k * s2);
            const float c3 = c.p * c2 + (c.p * s2 - c.k * s3);
            const float c4 = c.p * c3 + c.p * s3;
            n1 = Morvex::flushTiny (c1 - f1 * s4);
            n2 = Morvex::flushTiny (c2 - f2 * s4);
            n3 = Morvex::flushTiny (c3 - f3 * s4);
            n4 = c4 - f4 * s4;
            sxp = u - l * s4;
        }
        n4 = Morvex::flushTiny (n4 > 1.5f ? 1.0f : (n4 < -1.5f ? -1.0f : n4 - 0.148147f * n4 * n4 * n4));
        s1 = n1; s2 = n2; s3 = n3; s4 = n4;
        output[i] = stage == 0 ? s1 : stage == 1 ? s2 : stage == 2 ? s3 : s4;
    }

    resonanceGain = l;
    xp = sxp; y1 = s1; y2 = s2; y3 = s3; y4 = s4;
}

void LadderFilter::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;
    if (stale)
        updateCoefficients();
    const float h = cutoff.next(), q = resonance.next();
    const bool fm = modulationDepth > 0.0f;

    switch (mode)
    {
        case 1: fm ? run<1, true> (input, output, count, h, q) : run<1, false> (input, output, count, h, q); break;
        case 2: fm ? run<2, true> (input, output, count, h, q) : run<2, false> (input, output, count, h, q); break;
        case 3: fm ? run<3, true> (input, output, count, h, q) : run<3, false> (input, output, count, h, q); break;
        default: fm ? run<0, true> (input, output, count, h, q) : run<0, false> (input, output, count, h, q); break;
    }

    // A non-finite value would otherwise stay in the stages for good.
    if (! std::isfinite (xp + y1 + y2 + y3 + y4 + resonanceGain))
    {
        xp = y1 = y2 = y3 = y4 = 0.0f;
        resonanceGain = 0.0f;
    }
}
