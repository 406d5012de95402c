/*
 * Filters one channel with a second-order recursive section whose type, cutoff, resonance and gain
 * come from parameters. Parameter changes only set ramp targets or mark the coefficients stale;
 * the next processChannel or getResponse call then recomputes them. Within one processChannel call
 * the coefficients stay constant, and the input and output history carries over to the next call,
 * so each signal needs its own filter object.
 */
#include "engine/dsp/BiQuadFilter.h"

#include "engine/NanReporter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

Morvex::NanReporter reporterSite ("BFilter"); // built as the module loads, never on the audio path

Morvex::NanReporter& reporter()
{
    return reporterSite;
}

/** A value of magnitude 2^-67 .. 1.35e-20 with sign and top mantissa bits from the state. */
inline float noiseValue (std::uint32_t state) noexcept
{
    const std::uint32_t bits = (state & 0x807F0000u) | 0x1E000000u;
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

} // namespace

BiQuadFilter::BiQuadFilter()
{
    setNumParameters (6);
    parameters[0] = 1.0f;
    parameters[4] = 3.0f;
    cutoff.setTarget (1.0f);
}

void BiQuadFilter::clearState() noexcept
{
    y1 = y2 = x1 = x2 = 0.0f;
}

void BiQuadFilter::reset()
{
    clearState();
    // A fixed seed makes the added noise the same after every reset.
    noiseState = 1;
    parameters[5] = 0.0f;
}

float BiQuadFilter::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    // Coefficient updates advance the ramps once per processChannel call, not per sample, so the
    // step grows with the block duration.
    cutoff.step = resonance.step = gain.step = 100.0f * duration;
    return duration;
}

float BiQuadFilter::toValue (int index, float x) const
{
    constexpr float pi = 3.14159265f;
    switch (index)
    {
        // Below pi / 2, where the float tangent of the bilinear types turns huge and negative.
        case 0: return std::clamp (pi * x, 10.0f / sampleRate, maxCutoffAngle);
        case 1: return std::clamp (x, 0.0f, 1.0f);
        case 2: return std::clamp (x, -1.0f, 1.0f);
        default: return x;
    }
}

// Expects values already converted by toValue and does not clamp them. Cutoff, resonance and gain
// glide to the new value, while a type change makes the next update jump.
void BiQuadFilter::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    switch (index)
    {
        case 0: cutoff.setTarget (value); break;
        case 1: resonance.setTarget (value); break;
        case 2: gain.setTarget (value); break;
        case 4: type = getParameterInt (4); stale = true; break;
        default: break;
    }
}

void BiQuadFilter::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    reset();
    // Makes the first block of the note jump to the targets instead of gliding from the previous
    // note's settings.
    stale = true;
}

void BiQuadFilter::setUseResonance (bool shouldUseResonance)
{
    if (shouldUseResonance != useResonance)
    {
        useResonance = shouldUseResonance;
        stale = true;
    }
}

bool BiQuadFilter::rampsSettled() const noexcept
{
    // The sum of the three distances: differences that cancel exactly count as settled.
    const float sum = (cutoff.target - cutoff.current) + (resonance.target - resonance.current)
                      + (gain.target - gain.current);
    return sum == 0.0f;
}

void BiQuadFilter::jumpRamps() noexcept
{
    for (auto* ramp : { &cutoff, &resonance, &gain })
        ramp->jumpToTarget();
}

// Each call advances all three ramps by one step, so an extra call would shorten a glide.
void BiQuadFilter::computeCoefficients()
{
    float w = cutoff.next();
    const float g = gain.next();
    float r = resonance.next();

    const float A = std::pow (10.0f, std::abs (g));
    // Shelf resonance shrinks with the gain. At g = 0 this leaves alpha equal to beta with A = 1,
    // so numerator and denominator match and the shelf is flat.
    if (type == 0 || type == 1)
        r *= std::abs (g);
    if (type == 3)
        w = std::min (w, maxCutoffAngle);

    // r = 0 gives the Butterworth Q of 0.707 and r = 1 about 70.7; the factor 0.99 keeps the
    // divisor above 0.
    const float Q = 0.70710677f / (1.0f - 0.99f * r);
    const float K = std::tan (w), K2 = K * K;
    float alpha = K / Q;
    const float beta = std::sqrt (2.0f * A) * K;
    if ((type == 3 || type == 4 || type == 5) && ! useResonance)
        alpha = 1.4142135f * K;

    // These defaults pass the input through unchanged, which is what an unlisted type gets.
    float nb0 = 1, nb1 = 0, nb2 = 0, na1 = 0, na2 = 0, n = 1;
    // For types 0 to 2 a cut swaps the boost's numerator and denominator, so gain -g exactly
    // undoes gain g. Types 3 to 6 are low-pass, band-pass, high-pass and notch; 7 and 8 are
    // one-pole low-pass and high-pass. Example for type 3 at K = 1, r = 0: alpha = 1.414 and n =
    // 3.414, so b0 = 0.293, b1 = 0.586 and b2 = 0.293.
    switch (type)
    {
        case 0:
            if (g >= 0.0f) { nb0 = 1 + beta + A * K2; nb1 = 2 * (A * K2 - 1); nb2 = 1 - beta + A * K2; na1 = 2 * (K2 - 1); na2 = 1 - alpha + K2; n = 1 + alpha + K2; }
            else           { nb0 = 1 + alpha + K2; nb1 = 2 * (K2 - 1); nb2 = 1 - alpha + K2; na1 = 2 * (A * K2 - 1); na2 = 1 - beta + A * K2; n = 1 + beta + A * K2; }
            break;
        case 1:
            if (g >= 0.0f) { nb0 = A + beta + K2; nb1 = 2 * (K2 - A); nb2 = A - beta + K2; na1 = 2 * (K2 - 1); na2 = 1 - alpha + K2; n = 1 + alpha + K2; }
            else           { nb0 = 1 + alpha + K2; nb1 = 2 * (K2 - 1); nb2 = 1 - alpha + K2; na1 = 2 * (K2 - A); na2 = A - beta + K2; n = A + beta + K2; }
            break;
        case 2:
            if (g >= 0.0f) { nb0 = 1 + alpha * A + K2; nb1 = 2 * (K2 - 1); nb2 = 1 - alpha * A + K2; na1 = 2 * (K2 - 1); na2 = 1 - alpha + K2; n = 1 + alpha + K2; }
            else           { nb0 = 1 + alpha + K2; nb1 = 2 * (K2 - 1); nb2 = 1 - alpha + K2; na1 = 2 * (K2 - 1); na2 = 1 - alpha * A + K2; n = 1 + alpha * A + K2; }
            break;
        case 3: nb0 = K2; nb1 = 2 * K2; nb2 = K2; na1 = 2 * (K2 - 1); na2 = 1 - alpha + K2; n = 1 + alpha + K2; break;
        case 4: nb0 = K; nb1 = 0; nb2 = -K; na1 = 2 * (K2 - 1); na2 = 1 - alpha + K2; n = 1 + alpha + K2; break;
        case 5: nb0 = 1; nb1 = -2; nb2 = 1; na1 = 2 * (K2 - 1); na2 = 1 - alpha + K2; n = 1 + alpha + K2; break;
        case 6: nb0 = 1 + K2; nb1 = 2 * (K2 - 1); nb2 = 1 + K2; na1 = 2 * (K2 - 1); na2 = 1 - alpha + K2; n = 1 + alpha + K2; break;
        case 7: { const float e = std::exp (-2.0f * w); nb0 = 1 - e; na1 = -e; break; }
        case 8: { const float e = std::exp (-2.0f * w); nb0 = (1 + e) * 0.5f; nb1 = -(1 + e) * 0.5f; na1 = -e; break; }
        default: break;
    }

    b0 = nb0 / n;
    b1 = nb1 / n;
    b2 = nb2 / n;
    // The feedback terms are stored negated, so the sample loop only adds; getResponse subtracts
    // them for the same reason.
    feedback1 = -na1 / n;
    feedback2 = -na2 / n;
    updatePending = false;
}

void BiQuadFilter::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;

    // Stale coefficients jump straight to the targets; otherwise an unfinished ramp moves one step
    // per call.
    if (stale)
    {
        jumpRamps();
        computeCoefficients();
        stale = false;
    }
    else if (! rampsSettled())
    {
        computeCoefficients();
    }

    std::uint32_t state = noiseState;
    float sx1 = x1, sx2 = x2, sy1 = y1, sy2 = y2, y = 0.0f;
    const float c0 = b0, c1 = b1, c2 = b2, f1 = feedback1, f2 = feedback2;
    for (std::size_t i = 0; i < count; ++i)
    {
        state = state * 1234567u + 890123u;
        // The input is read before output[i] is written, so both may be the same buffer.
        const float x = input[i] + noiseValue (state);
        y = c0 * x + c1 * sx1 + c2 * sx2 + f1 * sy1 + f2 * sy2;
        output[i] = y;
        sx2 = sx1;
        sx1 = x;
        sy2 = sy1;
        // Only the value fed back is limited; the output sample itself is not.
        sy1 = std::clamp (y, -40.0f, 40.0f);
    }
    noiseState = state;
    x1 = sx1; x2 = sx2; y1 = sy1; y2 = sy2;
    parameters[5] = y;

    // A NaN passes the clamp and circulates through the feedback, so testing the last sample also
    // catches one that arose earlier in the run.
    if (! std::isfinite (y))
    {
        reporter().reportNan();
        clearState(); // a non-finite value would otherwise stay in the recursion for good
    }
}

// Changes the filter: an unfinished glide is ended at its targets. x is a fraction of the sample
// rate, with 0.5 the Nyquist limit.
std::complex<float> BiQuadFilter::getResponse (float x)
{
    if (stale || ! rampsSettled())
    {
        jumpRamps();
        computeCoefficients();
        stale = false;
    }
    const float w = std::clamp (2.0f * 3.14159265f * x, 0.0f, 3.14159265f);
    // z stands for a delay of one sample. For the type 3 example at x = 0.25, z = -i and the
    // magnitude is 0.586 / 0.828 = 0.707, the expected 3 dB drop at cutoff.
    const std::complex<float> z = std::polar (1.0f, -w);
    const std::complex<float> numerator = b0 + b1 * z + b2 * z * z;
    std::complex<float> denominator = 1.0f - feedback1 * z - feedback2 * z * z;
    if (std::abs (denominator) < 1e-30f) // a pole on the unit circle: a large, finite answer
        denominator = 1e-30f;
    return numerator / denominator;
}
