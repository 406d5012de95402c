#include "engine/dsp/StereoCompressor.h"

#include "StereoEffectKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Morvex::StereoCompressor;
using namespace effect_test;

namespace
{

constexpr float rate = 48000.0f;

double toDb (double x) { return 20.0 * std::log10 (x); }

/** The textbook soft-knee gain computer in dB, with the knee spanning `width` dB around the
    threshold (this compressor's knee control K gives a width of 2K). */
double expectedGainDb (double levelDb, double thresholdDb, double ratio, double width)
{
    const double over = levelDb - thresholdDb;
    const double slope = 1.0 / ratio - 1.0;
    if (2.0 * over < -width)
        return 0.0;
    if (2.0 * std::abs (over) <= width && width > 0.0)
        return slope * (over + width / 2.0) * (over + width / 2.0) / (2.0 * width);
    return slope * over;
}

struct Settings
{
    float threshold = 1.0f, ratio = 1.0f, attackMs = 0.1f, releaseMs = 1.0f, knee = 0.0f;
};

void apply (StereoCompressor& c, const Settings& s)
{
    c.setParameter (0, s.threshold);
    c.setParameter (1, s.ratio);
    c.setParameter (2, s.attackMs);
    c.setParameter (3, s.releaseMs);
    c.setParameter (6, s.knee);
}

/** Output of a steady DC input of `level` after the detector and envelope settled. */
double settledGain (const Settings& s, float level)
{
    StereoCompressor c;
    c.prepare (rate, 256);
    apply (c, s);
    const auto out = render (c, Stereo (24000, level));
    return out.left.back() / level;
}

/** Samples until the envelope (parameter 7) first reaches `fraction` of the way from its start
    to `target`, rendering `input` one sample at a time. */
std::size_t samplesToReach (StereoCompressor& c, float input, float target, float fraction)
{
    const float start = c.getParameter (7);
    const float goal = start + (target - start) * fraction;
    float l = input, r = input, outL, outR;
    const float* in[] { &l, &r };
    float* out[] { &outL, &outR };
    for (std::size_t n = 1; n < 1000000; ++n)
    {
        c.process (in, out, 1);
        const float e = c.getParameter (7);
        if ((target > start && e >= goal) || (target < start && e <= goal))
            return n;
    }
    return 0;
}

} // namespace

TEST (StereoCompressor, ToValueCoversTheControlRanges)
{
    StereoCompressor c;
    struct Case { int index; float x; float expected; };
    const Case cases[] {
        { 0, 0.0f, 0.001f }, { 0, 1.0f, 1.0f }, { 0, 0.8f, 0.25118864f },
        { 1, 0.0f, 1.0f }, { 1, 1.0f, 100.0f },
        { 2, 0.0f, 0.1f }, { 2, 1.0f, 100.0f },
        { 3, 0.0f, 1.0f }, { 3, 1.0f, 1000.0f },
        { 4, 0.5f, 1.0f }, { 5, 1.0f, 10.0f }, { 6, 0.5f, 30.0f },
        { 0, std::numeric_limits<float>::quiet_NaN(), 0.001f }, { 6, -3.0f, 0.0f }, { 1, 7.0f, 100.0f },
    };
    for (const auto& k : cases)
        EXPECT_NEAR (c.toValue (k.index, k.x), k.expected, k.expected * 1.0e-5f) << k.index << " " << k.x;

    // The initial settings: -12 dB threshold, ratio 1, fast attack, 4 ms release, unity gains.
    EXPECT_NEAR (c.getParameter (0), 0.2512f, 1.0e-4f);
    EXPECT_EQ (c.getParameter (1), 1.0f);
    EXPECT_NEAR (c.getParameter (2), 0.1f, 1.0e-6f);
    EXPECT_NEAR (c.getParameter (3), 3.98f, 0.01f);
    EXPECT_EQ (c.getParameter (4), 1.0f);
    EXPECT_EQ (c.getParameter (5), 1.0f);
}

TEST (StereoCompressor, GainComputerFollowsThresholdRatioAndKnee)
{
    struct Case { float thresholdDb, ratio, knee, levelDb; };
    const Case cases[] {
        { -20.0f, 1.0f, 0.0f, -3.0f },   // ratio 1: no gain change at any level
        { -20.0f, 4.0f, 0.0f, -30.0f },  // below the threshold
        { -20.0f, 4.0f, 0.0f, -20.0f },  // exactly at the threshold (hard knee): g = 1
        { -20.0f, 4.0f, 0.0f, -8.0f },   // 12 dB over at 4:1 -> -9 dB
        { -20.0f, 100.0f, 0.0f, 0.0f },  // the worked example: g = 10^-0.99
        { -30.0f, 2.0f, 10.0f, -35.0f }, // inside the knee (knee spans -40..-20 dB)
        { -30.0f, 2.0f, 10.0f, -25.0f },
        { -30.0f, 2.0f, 10.0f, -20.0f }, // at the upper knee edge the two laws meet
        { -30.0f, 2.0f, 10.0f, -45.0f }, // below the knee
        { -30.0f, 8.0f, 6.0f, -10.0f },  // above the knee
    };

    for (const auto& k : cases)
    {
        Settings s;
        s.threshold = (float) std::pow (10.0, k.thresholdDb / 20.0);
        s.ratio = k.ratio;
        s.knee = k.knee;
        const double gainDb = toDb (settledGain (s, (float) std::pow (10.0, k.levelDb / 20.0)));
        EXPECT_NEAR (gainDb, expectedGainDb (k.levelDb, k.thresholdDb, k.ratio, 2.0 * k.knee), 0.01)
            << k.thresholdDb << " dB, " << k.ratio << ":1, knee " << k.knee << ", level " << k.levelDb;
    }

    Settings worked;
    worked.threshold = 0.1f;
    worked.ratio = 100.0f;
    EXPECT_NEAR (settledGain (worked, 1.0f), std::pow (10.0, -0.99), 2.0e-4);
}

TEST (StereoCompressor, AttackAndReleaseTimesSetTheEnvelopeSpeed)
{
    // The envelope is a one-pole on the detector's RMS (itself a 1.6 ms smoother), so it covers
    // 1 - 1/e of a step in about its time constant plus the detector's lag.
    struct Case { float attackMs, releaseMs; };
    for (const auto& k : { Case { 20.0f, 200.0f }, Case { 50.0f, 500.0f } })
    {
        StereoCompressor c;
        c.prepare (rate, 256);
        Settings s;
        s.attackMs = k.attackMs;
        s.releaseMs = k.releaseMs;
        apply (c, s);

        const double rise = (double) samplesToReach (c, 1.0f, 1.0f, 0.632f) / rate * 1000.0;
        EXPECT_NEAR (rise, k.attackMs + 1.6, 0.1 * k.attackMs) << "attack " << k.attackMs;

        samplesToReach (c, 1.0f, 1.0f, 0.99999f);
        const double fall = (double) samplesToReach (c, 0.0f, 0.0f, 0.632f) / rate * 1000.0;
        EXPECT_NEAR (fall, k.releaseMs + 3.2, 0.05 * k.releaseMs) << "release " << k.releaseMs;
    }
}

TEST (StereoCompressor, TimesSetBeforePrepareKeepTheEarlierRate)
{
    StereoCompressor early, late;
    early.setParameter (2, 100.0f); // coefficient for 44.1 kHz
    early.prepare (rate, 256);
    late.prepare (rate, 256);
    late.setParameter (2, 100.0f);

    const auto earlyRise = samplesToReach (early, 1.0f, 1.0f, 0.632f);
    const auto lateRise = samplesToReach (late, 1.0f, 1.0f, 0.632f);
    EXPECT_NEAR ((double) earlyRise, 4410.0 + 76.0, 60.0);
    EXPECT_NEAR ((double) lateRise, 4800.0 + 76.0, 60.0);
}

TEST (StereoCompressor, InputAndMakeUpGainsScaleTheSignal)
{
    StereoCompressor c;
    c.prepare (rate, 256);
    c.setParameterNormalised (4, 0.75f); // 100^0.75 * 0.1 = 3.16
    c.setParameterNormalised (5, 0.25f); // 0.316
    const auto out = render (c, sine (440.0, rate, 9600, 0.01f));
    const auto in = sine (440.0, rate, 9600, 0.01f);
    for (std::size_t i = 4800; i < 9600; ++i)
        ASSERT_NEAR (out.left[i], in.left[i], 1.0e-6f);

    // The input meter reads after the input gain, the output meter after the make-up gain.
    EXPECT_NEAR (c.getParameter (8), 0.01f / std::sqrt (2.0f) * 3.1623f, 0.002f);
    EXPECT_NEAR (c.getParameter (10), 0.01f / std::sqrt (2.0f), 0.001f);
    EXPECT_EQ (c.getParameter (9), 1.0f);
}

TEST (StereoCompressor, StereoLinkUsesTheLouderChannel)
{
    StereoCompressor c;
    c.prepare (rate, 256);
    Settings s;
    s.threshold = 0.1f;
    s.ratio = 100.0f;
    apply (c, s);
    Stereo in (24000);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        in.left[i] = 0.01f;
        in.right[i] = 1.0f;
    }
    const auto out = render (c, in);
    const double g = std::pow (10.0, -0.99);
    EXPECT_NEAR (out.left.back(), 0.01 * g, 1.0e-5);
    EXPECT_NEAR (out.right.back(), g, 1.0e-3);
}

TEST (StereoCompressor, SilenceAndTinyLevelsCountAsNothing)
{
    StereoCompressor c;
    c.prepare (rate, 256);
    Settings s;
    s.releaseMs = 5.0f;
    apply (c, s);
    render (c, Stereo (4800, 0.5f));
    EXPECT_NEAR (c.getParameter (7), 0.5f, 1.0e-3f);

    // A level below 1e-5 reads as 0; the envelope releases to exactly 0, never to denormals.
    render (c, Stereo (48000, 5.0e-6f));
    EXPECT_EQ (c.getParameter (8), 0.0f);
    EXPECT_EQ (c.getParameter (7), 0.0f);
}

TEST (StereoCompressor, EmptyBlockClearsTheLevelMetersOnly)
{
    StereoCompressor c;
    c.prepare (rate, 256);
    Settings s;
    s.threshold = 0.1f;
    s.ratio = 10.0f;
    apply (c, s);
    render (c, Stereo (4800, 0.8f));
    const float envelope = c.getParameter (7), gain = c.getParameter (9);
    ASSERT_GT (envelope, 0.0f);
    ASSERT_LT (gain, 1.0f);

    float dummy = 0.0f;
    const float* in[] { &dummy, &dummy };
    float* out[] { &dummy, &dummy };
    c.process (in, out, 0);
    EXPECT_EQ (c.getParameter (8), 0.0f);
    EXPECT_EQ (c.getParameter (10), 0.0f);
    EXPECT_EQ (c.getParameter (7), envelope);
    EXPECT_EQ (c.getParameter (9), gain);
}

TEST (StereoCompressor, TransferCurveForTheDisplay)
{
    StereoCompressor c;
    c.setParameter (0, 1.0f);
    c.setParameter (1, 4.0f);
    EXPECT_NEAR (c.getTransferValue (1.0f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (c.getTransferValue (0.5f), 0.5f, 1.0e-6f); // below the threshold: unchanged

    c.setParameter (0, 0.1f);
    c.setParameter (1, 100.0f);
    c.setParameter (6, 0.0f);
    EXPECT_NEAR (c.getTransferValue (1.0f), 0.67f, 1.0e-3f);
    EXPECT_NEAR (c.getTransferValue (2.0f / 3.0f), 2.0f / 3.0f, 1.0e-5f); // at the threshold

    // Soft knee: the curve bends smoothly and never rises above the input.
    c.setParameter (6, 12.0f);
    float previous = -1.0f;
    for (float x = 0.0f; x <= 1.0f; x += 0.01f)
    {
        const float y = c.getTransferValue (x);
        EXPECT_LE (y, x + 1.0e-6f);
        EXPECT_GT (y, previous);
        previous = y;
    }
}

TEST (StereoCompressor, RecoversFromANonFiniteInput)
{
    StereoCompressor c;
    c.prepare (rate, 256);
    Settings s;
    s.threshold = 0.1f;
    s.ratio = 100.0f;
    apply (c, s);

    const int before = StereoCompressor::nanReport().getCount();
    Stereo bad (256, 1.0f);
    bad.left[10] = std::numeric_limits<float>::quiet_NaN();
    bad.right[20] = std::numeric_limits<float>::quiet_NaN();
    render (c, bad);
    EXPECT_EQ (StereoCompressor::nanReport().getCount(), before + 1);

    const auto out = render (c, Stereo (24000, 1.0f));
    EXPECT_TRUE (allFinite (out));
    EXPECT_NEAR (out.left.back(), std::pow (10.0, -0.99), 2.0e-4);
}
