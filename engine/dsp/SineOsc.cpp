/*
 * Renders a sine whose phase is bent before the table lookup, while a master phase restarts the
 * audible slave phase. Parameter changes mostly just mark the derived values stale;
 * updateFrequencies rebuilds increments, segment slopes and gain at the next block or note. For
 * each sample, processChannel warps the slave phase, looks up the sine once for the feedback and
 * again for the output, clips, then advances both phases. resync ties the slave to the master at
 * every master wrap, at a note-on and when the master phase is set.
 */
#include "engine/dsp/SineOsc.h"

#include "engine/dsp/DspRandom.h"
#include "engine/dsp/PhaseMath.h"
#include "engine/dsp/DspMath.h"
#include "engine/dsp/WaveTableSet.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{

/** The sine table of all sine oscillators, built by the first construction. */
const float* sharedSineSamples()
{
    static const WaveTableSet set = [] {
        WaveTableSet s;
        makeSineWaveTableSet (s);
        return s;
    }();
    return set[0].getSamples();
}

const float* sineSamples = nullptr;
// A cycle is 2 x 2^30 = 2^31 phase units here, hence shifts one lower than the table's own.
constexpr std::uint32_t sineIndexShift = WaveTable::indexShift - 1;
constexpr std::uint32_t sineFractionShift = WaveTable::fractionShift - 1;

float sanitisePhase (float x)
{
    return x >= -1.0f && x < 1.0f ? x : PhaseMath::wrapBipolar (x);
}

} // namespace

SineOsc::SineOsc()
{
    // Written by the first construction only: later ones must not write what voices read.
    if (sineSamples == nullptr)
        sineSamples = sharedSineSamples();
    setNumParameters (12);
    parameters[11] = 880.0f;
    parameters[8] = 1.0f;
    parameters[3] = DspRandom::bipolar();
}

float SineOsc::toValue (int index, float x) const
{
    constexpr float pi = 3.14159265f;
    switch (index)
    {
        case 5: return std::clamp ((2.0f * x - 1.0f) * pi, -pi, pi);
        case 6: return std::clamp (x, 0.0f, 1.0f);
        // The cube keeps the sign and gives finer control around the centre: 0.75 becomes 0.5,
        // then 0.125.
        case 7: { const float c = 2.0f * x - 1.0f; return std::clamp (c * c * c, -1.0f, 1.0f); }
        case 8: return x * 60.0f;
        default: return x;
    }
}

void SineOsc::setParameter (int index, float value)
{
    if (index == 3)
    {
        // The slave is moved along with the master, using the increments last computed.
        parameters[3] = sanitisePhase (value);
        parameters[10] = resync (parameters[3]);
        return;
    }
    parameters[(std::uint64_t) index] = value;
    if (index == 0 || index == 4 || index == 6 || index == 7 || index == 8)
        needsRecompute = true;
}

std::uint32_t SineOsc::toPhase (double x) noexcept
{
    return PhaseMath::toPhase (x * 1073741824.0);
}

void SineOsc::toTablePosition (double x, std::uint32_t& index, float& fraction) noexcept
{
    const std::uint32_t phase = toPhase (x);
    index = phase >> sineIndexShift;
    fraction = (float) ((phase >> sineFractionShift) & 0xFFu) * (1.0f / 256.0f);
}

float SineOsc::sineAt (float x) noexcept
{
    // x stays within a few cycles here; the exact float product keeps the double path's result
    const float scaled = x * 1073741824.0f;
    // The range test comes before the cast because converting an out-of-range float to an integer
    // is undefined; NaN fails it too and gives phase 0.
    const std::int64_t units = std::abs (scaled) < 9.0e18f ? (std::int64_t) scaled : 0;
    const std::uint32_t phase = (std::uint32_t) units & PhaseMath::phaseMask;
    const std::uint32_t index = phase >> sineIndexShift;
    const float fraction = (float) ((phase >> sineFractionShift) & 0xFFu) * (1.0f / 256.0f);
    // Reads one sample beyond the index, so the table must hold one past the highest index.
    return (1.0f - fraction) * sineSamples[index] + fraction * sineSamples[index + 1];
}

float SineOsc::resync (float a) const noexcept
{
    // The elapsed part of the master cycle, times the ratio of the increments, is the number of
    // slave cycles since the sync. With the slave an octave up, a master at -0.5 has run 0.25 of a
    // cycle and the slave 0.5, which is phase 0. This keeps the overshoot of a wrap instead of
    // restarting at exactly -1.
    const float t = ((a * 0.5f + 0.5f) / parameters[4]) * parameters[9];
    const float slave = (t - std::trunc (t)) * 2.0f - 1.0f;
    return std::isfinite (slave) ? slave : a; // a master at rest: the slave follows it
}

void SineOsc::updateFrequencies() noexcept
{
    const float reference = parameters[11] * samplePeriod;
    const float p4 = std::clamp (noteToFrequency (parameters[0], reference), 0.0f, 1.0f);
    const float p9 = std::clamp (noteToFrequency (parameters[0] + parameters[8], reference), 0.0f, 1.0f);
    // std::clamp lets NaN through, so the self-comparison replaces it with 0.
    parameters[4] = p4 == p4 ? p4 : 0.0f;
    parameters[9] = p9 == p9 ? p9 : 0.0f;
    const float slaveStep = parameters[9], asymmetry = parameters[6], saturation = parameters[7];

    // The inner segment is at least two slave steps wide, except at asymmetry 0, where it is
    // empty: two samples of a whole cycle would put a spike into every period of the sine.
    const float d = asymmetry > 0.0f ? 2.0f * (1.0f - asymmetry) * slaveStep + asymmetry : 0.0f;
    // The inner slope maps the segment's edges to +-0.5, and the outer segments continue from
    // there to +-1. With d = 0.5 the edge 0.25 gives 0.25 x 2 = 0.5 inside and 0.25 x 0.667 +
    // 0.333 = 0.5 outside.
    innerSlope = d > 0.0f ? 1.0f / d : -0.5f;
    halfWidth = d * 0.5f;
    // d reaches 2 only at half the sample rate with asymmetry 0; the outer segments are empty then
    outerSlope = d < 2.0f ? 1.0f / (2.0f - d) : 0.0f;
    const float h = 7.5f * slaveStep;

    if (saturation >= 0.0f)
    {
        // The drive weakens as pitch rises: saturation 1 at slave step 0.02 has h = 0.15 and gain
        // 9.5 instead of 11.
        gain = std::max (0.0f, saturation - h * saturation) * 10.0f + 1.0f;
        outerOffset = outerSlope - 1.0f;
    }
    else
    {
        const float g = saturation + 1.0f;
        // A smaller m flattens the slopes, so each segment plays less of its sine; h pulls m back
        // towards 1 at high pitch. The floor of 0.1 keeps the divisor of the gain away from zero.
        const float m = std::clamp (g + (1.0f - g) * h, 0.1f, 1.0f);
        innerSlope *= m;
        outerSlope *= m;
        outerOffset = outerSlope - 1.0f;
        gain = 1.0f / std::sin (m * 1.5707964f);
    }
    needsRecompute = false;
}

void SineOsc::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    // Must precede resync, which divides by the increments.
    updateFrequencies();
    // Start phase 0 lets the master run on from where it was; others are mapped to -1..1, 0.75
    // becoming -0.5.
    if (parameters[2] > 0.0f)
    {
        float a = 2.0f * parameters[2];
        if (a > 1.0f)
            a -= 2.0f;
        parameters[3] = a;
    }
    parameters[10] = resync (parameters[3]);
}

void SineOsc::processChannel (const float* fmInput, float* output, std::size_t count)
{
    if (needsRecompute)
        updateFrequencies();

    // Without an input the depth is 0, so the null pointer is never read.
    const float depth = fmInput != nullptr ? parameters[1] : 0.0f;
    // Scales a shape of -pi..pi to -1..1, a shift of up to one cycle.
    const float feedback = parameters[5] * 0.31830987f;
    const float masterStep = parameters[4], slaveStep = parameters[9];
    float master = parameters[3], slave = parameters[10];

    for (std::size_t i = 0; i < count; ++i)
    {
        const float o = warp (slave);
        const float s1 = sineAt (2.0f * o);
        const float q = o + s1 * feedback;
        const float s2 = sineAt (2.0f * q) * gain;
        output[i] = std::max (std::min (s2, 1.0f), -1.0f);

        if (depth > 0.0f)
        {
            const float fm = depth * fmInput[i];
            master += fm + masterStep;
            slave += fm + slaveStep;
            // one wrap step whatever the size of the modulation (no subtraction loop)
            if (! (slave >= -1.0f && slave < 1.0f))
                slave = PhaseMath::wrapBipolar (slave);
            if (! (master >= -1.0f && master < 1.0f))
            {
                master = PhaseMath::wrapBipolar (master);
                slave = resync (master);
            }
        }
        else
        {
            // Both steps lie within 0..1, so a phase below 1 stays below 2 and one subtraction is
            // enough.
            master += masterStep;
            slave += slaveStep;
            if (slave >= 1.0f)
                slave -= 2.0f;
            if (master >= 1.0f)
            {
                master -= 2.0f;
                slave = resync (master);
            }
        }
    }

    parameters[3] = master;
    parameters[10] = slave;
}

} // namespace Morvex
