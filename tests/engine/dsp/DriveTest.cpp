#include "DspTestSignals.h"

#include "engine/dsp/Decimator.h"
#include "engine/dsp/Drive2ndOrder.h"
#include "engine/dsp/Drive3rdOrder.h"
#include "engine/dsp/DriveClip.h"
#include "engine/dsp/DriveFuzz.h"
#include "engine/dsp/DriveTube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <juce_audio_basics/juce_audio_basics.h>

using namespace dsp_test;

namespace
{

constexpr double rate = 48000.0;

template <typename Drive>
std::vector<float> shapeValues (float amount, float ratio, const std::vector<float>& in)
{
    Drive d;
    d.prepare ((float) rate, 16);
    d.setParameter (1, ratio);
    d.setParameter (0, amount);
    d.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0); // jump to the amount
    return filter (d, in);
}

} // namespace

TEST (PolynomialDrives, WorkedNumbersOfTheCurves)
{
    // quadratic at a = 1, r = 1: 0.5 gives (0.5 - 0.25) x 4 = 1; 2 is clipped to 0.5 and gives 1 too
    const auto q = shapeValues<Drive2ndOrder> (1.0f, 1.0f, { 0.5f, 2.0f, -0.5f, -2.0f, 0.25f });
    EXPECT_FLOAT_EQ (q[0], 1.0f);
    EXPECT_FLOAT_EQ (q[1], 1.0f);
    EXPECT_FLOAT_EQ (q[2], -1.0f);
    EXPECT_FLOAT_EQ (q[3], -1.0f);
    EXPECT_FLOAT_EQ (q[4], (0.25f - 0.0625f) * 4.0f);

    // cubic at a <= 1/3: bound 1, make-up a + 1, so 1 gives (1 - a)(1 + a)
    for (float a : { 0.1f, 0.25f, 1.0f / 3.0f })
    {
        const auto c = shapeValues<Drive3rdOrder> (a, 1.0f, { 1.0f, 3.0f });
        EXPECT_FLOAT_EQ (c[0], (1.0f - a) * (1.0f + a)) << a;
        EXPECT_FLOAT_EQ (c[1], c[0]) << a;
    }
    // cubic at a = 1: the peak of x - x^3 at 1/sqrt 3, times 2 sqrt(1)
    const auto c = shapeValues<Drive3rdOrder> (1.0f, 1.0f, { 2.0f });
    const float peak = 1.0f / std::sqrt (3.0f);
    EXPECT_NEAR (c[0], (peak - peak * peak * peak) * 2.0f, 2e-3f);

    // r = 0 removes the negative half-wave
    for (const auto& out : { shapeValues<Drive2ndOrder> (1.0f, 0.0f, { -0.3f, -1.0f }),
                             shapeValues<Drive3rdOrder> (1.0f, 0.0f, { -0.3f, -1.0f }) })
        EXPECT_EQ (out, (std::vector<float> { 0.0f, 0.0f }));

    // amount 0 at rest passes the input exactly
    const auto tone = sine (440.0, rate, 256, 3.0);
    EXPECT_EQ (shapeValues<Drive2ndOrder> (0.0f, 1.0f, tone), tone);
    EXPECT_EQ (shapeValues<Drive3rdOrder> (0.0f, 1.0f, tone), tone);

    Drive2ndOrder mapping;
    EXPECT_EQ (mapping.toValue (0, 0.5f), 32.0f);
    EXPECT_EQ (mapping.toValue (0, 2.0f), 256.0f);
    EXPECT_EQ (mapping.getParameter (1), 1.0f);
}

TEST (PolynomialDrives, SymmetryDecidesTheHarmonics)
{
    const double f = 500.0;
    const auto tone = sine (f, rate, 16384, 0.8);
    for (int cubic = 0; cubic < 2; ++cubic)
    {
        const auto symmetric = cubic ? shapeValues<Drive3rdOrder> (1.0f, 1.0f, tone) : shapeValues<Drive2ndOrder> (1.0f, 1.0f, tone);
        const auto lopsided = cubic ? shapeValues<Drive3rdOrder> (1.0f, 0.5f, tone) : shapeValues<Drive2ndOrder> (1.0f, 0.5f, tone);
        const double fundamental = amplitudeAt (symmetric, f, rate);
        // odd-symmetric curves make odd harmonics only
        EXPECT_GT (toDecibels (amplitudeAt (symmetric, 3 * f, rate) / fundamental), -40.0) << cubic;
        EXPECT_LT (toDecibels (amplitudeAt (symmetric, 2 * f, rate) / fundamental), -90.0) << cubic;
        EXPECT_GT (toDecibels (amplitudeAt (lopsided, 2 * f, rate) / amplitudeAt (lopsided, f, rate)), -30.0) << cubic;
    }
}

TEST (PolynomialDrives, AmountRampsPerSampleAndJumpsOnNoteOn)
{
    Drive2ndOrder d;
    d.prepare ((float) rate, 16);
    d.setParameter (0, 0.0f); // unchanged: no ramp
    const std::vector<float> ones (16, 0.01f);
    EXPECT_EQ (filter (d, ones), ones);

    d.setParameter (0, 8.0f);
    // 256 over 10 ms at 48 kHz: 0.5333 per sample, so the make-up 2a + 1 climbs sample by sample
    const auto out = filter (d, ones);
    const float step = 1.0f / 1.875f;
    for (int i = 0; i < 4; ++i)
    {
        const float a = step * (float) (i + 1);
        EXPECT_NEAR (out[(size_t) i], (0.01f - 0.01f * 0.01f * a) * (a > 0.5f ? 4.0f * a : 2.0f * a + 1.0f), 1e-6f) << i;
    }
    EXPECT_EQ (d.getParameter (5), out.back());

    // a note-on makes the next block start at the target
    d.setParameter (0, 100.0f);
    d.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    const auto jumped = filter (d, ones);
    EXPECT_FLOAT_EQ (jumped[0], jumped[15]);

    // a zero-sample block leaves everything, the last-output slot included
    const float last = d.getParameter (5);
    std::vector<float> none;
    d.processChannel (none.data(), none.data(), 0);
    EXPECT_EQ (d.getParameter (5), last);
}

TEST (DriveClip, GainIntoAHardClipper)
{
    DriveClip clip;
    const std::vector<float> in { 0.5f, 1.5f, -2.0f, -0.25f };
    EXPECT_EQ (filter (clip, in), (std::vector<float> { 0.5f, 1.0f, -1.0f, -0.25f }));
    clip.setParameterNormalised (0, 1.0f / std::sqrt (255.0f) * 1.0f); // gain 2
    clip.setParameter (1, 0.0f);
    EXPECT_EQ (filter (clip, in), (std::vector<float> { 1.0f, 1.0f, 0.0f, 0.0f }));
    clip.setParameter (1, 0.5f);
    clip.setParameter (2, 0.8f);
    EXPECT_FLOAT_EQ (clip.getParameter (3), -0.4f);
    const auto out = filter (clip, in);
    EXPECT_FLOAT_EQ (out[0], 0.8f);
    EXPECT_FLOAT_EQ (out[3], -0.4f);
    EXPECT_FLOAT_EQ (clip.getParameter (4), -0.4f);
}

TEST (DriveFuzz, SilenceStaysSilentAndFullFuzzOffsetsTheSign)
{
    DriveFuzz fuzz;
    fuzz.prepare ((float) rate, 16);
    fuzz.setParameter (0, 0.25f);
    fuzz.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    const std::vector<float> silence (256, 0.0f);
    EXPECT_EQ (filter (fuzz, silence), silence);
    EXPECT_FLOAT_EQ (fuzz.getParameter (2), 0.01f * 48000.0f / 44100.0f);

    // at f = 0.25, once the follower is awake: +-0.25 minus a quarter of the input
    const std::vector<float> in (64, 0.4f), negative (64, -0.4f);
    const auto up = filter (fuzz, in);
    EXPECT_FLOAT_EQ (up.back(), 0.4f + 1.0f * ((0.25f - 0.5f) * 0.4f + 0.25f - 0.4f));
    const auto down = filter (fuzz, negative);
    EXPECT_FLOAT_EQ (down.back(), -up.back());

    // amount 0: the input unchanged
    DriveFuzz clean;
    const auto tone = sine (300.0, rate, 256);
    EXPECT_EQ (filter (clean, tone), tone);
    EXPECT_EQ (clean.toValue (0, 1.0f), 0.25f);
}

TEST (DriveFuzz, FollowerDecaysToZeroAndRecoversFromANonFiniteInput)
{
    ASSERT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());
    DriveFuzz fuzz;
    fuzz.prepare ((float) rate, 16);
    fuzz.setParameter (0, 0.25f);
    fuzz.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    const auto tone = sine (300.0, rate, 4800, 0.5);
    filter (fuzz, tone);

    // Silence: the follower falls through the denormal range to exactly 0.
    const std::vector<float> block (16, 0.0f);
    std::vector<float> out (16);
    for (int i = 0; i < 2000 && fuzz.getParameter (1) != 0.0f; ++i)
    {
        fuzz.processChannel (block.data(), out.data(), block.size());
        ASSERT_NE (std::fpclassify (fuzz.getParameter (1)), FP_SUBNORMAL) << "block " << i;
    }
    EXPECT_EQ (fuzz.getParameter (1), 0.0f);

    // A NaN sample spoils its own block only; the next block fuzzes again without a note.
    for (float poison : { NAN, INFINITY })
    {
        auto in = tone;
        in[5] = poison;
        fuzz.processChannel (in.data(), out.data(), 16);
        const auto after = filter (fuzz, tone);
        EXPECT_TRUE (allFinite (after)) << poison;
        EXPECT_NE (after, tone) << poison;
    }
}

TEST (DriveTube, SilenceInSilenceOutAndItDrives)
{
    DriveTube fresh;
    fresh.prepare ((float) rate, 16);
    EXPECT_LT (rms (filter (fresh, sine (440.0, rate, 1024))), 1e-6); // gain 0 until set

    DriveTube tube;
    tube.prepare ((float) rate, 16);
    tube.setParameterNormalised (0, 0.3f);
    const std::vector<float> silence (1024, 0.0f);
    for (float v : filter (tube, silence))
        ASSERT_NEAR (v, 0.0f, 1e-6f);

    // a driven sine saturates: bounded, and rich in harmonics (even ones too, from the bias)
    const auto tone = sine (200.0, rate, 16384, 0.5);
    const auto out = filter (tube, tone);
    EXPECT_TRUE (allFinite (out));
    for (float v : out)
        ASSERT_LE (std::abs (v), 1.6f);
    const double fundamental = amplitudeAt (out, 200.0, rate, 4096);
    EXPECT_GT (toDecibels (amplitudeAt (out, 400.0, rate, 4096) / fundamental), -40.0);
    EXPECT_GT (toDecibels (amplitudeAt (out, 600.0, rate, 4096) / fundamental), -40.0);
    // the input block is left as it was
    EXPECT_EQ (tone, sine (200.0, rate, 16384, 0.5));
}

TEST (Decimator, HoldsAndQuantises)
{
    Decimator d;
    const auto tone = sine (300.0, rate, 256);
    EXPECT_EQ (filter (d, tone), tone); // initial values: an exact copy

    d.setParameter (0, 0.5f);
    const std::vector<float> in { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    EXPECT_EQ (filter (d, in), (std::vector<float> { 0.0f, 0.2f, 0.2f, 0.4f, 0.4f, 0.6f }));

    // Q = 1: inputs in (0, 1] become 1, inputs in (-1, 0] become 0
    Decimator coarse;
    coarse.setParameterNormalised (1, 0.0f);
    EXPECT_EQ (coarse.getParameter (1), 1.0f);
    EXPECT_EQ (filter (coarse, { 0.3f, 1.0f, -0.3f, -0.99f, 0.0f }), (std::vector<float> { 1.0f, 1.0f, 0.0f, 0.0f, 0.0f }));
    Decimator two;
    two.setParameter (1, 2.0f);
    EXPECT_EQ (filter (two, { 0.3f, -0.3f }), (std::vector<float> { 0.5f, 0.0f }));

    // rate 1 freezes phase and held sample; a zero-sample block changes nothing
    d.setParameter (0, 1.0f);
    const float phase = d.getParameter (2), held = d.getParameter (4);
    filter (d, tone);
    std::vector<float> none;
    d.processChannel (none.data(), none.data(), 0);
    EXPECT_EQ (d.getParameter (2), phase);
    EXPECT_EQ (d.getParameter (4), held);

    EXPECT_FLOAT_EQ (d.toValue (0, 0.0f), 1.0f / 44100.0f);
    EXPECT_EQ (d.toValue (1, 1.0f), 65536.0f);
    EXPECT_EQ (d.toValue (1, 0.5f), 16.0f);
}
