/*
 * Adds a delayed, limited copy of the signal to the input and feeds that copy back into the line.
 * Parameter writes and note-ons only raise flags; the next block recomputes the targets first and
 * resets second, so that a reset jumps to the new values. Delay and feedback take one glide step
 * per block and stay fixed during the sample loop.
 */
#include "engine/dsp/CombFilter.h"

#include "engine/NanReporter.h"
#include "engine/dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace
{
Morvex::NanReporter combFilterSite ("CombFilter"); // built as the module loads, never on the audio path
} // namespace

CombFilter::CombFilter (Line kind) : ownedLine (kind == Line::owned ? new float[bufferSize]() : nullptr)
{
    line = ownedLine.get();
    setNumParameters (2);
}

// The caller keeps ownership of a lent line, which must stay alive until it is replaced or given
// up with null.
void CombFilter::useLine (float* newLine) noexcept
{
    line = newLine;

    if (line != nullptr)
        std::fill (line, line + bufferSize, 0.0f);
}

void CombFilter::reset()
{
    y = 0.0f;
    writeIndex = 0;
    if (line != nullptr)
        std::fill (line, line + bufferSize, 0.0f);
    delay = delayTarget;
    feedback = feedbackTarget;
    stale = true;
    resetRequested = false;
}

void CombFilter::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    if (index == 0 || index == 1)
        stale = true;
}

void CombFilter::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    resetRequested = true;
}

void CombFilter::updateCoefficients()
{
    const float f = parameters[0];
    float target = 2.0f / f;
    // f = 0.01 gives 200 samples. f = 0 gives infinity and is clamped to 16383, and the
    // self-comparison sends NaN there too.
    target = target == target ? std::clamp (target, 2.0f, 16383.0f) : 16383.0f;
    const float jump = target - delayTarget;
    // A change of one sample or more is taken at once, while smaller ones glide: a change of 0.1
    // samples gives a factor of 0.02 per block.
    delayGlide = std::min (1.0f, jump * jump + 0.01f);
    delayTarget = target;

    const float d = 2.0f * parameters[1] - 1.0f;
    // The fourth power makes the ends flat: a control of 0.75 gives d = 0.5 and feedback 1 -
    // 0.0625 = 0.9375, and 0.25 gives -0.9375.
    const float shaped = d < 0.0f ? std::pow (d + 1.0f, 4.0f) - 1.0f : 1.0f - std::pow (1.0f - d, 4.0f);
    feedbackTarget = std::clamp (shaped, -1.0f, 1.0f);
    stale = false;
}

void CombFilter::processChannel (const float* input, float* output, std::size_t count)
{
    if (stale)
        updateCoefficients();
    if (resetRequested)
        reset();

    delay += (delayTarget - delay) * delayGlide;
    feedback += (feedbackTarget - feedback) * feedbackGlide;

    if (line == nullptr)
    {
        if (output != input)
            std::copy (input, input + count, output);

        return;
    }

    const float t = delay, fraction = t - std::floor (t);
    std::uint32_t w = writeIndex;
    std::uint32_t r = (w - (std::uint32_t) t - 1u) & mask;
    float eta;
    std::uint32_t newerOffset, olderOffset;
    // The all-pass supplies 1 + fraction samples below 0.5 and fraction samples otherwise, with
    // the read offsets moved to match. This keeps eta between -0.2 and 1/3, away from the slowly
    // decaying ringing near 1. A delay of 100.25 reads from 99 samples back and adds 1.25, with
    // eta about -0.111.
    if (fraction < 0.5f)
    {
        eta = -fraction / (2.0f + fraction);
        newerOffset = 2;
        olderOffset = 1;
    }
    else
    {
        eta = (1.0f - fraction) / (1.0f + fraction);
        newerOffset = 1;
        olderOffset = 0;
    }

    const float g = feedback;
    float state = y;
    for (std::size_t i = 0; i < count; ++i)
    {
        const float newer = line[(r + newerOffset) & mask], older = line[(r + olderOffset) & mask];
        state = Morvex::flushTiny (eta * newer + older - eta * state);
        // Limiting before the feedback gain, itself within +-1, keeps each stored sample within 1
        // of the input, even at full feedback.
        const float v = std::clamp (state, -1.0f, 1.0f);
        const float x = input[i];
        line[w] = v * g + x;
        output[i] = v + x;
        w = (w + 1) & mask;
        r = (r + 1) & mask;
    }
    writeIndex = w;
    y = state;

    // The line would otherwise keep a non-finite value circulating (also one that entered it
    // in this block and has not come round yet).
    if (! std::isfinite (y) || Morvex::hasNonFinite (input, count))
    {
        combFilterSite.reportNan();
        reset();
    }
}

std::complex<float> CombFilter::getResponse (float x)
{
    const std::complex<double> zd = std::polar (1.0, -2.0 * M_PI * (double) x * (double) delayTarget);
    // Solves the loop without its limiter: feedback 0.5 at x = 0 gives 1 + 1 / 0.5 = 3. Full
    // feedback makes the divisor 0 at a peak, which is why the result below has a finite
    // substitute.
    const std::complex<double> h = 1.0 + zd / (1.0 - (double) feedbackTarget * zd);
    const double magnitude = std::abs (h);
    return { std::isfinite (magnitude) ? (float) magnitude : 1.0e20f, 0.0f };
}
