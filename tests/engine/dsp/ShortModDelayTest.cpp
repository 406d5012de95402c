#include "engine/dsp/ShortModDelay.h"

#include "StereoEffectKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

using Morvex::ShortModDelay;
using namespace effect_test;

namespace
{

constexpr float rate = 48000.0f;

/** Wet gain of each channel at mix 1 and pan 0.5. */
constexpr double wet = 0.75;

/** A delay at 48 kHz, mix 1, centred, without modulation. */
struct PlainDelay
{
    explicit PlainDelay (float seconds, float feedback = 0.0f, float spread = 0.5f)
    {
        delay.prepare (rate, 256);
        delay.setParameter (0, 1.0f);
        delay.setParameter (11, 0.5f);
        delay.setParameter (1, seconds);
        delay.setParameter (2, feedback);
        delay.setParameter (3, spread);
        delay.setParameter (5, 0.0f);
    }

    ShortModDelay delay;
};

double windowSum (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < std::min (to, x.size()); ++i)
        sum += x[i];
    return sum;
}

double centroid (const std::vector<float>& x, std::size_t from, std::size_t to, std::size_t origin = 0)
{
    double sum = 0.0, moment = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        sum += x[i];
        moment += x[i] * ((double) i - (double) origin);
    }
    return moment / sum;
}

/** Gain of a one-pole with cutoff c (fraction of the rate) at frequency f (fraction of the rate). */
double onePoleGain (double c, double f, bool highPass)
{
    const double b = std::exp (-2.0 * M_PI * c);
    const auto z1 = std::polar (1.0, -2.0 * M_PI * f);
    const auto h = highPass ? 0.5 * (1.0 + b) * (1.0 - z1) / (1.0 - b * z1) : (1.0 - b) / (1.0 - b * z1);
    return std::abs (h);
}

/** Smear of an impulse through the always-present input low-pass at half the rate. */
constexpr double lowPassCentroid = 0.0453; // b / (1 - b) with b = e^-pi

} // namespace

TEST (ShortModDelay, MixAndPanSetTheWetAndDryGains)
{
    // Wet gains (1 - p^2) m and (1 - (1 - p)^2) m; each channel keeps 1 - its wet gain of dry.
    struct Case { float mix, pan, wetL, wetR; };
    const Case cases[] { { 1.0f, 0.5f, 0.75f, 0.75f }, { 1.0f, 0.0f, 1.0f, 0.0f }, { 0.6f, 1.0f, 0.0f, 0.6f }, { 0.5f, 0.25f, 0.46875f, 0.21875f } };

    for (const auto& c : cases)
    {
        PlainDelay d (0.01f);
        d.delay.setParameter (0, c.mix);
        d.delay.setParameter (11, c.pan);
        const auto out = render (d.delay, impulse (1024));
        SCOPED_TRACE (c.pan);
        EXPECT_FLOAT_EQ (out.left[0], 1.0f - c.wetL);
        EXPECT_FLOAT_EQ (out.right[0], 1.0f - c.wetR);
        EXPECT_NEAR (windowSum (out.left, 470, 500), c.wetL, 1.0e-5);
        EXPECT_NEAR (windowSum (out.right, 470, 500), c.wetR, 1.0e-5);
    }
}

TEST (ShortModDelay, TimeAndFeedbackSetTheEchoes)
{
    // 10 ms at 48 kHz: the tap sounds at 480 + 2 samples (one before its target of T + 3), each
    // repeat f times the one before.
    for (float control : { 0.75f, 0.3f, 1.0f })
    {
        PlainDelay d (0.01f);
        d.delay.setParameterNormalised (2, control);
        const double f = d.delay.getParameter (2);
        const auto out = render (d.delay, impulse (2048));
        SCOPED_TRACE (control);
        for (int k = 1; k <= 3; ++k)
        {
            const std::size_t at = (std::size_t) k * 482;
            EXPECT_NEAR (windowSum (out.left, at - 5, at + 20), wet * std::pow (f, k - 1), 1.0e-4);
            EXPECT_NEAR (centroid (out.left, at - 5, at + 20), (double) at + k * lowPassCentroid, 0.01);
            EXPECT_NEAR (windowSum (out.right, at - 5, at + 20), wet * std::pow (f, k - 1), 1.0e-4);
        }
        EXPECT_LT (peak (out.left, 1, 477), 1.0e-6f); // only the dry quarter before the echo
    }
}

TEST (ShortModDelay, SpreadShortensOneSideAndBothRepeatAtTheLongerTime)
{
    // Spread 0: left at T, right at 3 samples (2 effective), and the right line repeats at the
    // left time; spread 1 mirrors it; 0.25 puts the right side at half the time.
    struct Case { float spread; double leftFirst, rightFirst, period; };
    const Case cases[] {
        { 0.0f, 482.0, 2.0, 482.0 },
        { 1.0f, 2.0, 482.0, 482.0 },
        { 0.25f, 482.0, 242.0, 482.0 },
    };
    const double f = 0.5;

    for (const auto& c : cases)
    {
        PlainDelay d (0.01f, (float) f, c.spread);
        const auto out = render (d.delay, impulse (2048));
        SCOPED_TRACE (c.spread);
        for (int k = 0; k < 3; ++k)
        {
            const double atL = c.leftFirst + k * c.period, atR = c.rightFirst + k * c.period;
            EXPECT_NEAR (windowSum (out.left, (std::size_t) atL - 1, (std::size_t) atL + 12), wet * std::pow (f, k), 1.0e-4) << k;
            EXPECT_NEAR (windowSum (out.right, (std::size_t) atR - 1, (std::size_t) atR + 12), wet * std::pow (f, k), 1.0e-4) << k;
        }
    }
}

TEST (ShortModDelay, LfoShortensTheDelayByASquaredParabola)
{
    // Speed v, depth control 0.05: the depth is 0.05 / v samples; the read sits at
    // T + 2 - depth * (4 phi (1 - phi))^2.
    const float speed = 1.0f / 4800.0f;
    PlainDelay d (0.02f);
    d.delay.setParameter (4, speed);
    d.delay.setParameter (5, 0.05f);
    const double depth = 0.05 / speed;

    const std::size_t spacing = 1200, length = 4800 * 3;
    Stereo in (length);
    for (std::size_t t = 0; t + spacing < length; t += spacing)
        in.left[t] = 1.0f;
    const auto out = render (d.delay, in);

    double shortest = 1.0e9;
    for (std::size_t t = 0; t + spacing < length; t += spacing)
    {
        const double measured = centroid (out.left, t + 600, t + 1000, t) - lowPassCentroid;
        double phi = ((double) t + measured) * speed;
        phi -= std::floor (phi);
        const double q = 4.0 * phi * (1.0 - phi);
        EXPECT_NEAR (measured, 962.0 - depth * q * q, 0.5) << "impulse at " << t;
        shortest = std::min (shortest, measured);
    }
    EXPECT_LT (shortest, 962.0 - 0.9 * depth);
}

TEST (ShortModDelay, FiltersShapeTheInputAndTheRepeats)
{
    // Input filters shape the first echo; feedback filters shape each repeat relative to the one
    // before. Probe: a 6 kHz sine (1/8 of the rate).
    struct Case { int index; float cutoff; bool highPass; bool inFeedback; };
    const Case cases[] {
        { 7, 0.2f, true, false },    // Low Cut
        { 8, 0.02f, false, false },  // High Cut
        { 9, 0.2f, true, true },     // Low Damp
        { 10, 0.02f, false, true },  // High Damp
    };
    const double probe = 0.125;
    const double openLowPass = onePoleGain (0.5, probe, false); // the other low-pass stays open

    for (const auto& c : cases)
    {
        PlainDelay d (0.1f, 1.0f);
        d.delay.setParameter (c.index, c.cutoff);
        const auto in = sine (probe * rate, rate, 48000);
        Stereo burst (48000);
        std::copy (in.left.begin(), in.left.begin() + 2400, burst.left.begin());
        std::copy (in.left.begin(), in.left.begin() + 2400, burst.right.begin());
        const auto out = render (d.delay, burst);

        // Echo k lies at k * 4802 samples; measure the steady middle of echoes 1 and 2.
        const double echo1 = rms (out.left, 4802 + 600, 4802 + 1800);
        const double echo2 = rms (out.left, 2 * 4802 + 600, 2 * 4802 + 1800);
        const double shaped = onePoleGain (c.cutoff, probe, c.highPass);
        const double inputGain = c.inFeedback ? openLowPass : (c.highPass ? shaped * openLowPass : shaped);
        const double repeatGain = c.inFeedback ? (c.highPass ? shaped * openLowPass : shaped) : openLowPass;
        SCOPED_TRACE (c.index);
        EXPECT_NEAR (echo1 / (wet / std::sqrt (2.0)), inputGain, 0.01 * inputGain);
        EXPECT_NEAR (echo2 / echo1, repeatGain, 0.01 * repeatGain);
    }
}

TEST (ShortModDelay, TimesPastTheLineAreBounded)
{
    PlainDelay d (10.0f);
    const auto out = render (d.delay, impulse (70000));
    const auto at = peakIndex (out.left);
    EXPECT_NEAR ((double) at, ShortModDelay::maxDelaySamples - 1.0, 1.0);
    EXPECT_TRUE (allFinite (out));
}

TEST (ShortModDelay, NonFiniteOutputIsReportedSilencedAndCleared)
{
    PlainDelay d (0.001f, 0.5f);
    d.delay.setParameter (0, 0.5f);
    render (d.delay, noise (1024, 22));

    const int before = ShortModDelay::nanReport().getCount();
    Stereo bad = noise (256, 23);
    bad.left[0] = std::numeric_limits<float>::infinity();
    bad.right[255] = std::numeric_limits<float>::quiet_NaN();
    const auto silenced = render (d.delay, bad);
    EXPECT_EQ (ShortModDelay::nanReport().getCount(), before + 1);
    EXPECT_EQ (peak (silenced), 0.0f);

    const auto after = render (d.delay, noise (2048, 24));
    EXPECT_TRUE (allFinite (after));
    EXPECT_GT (peak (after), 0.1f);
}
