#include "engine/dsp/Chorus.h"

#include "StereoEffectKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Morvex::Chorus;
using namespace effect_test;

namespace
{

constexpr float rate = 48000.0f;

/** A chorus at 48 kHz with a fixed delay: no LFO or random depth, wet only, no feedback. */
struct StaticChorus
{
    explicit StaticChorus (float baseDelay = 1000.0f, float spread = 0.0f)
    {
        chorus.prepare (rate, 256);
        chorus.setParameter (0, 1.0f);
        chorus.setParameter (4, 0.0f);
        chorus.setParameter (5, 0.0f);
        chorus.setParameter (6, spread);
        chorus.setParameter (7, baseDelay);
        chorus.setParameter (8, 0.0f);
    }

    Chorus chorus;
};

/** Sum of a response over a window: an allpass-interpolated tap of gain g sums to g. */
double windowSum (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += x[i];
    return sum;
}

/** Centroid of a response in a window, relative to `origin`: the delay of a single tap. */
double centroid (const std::vector<float>& x, std::size_t from, std::size_t to, std::size_t origin)
{
    double sum = 0.0, moment = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        sum += x[i];
        moment += x[i] * (double) (i - origin);
    }
    return moment / sum;
}

} // namespace

TEST (Chorus, ToValueMapsEachControl)
{
    Chorus chorus;
    chorus.prepare (rate, 256);
    EXPECT_FLOAT_EQ (chorus.toValue (1, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ (chorus.toValue (1, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ (chorus.toValue (4, 0.5f), 0.125f);
    EXPECT_FLOAT_EQ (chorus.toValue (5, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ (chorus.toValue (7, 0.5f), 0.125f * rate * 0.2f);
    EXPECT_FLOAT_EQ (chorus.toValue (8, 0.75f), 0.75f);
    EXPECT_FLOAT_EQ (chorus.toValue (8, 0.25f), -0.75f);
    EXPECT_FLOAT_EQ (chorus.toValue (8, 1.0f), 1.0f);
    EXPECT_EQ (chorus.toValue (0, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (chorus.toValue (7, std::numeric_limits<float>::infinity()), 0.0f);

    chorus.setParameter (0, 0.3f);
    EXPECT_FLOAT_EQ (chorus.getParameter (9), 0.7f);
}

TEST (Chorus, StagesSetHowManyVoicesSoundAndTheirGains)
{
    // With spread 1 the three voices sit at distinct delays: effective delays (target - 1 sample)
    // 1002, 955.86 and 1077.2 samples for a base delay of 1000.
    struct Case { float stages; double gain1, gain2, gain3; };
    const Case cases[] {
        { 0.0f, 1.0, 0.0, 0.0 },
        { 0.5f, 0.875, 0.0, 0.0 },  // voice 2 starts at 0.8
        { 1.0f, 0.75, 0.75, 0.0 },
        { 1.9f, 0.525, 0.525, 0.0 }, // voice 3's gain is set but it does not sound below 2
        { 2.0f, 0.5, 0.5, 0.5 },
    };

    for (const auto& c : cases)
    {
        StaticChorus s (1000.0f, 1.0f);
        s.chorus.setParameter (1, c.stages);
        const auto out = render (s.chorus, impulse (1400));
        SCOPED_TRACE (c.stages);
        for (const auto* channel : { &out.left, &out.right })
        {
            EXPECT_NEAR (windowSum (*channel, 990, 1030), c.gain1, 1.0e-5);
            EXPECT_NEAR (windowSum (*channel, 940, 980), c.gain2, 1.0e-5);
            EXPECT_NEAR (windowSum (*channel, 1065, 1110), c.gain3, 1.0e-5);
            EXPECT_NEAR (windowSum (*channel, 0, 1400), c.gain1 + c.gain2 + c.gain3, 1.0e-5);
            EXPECT_NEAR (centroid (*channel, 990, 1030, 0), 1002.0, 1.0e-3);
            if (c.gain2 > 0.0)
            {
                EXPECT_NEAR (centroid (*channel, 940, 980, 0), 0.953 * 1003.0, 1.0e-3);
            }
            if (c.gain3 > 0.0)
            {
                EXPECT_NEAR (centroid (*channel, 1065, 1110, 0), 1.075 * 1003.0 - 1.0, 1.0e-3);
            }
        }
    }
}

TEST (Chorus, DelayControlAndFeedbackSetTheEchoes)
{
    // Normalised 0.5 is 0.125 * 0.2 s = 1200 samples; the tap sounds one sample before its
    // target of delay + 3, so echoes fall every 1202 samples, each f times the one before.
    for (float control : { 0.75f, 0.25f, 0.9f })
    {
        Chorus chorus;
        chorus.prepare (rate, 256);
        chorus.setParameter (0, 1.0f);
        chorus.setParameter (4, 0.0f);
        chorus.setParameterNormalised (7, 0.5f);
        chorus.setParameterNormalised (8, control);
        const float f = chorus.getParameter (8);

        const auto out = render (chorus, impulse (4000));
        SCOPED_TRACE (control);
        EXPECT_EQ (peakIndex (out.left, 0, 1500), 1202u);
        EXPECT_FLOAT_EQ (out.left[1202], 1.0f);
        EXPECT_NEAR (out.left[2404], f, 1.0e-6);
        EXPECT_NEAR (out.left[3606], f * f, 1.0e-6);
        EXPECT_NEAR (peak (out.left, 0, 1202), 0.0f, 1.0e-6);
        EXPECT_NEAR (peak (out.left, 1203, 2404), 0.0f, 1.0e-6);
    }
}

TEST (Chorus, RawLevelsAndFeedbackOutsideTheirRangesActAsTheirLimits)
{
    // index, a raw value outside the range toValue gives, the limit it must act as
    const struct { int index; float raw, limit; } cases[] {
        { 8, 1.5f, 1.0f }, { 8, -3.0f, -1.0f }, { 0, 4.0f, 1.0f }, { 9, -2.0f, 0.0f }, { 9, 3.0f, 1.0f },
    };
    const auto in = noise (24000, 41);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        StaticChorus raw (300.0f), limited (300.0f);
        for (auto* chorus : { &raw.chorus, &limited.chorus })
            chorus->setParameter (8, 0.5f);
        raw.chorus.setParameter (c.index, c.raw);
        limited.chorus.setParameter (c.index, c.limit);
        const auto out = render (raw.chorus, in);
        EXPECT_EQ (out.left, render (limited.chorus, in).left);
        EXPECT_LT (peak (out), 1.0e3f);
    }
}

TEST (Chorus, LfoSweepsTheDelayAsASquaredParabola)
{
    // delay(t) = base + 2 + depth * (4p(1 - p))^2 with p = t * speed; the right channel reads
    // the same LFO at p + spread. Auto depth gives depth 0.05 * control / speed.
    struct Case { bool autoDepth; float depth; double depthSamples; float spread; };
    const float speed = 1.0f / 4800.0f;
    const Case cases[] {
        { false, 0.005f, 0.005 * 0.2 * (rate - 128.0f), 0.0f },
        { true, 0.4f, 0.4 * 0.05 / speed, 0.5f },
    };

    for (const auto& c : cases)
    {
        Chorus chorus;
        chorus.prepare (rate, 256);
        chorus.setParameter (0, 1.0f);
        chorus.setParameter (2, c.autoDepth ? 1.0f : 0.0f);
        chorus.setParameter (3, speed);
        chorus.setParameter (4, c.depth);
        chorus.setParameter (5, 0.0f);
        chorus.setParameter (6, c.spread);
        chorus.setParameter (7, 500.0f);

        const std::size_t spacing = 400, length = 9600 + 1200;
        Stereo in (length);
        for (std::size_t t = 0; t + spacing < length; t += spacing)
            in.left[t] = in.right[t] = 1.0f;
        const auto out = render (chorus, in);

        SCOPED_TRACE (c.autoDepth);
        double largest = 0.0;
        for (std::size_t t = 0; t + 1000 < length; t += spacing)
        {
            const auto window = [&] (const std::vector<float>& x) {
                const std::size_t from = t + 480, to = std::min (length, t + 480 + spacing);
                return centroid (x, from, to, t);
            };
            for (int channel = 0; channel < 2; ++channel)
            {
                const double measured = window (channel == 0 ? out.left : out.right);
                const double arrival = (double) t + measured;
                double p = arrival * speed + (channel == 1 ? c.spread : 0.0f);
                p -= std::floor (p);
                const double q = 4.0 * p * (1.0 - p);
                EXPECT_NEAR (measured, 502.0 + c.depthSamples * q * q, 0.6) << "impulse at " << t << " channel " << channel;
                largest = std::max (largest, measured);
            }
        }
        EXPECT_GT (largest, 502.0 + 0.9 * c.depthSamples); // the sweep reached its full depth
    }
}

TEST (Chorus, DelayAboveTheLimitReadsBackAsTheLimit)
{
    Chorus chorus;
    chorus.prepare (rate, 256);
    chorus.setParameter (4, 1.0f);
    chorus.setParameter (5, 0.5f);
    chorus.setParameter (6, 0.4f);
    chorus.setParameter (7, 70000.0f);
    render (chorus, Stereo (64));

    const double d = 0.2 * (rate - 128.0f), r = 0.5 * 0.2 * (rate - 128.0f);
    const double limit = 65536.0 - (1.0 + 0.047 * 0.4) * d - (1.0 + 0.073 * 0.4) * r - 64.0;
    EXPECT_NEAR (chorus.getParameter (7), limit, 0.05);

    chorus.setParameter (7, -5.0f);
    render (chorus, Stereo (64));
    EXPECT_EQ (chorus.getParameter (7), 0.0f);
}

TEST (Chorus, RandomDepthWandersTheDelayWithinItsRange)
{
    // LFO depth 0, random depth r: every tap lies between base + 2 and base + 2 + r.
    Chorus chorus;
    chorus.prepare (rate, 256);
    chorus.setParameter (0, 1.0f);
    chorus.setParameter (4, 0.0f);
    chorus.setParameter (5, 0.01f);
    chorus.setParameter (3, 0.0005f);
    chorus.setParameter (7, 300.0f);
    const double r = 0.01 * 0.2 * (rate - 128.0f);

    const std::size_t spacing = 600, length = 48000;
    Stereo in (length);
    for (std::size_t t = 0; t + spacing < length; t += spacing)
        in.left[t] = 1.0f;
    const auto out = render (chorus, in);

    double lowest = 1.0e9, highest = 0.0;
    for (std::size_t t = 0; t + spacing < length; t += spacing)
    {
        const double delay = centroid (out.left, t + 250, t + spacing, t);
        lowest = std::min (lowest, delay);
        highest = std::max (highest, delay);
    }
    EXPECT_GE (lowest, 302.0 - 0.5);
    EXPECT_LE (highest, 302.0 + r + 0.5);
    EXPECT_GT (highest - lowest, 0.2 * r); // it does wander
}

TEST (Chorus, NonFiniteOutputIsReportedSilencedAndCleared)
{
    Chorus chorus;
    chorus.prepare (rate, 256);
    chorus.setParameter (0, 0.5f);
    chorus.setParameter (7, 100.0f);
    render (chorus, noise (1024, 5));

    const int leftBefore = Chorus::leftNanReport().getCount();
    const int rightBefore = Chorus::rightNanReport().getCount();

    // A NaN as the first left sample is reported as "ChorusL" only.
    Stereo in = noise (256, 6);
    in.left[0] = std::numeric_limits<float>::quiet_NaN();
    render (chorus, in);
    EXPECT_EQ (Chorus::leftNanReport().getCount(), leftBefore + 1);
    EXPECT_EQ (Chorus::rightNanReport().getCount(), rightBefore);

    // A non-finite last sample silences the whole block; the next block starts from clean lines.
    Stereo last = noise (256, 7);
    last.right[255] = std::numeric_limits<float>::infinity();
    const auto silenced = render (chorus, last);
    EXPECT_EQ (peak (silenced), 0.0f);

    const auto after = render (chorus, noise (2048, 8));
    EXPECT_TRUE (allFinite (after));
    EXPECT_GT (peak (after), 0.1f);

    // An empty block writes and reports nothing.
    float sentinel = 7.0f;
    float* outs[] { &sentinel, &sentinel };
    const float* ins[] { &sentinel, &sentinel };
    chorus.process (ins, outs, 0);
    EXPECT_EQ (sentinel, 7.0f);
}
