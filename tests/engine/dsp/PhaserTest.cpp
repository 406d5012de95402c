#include "engine/dsp/Phaser.h"

#include "StereoEffectKit.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <limits>

using Morvex::Phaser;
using namespace effect_test;

namespace
{

constexpr float rate = 48000.0f;

/** Total phase change of a response from DC to Nyquist, unwrapped, in turns (negative for a
    lagging response). */
double phaseTurnsToNyquist (const std::vector<float>& response)
{
    constexpr int order = 16;
    const std::size_t n = (std::size_t) 1 << order;
    std::vector<std::complex<float>> in (n), out (n);
    for (std::size_t i = 0; i < std::min (n, response.size()); ++i)
        in[i] = response[i];
    juce::dsp::FFT (order).perform (in.data(), out.data(), false);

    double total = 0.0;
    for (std::size_t k = 1; k <= n / 2; ++k)
        total += std::arg (out[k] / out[k - 1]);
    return total / (2.0 * M_PI);
}

/** Phase of a 1 kHz probe in the output relative to the input, per 10 ms window. */
std::vector<double> probePhases (const std::vector<float>& out, const std::vector<float>& in, std::size_t from)
{
    std::vector<double> phases;
    const double w = 2.0 * M_PI * 1000.0 / rate;
    for (std::size_t start = from; start + 480 <= out.size(); start += 480)
    {
        std::complex<double> a = 0.0, b = 0.0;
        for (std::size_t i = start; i < start + 480; ++i)
        {
            const auto e = std::polar (1.0, -w * (double) i);
            a += (double) out[i] * e;
            b += (double) in[i] * e;
        }
        phases.push_back (std::arg (a / b));
    }
    return phases;
}

double angleDistance (double a, double b)
{
    return std::abs (std::remainder (a - b, 2.0 * M_PI));
}

} // namespace

TEST (Phaser, StageValueSetsTheNumberOfSections)
{
    // A second-order allpass turns the phase through a full cycle from DC to Nyquist, so the
    // wet response of a chain of M sections turns M times.
    struct Case { float normalised; int sections; };
    const Case cases[] { { 0.0f, 2 }, { 0.2f, 4 }, { 0.34f, 6 }, { 0.5f, 8 }, { 0.67f, 10 }, { 5.0f / 6.0f, 12 }, { 1.0f, 12 } };

    for (const auto& c : cases)
    {
        Phaser phaser;
        phaser.prepare (rate, 256);
        phaser.setParameter (0, 1.0f);
        phaser.setParameter (3, 0.0f);
        phaser.setParameter (4, 0.6f);
        phaser.setParameter (5, 0.5f);
        phaser.setParameterNormalised (1, c.normalised);
        render (phaser, Stereo (96000)); // let the centre pitch settle
        phaser.reset();
        const auto out = render (phaser, impulse (1 << 16));
        EXPECT_NEAR (phaseTurnsToNyquist (out.left), -c.sections, 0.05) << c.normalised;
        EXPECT_NEAR (phaseTurnsToNyquist (out.right), -c.sections, 0.05) << c.normalised;
    }
}

TEST (Phaser, SectionIsTheSecondOrderAllpassOfItsCoefficients)
{
    // Reference: y = c0 y1 + c1 y2 + c2 x + c3 x1 + c4 x2 with c0 = c3 = 2 - d^2 - k,
    // c1 = c2 = k - 1, c4 = -1, k = (2 - d) q d, d the sweep frequency in cycles per sample.
    struct Case { float pitch, q; };
    for (const auto& c : { Case { 0.5f, 0.5f }, Case { 0.9f, 0.1f }, Case { 0.2f, 1.0f }, Case { 1.0f, 1.0f } })
    {
        Phaser::AllpassCoefficients coefficients;
        coefficients.pitchToFrequency.prepare (rate, 1);
        const float returned = coefficients.update (c.pitch, c.q);

        const double d = std::min (1.0, 440.0 / rate * std::pow (2.0, (128.0 * c.pitch - 69.0) / 12.0));
        const double k = (2.0 - d) * c.q * d;
        EXPECT_NEAR (returned, k - 1.0, 1.0e-5);

        Phaser::AllpassState state;
        double y1 = 0, y2 = 0, x1 = 0, x2 = 0;
        for (int n = 0; n < 400; ++n)
        {
            const double x = n == 0 ? 1.0 : (n < 200 ? std::sin (0.3 * n) : 0.0);
            const double y = (2.0 - d * d - k) * y1 + (k - 1.0) * y2 + (k - 1.0) * x + (2.0 - d * d - k) * x1 - x2;
            y2 = y1; y1 = y; x2 = x1; x1 = x;
            ASSERT_NEAR (state.process ((float) x, coefficients), y, 2.0e-4) << "pitch " << c.pitch << " sample " << n;
        }
    }
}

TEST (Phaser, DeepFastSweepsStayBounded)
{
    // Sweeping down to the lowest notes, where the sections' poles sit next to z = 1, at a fast
    // LFO: the sections must not amplify their own rounding.
    for (float pitch : { 0.0f, 0.4f, 1.0f })
    {
        Phaser phaser;
        phaser.prepare (rate, 256);
        phaser.setParameter (0, 1.0f);
        phaser.setParameter (1, 5.0f);
        phaser.setParameter (2, 0.002f);
        phaser.setParameter (3, 1.0f);
        phaser.setParameter (4, pitch);
        phaser.setParameter (5, 0.1f);
        const auto out = render (phaser, noise (96000, 8));
        EXPECT_LT (peak (out), 20.0f) << pitch;

        // A constant input comes through unchanged however the sections move.
        const auto dc = render (phaser, Stereo (48000, 0.25f));
        EXPECT_NEAR (dc.left.back(), 0.25f, 1.0e-3f) << pitch;
    }
}

TEST (Phaser, AudioRateSweepsWithFeedbackStayBounded)
{
    // At audio-rate speeds the moving sections gain energy; with feedback near its ends the loop
    // would grow without limit if the fed-back signal were not bounded.
    for (float speed : { 0.01f, 0.1f, 1.0f })
    {
        for (float feedback : { -0.99f, 0.7f, 0.99f })
        {
            for (float stages : { 0.0f, 5.0f })
            {
                Phaser phaser;
                phaser.prepare (rate, 256);
                phaser.setParameter (0, 1.0f);
                phaser.setParameter (1, stages);
                phaser.setParameter (2, speed);
                phaser.setParameter (3, 1.0f);
                phaser.setParameter (5, 0.1f);
                phaser.setParameter (6, feedback);
                const auto out = render (phaser, noise (48000, 9));
                EXPECT_LT (peak (out), 1000.0f) << speed << " " << feedback << " " << stages;
            }
        }
    }
}

TEST (Phaser, FeedbackSetsTheGainAtDc)
{
    // The chain passes DC with gain 1, so the loop gives 1 / (1 - f) there.
    for (float control : { 0.5f, 0.75f, 0.25f, 0.9f })
    {
        Phaser phaser;
        phaser.prepare (rate, 256);
        phaser.setParameter (0, 1.0f);
        phaser.setParameter (3, 0.0f);
        phaser.setParameterNormalised (6, control);
        const float f = phaser.getParameter (6);
        const auto out = render (phaser, Stereo (96000, 0.1f));
        EXPECT_NEAR (out.left.back(), 0.1f / (1.0f - f), 0.003f / (1.0f - f)) << control;
        EXPECT_NEAR (out.right.back(), 0.1f / (1.0f - f), 0.003f / (1.0f - f)) << control;
    }
}

TEST (Phaser, SpreadShiftsTheRightSweep)
{
    // One LFO cycle takes 2 / speed = 48000 samples. The probe's phase traces the sweep: spread 1
    // puts the right channel half a cycle (24000 samples, 50 windows) behind the left one.
    struct Case { float spread; std::size_t lagWindows; };
    for (const auto& c : { Case { 0.0f, 0 }, Case { 1.0f, 50 }, Case { 2.0f, 0 }, Case { 0.5f, 25 } })
    {
        Phaser phaser;
        phaser.prepare (rate, 256);
        phaser.setParameter (0, 1.0f);
        phaser.setParameter (1, 1.0f);
        phaser.setParameter (2, 2.0f / 48000.0f);
        phaser.setParameter (3, 0.3f);
        phaser.setParameter (4, 0.55f);
        phaser.setParameter (7, c.spread);

        const auto in = sine (1000.0, rate, 48000 * 5);
        const auto out = render (phaser, in);
        const auto left = probePhases (out.left, in.left, 48000 * 3);
        const auto right = probePhases (out.right, in.right, 48000 * 3);

        SCOPED_TRACE (c.spread);
        double range = 0.0, worst = 0.0;
        for (std::size_t i = 0; i + 100 < left.size(); ++i)
        {
            range = std::max (range, angleDistance (left[i], left[0]));
            // right at t equals left half a cycle earlier, i.e. left at t + lag (a cycle is 100 windows)
            worst = std::max (worst, angleDistance (right[i + (100 - c.lagWindows) % 100], left[i]));
        }
        EXPECT_GT (range, 1.0); // the sweep moves the probe's phase a lot
        EXPECT_LT (worst, 0.05);
    }
}

TEST (Phaser, DepthZeroHoldsTheSectionsAtTheCentrePitch)
{
    Phaser phaser;
    phaser.prepare (rate, 256);
    phaser.setParameter (0, 1.0f);
    phaser.setParameter (2, 0.001f);
    phaser.setParameter (3, 0.0f);
    phaser.setParameter (4, 0.55f);
    const auto in = sine (1000.0, rate, 48000 * 4);
    const auto out = render (phaser, in);
    const auto phases = probePhases (out.left, in.left, 48000 * 3);
    for (double p : phases)
        EXPECT_LT (angleDistance (p, phases[0]), 1.0e-3);
}

TEST (Phaser, NonFiniteStateIsReportedSilencedAndCleared)
{
    Phaser phaser;
    phaser.prepare (rate, 256);
    phaser.setParameter (0, 0.5f);
    render (phaser, noise (1024, 2));

    const int before = Phaser::nanReport().getCount();
    Stereo bad = noise (256, 3);
    bad.left[0] = std::numeric_limits<float>::quiet_NaN();
    const auto silenced = render (phaser, bad);
    EXPECT_EQ (Phaser::nanReport().getCount(), before + 1);
    EXPECT_EQ (peak (silenced), 0.0f);

    const auto after = render (phaser, noise (1024, 4));
    EXPECT_TRUE (allFinite (after));
    EXPECT_GT (peak (after), 0.1f);
}
