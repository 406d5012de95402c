#include "DspTestSignals.h"

#include "engine/dsp/BiQuadFilter.h"
#include "engine/dsp/StereoBiQuadFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace dsp_test;

namespace
{

constexpr double rate = 48000.0;

void configure (BiQuadFilter& f, int type, double cutoffHz, float resonance = 0.0f, float gain = 0.0f)
{
    f.prepare ((float) rate, 16);
    f.setParameter (0, (float) (M_PI * cutoffHz / rate));
    f.setParameter (1, resonance);
    f.setParameter (2, gain);
    f.setParameter (4, (float) type);
}

double responseDb (BiQuadFilter& f, double hz) { return toDecibels (std::abs (f.getResponse ((float) (hz / rate)))); }

} // namespace

/** Magnitudes of the bilinear designs, with r = tan(pi f / fs) / tan(pi fc / fs). */
double warped (double hz, double fc) { return std::tan (M_PI * hz / rate) / std::tan (M_PI * fc / rate); }

TEST (BiQuadFilter, EveryTypeShapesAroundItsCutoff)
{
    const double fc = 2000.0;
    const struct { int type; double (*magnitude) (double r); } secondOrder[] = {
        { 3, [] (double r) { return 1.0 / std::sqrt (1.0 + r * r * r * r); } },
        { 5, [] (double r) { return r * r / std::sqrt (1.0 + r * r * r * r); } },
        { 4, [] (double r) { return r / std::sqrt (std::pow (1.0 - r * r, 2.0) + r * r / (0.70710677 * 0.70710677)); } },
        { 6, [] (double r) { return std::abs (1.0 - r * r) / std::sqrt (std::pow (1.0 - r * r, 2.0) + r * r / (0.70710677 * 0.70710677)); } },
    };
    for (const auto& c : secondOrder)
    {
        for (double hz : { 50.0, fc / 2, fc * 0.9, fc, fc * 1.1, 2 * fc, 8 * fc })
        {
            BiQuadFilter f, g;
            configure (f, c.type, fc);
            configure (g, c.type, fc);
            const double expected = toDecibels (c.magnitude (warped (hz, fc)));
            if (c.type == 6 && hz == fc) // the notch's zero: only its depth matters
            {
                EXPECT_LT (responseDb (f, hz), -80.0) << "type " << c.type;
                continue;
            }
            EXPECT_NEAR (responseDb (f, hz), expected, 0.05) << "type " << c.type << " at " << hz;
            // the rendered signal follows the designed response
            if (expected > -60.0)
            {
                EXPECT_NEAR (gainDb (g, hz, rate), expected, 0.1) << "type " << c.type << " at " << hz;
            }
        }
    }

    // Shelves and peak: 20 |g| dB at their far end or centre, 0 dB elsewhere, cut mirroring boost.
    const struct { int type; double boosted, flat; } gained[] = { { 0, 20.0, 20000.0 }, { 1, 23900.0, 20.0 }, { 2, fc, 20.0 } };
    for (const auto& c : gained)
    {
        for (float g : { 0.25f, 0.5f, -0.5f })
        {
            BiQuadFilter f, mirror, render;
            configure (f, c.type, fc, 0.0f, g);
            configure (mirror, c.type, fc, 0.0f, -g);
            configure (render, c.type, fc, 0.0f, g);
            EXPECT_NEAR (responseDb (f, c.boosted), 20.0 * g, 0.1) << "type " << c.type << " gain " << g;
            EXPECT_NEAR (responseDb (f, c.flat), 0.0, 0.1) << "type " << c.type << " gain " << g;
            for (double hz : { fc / 3, fc, fc * 3 })
                EXPECT_NEAR (responseDb (f, hz), -responseDb (mirror, hz), 0.01) << "type " << c.type << " at " << hz;
            EXPECT_NEAR (gainDb (render, fc, rate), responseDb (f, fc), 0.1) << "type " << c.type;
        }
    }

    // Any other type passes the signal through.
    for (int type : { 9, -1, 100 })
    {
        BiQuadFilter f;
        configure (f, type, fc);
        const auto in = sine (5000.0, rate, 256);
        const auto out = filter (f, in);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], in[i], 1e-6f) << type;
    }
}

TEST (BiQuadFilter, OnePoleTypes)
{
    const double fc = 1000.0, w = M_PI * fc / rate, e = std::exp (-2.0 * w);
    BiQuadFilter low;
    configure (low, 7, fc);
    EXPECT_NEAR (gainDb (low, 20.0, rate), 0.0, 0.05);
    const double z = 2.0 * M_PI * 5000.0 / rate;
    const double expected = (1 - e) / std::abs (std::complex<double> (1.0, 0.0) - e * std::polar (1.0, -z));
    EXPECT_NEAR (gainDb (low, 5000.0, rate), toDecibels (expected), 0.05);

    BiQuadFilter high;
    configure (high, 8, fc);
    EXPECT_LT (gainDb (high, 10.0, rate), -30.0);
    EXPECT_NEAR (responseDb (high, 0.5 * rate), 0.0, 0.01);
}

TEST (BiQuadFilter, ResonanceActsOnlyWhenSwitchedOnForLowBandHighPass)
{
    const double fc = 1000.0;
    for (int type : { 3, 4, 5 })
    {
        BiQuadFilter plain;
        configure (plain, type, fc, 1.0f);
        const double withoutFlag = responseDb (plain, fc);
        EXPECT_NEAR (withoutFlag, -3.01, 0.05) << type;
        plain.setUseResonance (true);
        // r = 1: Q = 70.71, the gain at the cutoff
        EXPECT_NEAR (responseDb (plain, fc), 20.0 * std::log10 (70.71), 0.3) << type;
    }
    // and the rendered, ringing filter stays bounded by the +-40 limit of its state
    BiQuadFilter ringing;
    configure (ringing, 3, fc, 1.0f);
    ringing.setUseResonance (true);
    const auto out = filter (ringing, sine (fc, rate, 48000, 10.0));
    EXPECT_TRUE (allFinite (out));
    for (float v : out)
        ASSERT_LT (std::abs (v), 200.0f);
}

TEST (BiQuadFilter, FixedNumbersOfTheDefaultsAndLimits)
{
    // A new biquad: Butterworth low-pass at w = 1.0, about 14 kHz at 44.1 kHz.
    BiQuadFilter fresh;
    EXPECT_NEAR (toDecibels (std::abs (fresh.getResponse ((float) (1.0 / M_PI)))), -3.01, 0.05);
    EXPECT_FALSE (fresh.isUpdatePending());

    // Type 3 with w = 1.55 behaves as with 1.5; gain 0 flattens shelves and peak.
    BiQuadFilter a, b;
    a.setParameter (0, 1.55f);
    b.setParameter (0, 1.5f);
    EXPECT_EQ (a.getResponse (0.3f), b.getResponse (0.3f));
    for (int type : { 0, 1, 2 })
    {
        BiQuadFilter flat;
        configure (flat, type, 1000.0, 1.0f, 0.0f);
        for (double hz : { 20.0, 1000.0, 15000.0 })
            EXPECT_NEAR (responseDb (flat, hz), 0.0, 1e-3) << type;
    }

    BiQuadFilter mapping;
    mapping.prepare ((float) rate, 16);
    EXPECT_FLOAT_EQ (mapping.toValue (0, 0.0f), 10.0f / (float) rate);
    EXPECT_LT (mapping.toValue (0, 1.0f), 3.14159265f / 2.0f);
    EXPECT_EQ (mapping.toValue (1, 2.0f), 1.0f);
    EXPECT_EQ (mapping.toValue (2, -2.0f), -1.0f);
    // the type rounds halves away from zero: 2.5 is the low-pass
    mapping.setParameter (4, 2.5f);
    BiQuadFilter lowPass;
    lowPass.prepare ((float) rate, 16);
    EXPECT_EQ (mapping.getResponse (0.2f), lowPass.getResponse (0.2f));
}

TEST (BiQuadFilter, EveryTypeIsStableAtTheTopOfItsNormalisedCutoffRange)
{
    // A tone, then silence: the filter must settle instead of ringing on its own.
    auto in = sine (1000.0, rate, 9600, 0.5);
    std::fill (in.begin() + 4800, in.end(), 0.0f);
    for (int type = 0; type <= 8; ++type)
    {
        for (float resonance : { 0.0f, 1.0f })
        {
            BiQuadFilter f;
            configure (f, type, 1000.0, resonance, 0.5f);
            f.setUseResonance (resonance > 0.0f);
            f.setParameterNormalised (0, 1.0f);
            const auto out = filter (f, in);
            ASSERT_TRUE (allFinite (out)) << type;
            EXPECT_LT (rms (out, 8400), 1.0e-3) << "type " << type << " resonance " << resonance;
        }
    }
}

TEST (BiQuadFilter, RampsGlideAtAHundredUnitsPerSecond)
{
    BiQuadFilter f;
    configure (f, 3, 1000.0);
    std::vector<float> silence (16, 0.0f), out (16);
    f.processChannel (silence.data(), out.data(), 16);
    const auto start = f.getResponse (0.1f);

    // 0.5 up at 100 units per second with 16-sample blocks at 48 kHz: 15 blocks
    f.setParameter (0, f.getParameter (0) + 0.5f);
    BiQuadFilter reference;
    configure (reference, 3, 1000.0);
    reference.setParameter (0, reference.getParameter (0) + 0.5f);
    const auto target = reference.getResponse (0.1f);
    for (int block = 1; block <= 15; ++block)
        f.processChannel (silence.data(), out.data(), 16);
    EXPECT_NE (start, target);
    EXPECT_EQ (f.getResponse (0.1f), target);

    // n = 0 moves nothing and keeps the last-output slot
    f.setParameter (5, 0.25f);
    f.processChannel (silence.data(), out.data(), 0);
    EXPECT_EQ (f.getParameter (5), 0.25f);
}

TEST (BiQuadFilter, CancellingRampDistancesCountAsSettled)
{
    // Cutoff up by exactly 0.5 and gain down by exactly 0.5: the sum test sees no movement,
    // so the coefficients stay as they were until another change.
    BiQuadFilter moved, still;
    for (auto* f : { &moved, &still })
        configure (*f, 2, 1000.0, 0.0f, 0.5f);
    const auto in = sine (3000.0, rate, 256);
    filter (moved, in);
    filter (still, in);
    moved.setParameter (0, moved.getParameter (0) + 0.5f);
    moved.setParameter (2, 0.0f);
    EXPECT_EQ (filter (moved, in), filter (still, in));
}

TEST (BiQuadFilter, NonFiniteInputIsReportedAndDoesNotStick)
{
    BiQuadFilter f;
    configure (f, 3, 1000.0);
    auto in = sine (500.0, rate, 64);
    in[40] = NAN;
    filter (f, in);
    const auto clean = filter (f, sine (500.0, rate, 4800));
    EXPECT_TRUE (allFinite (clean));
    EXPECT_GT (rms (clean), 0.3);
}

TEST (BiQuadFilter, EachFilterOwnsItsDenormalGuardNoise)
{
    // Silence in: the output is the guard noise alone. Filters run on several threads, so one
    // filter's output must not depend on what another rendered in between; a reset (a note-on)
    // starts its noise afresh, so a note plays the same whatever the filter played before.
    BiQuadFilter alone, interleaved, other;
    for (auto* f : { &alone, &interleaved, &other })
        configure (*f, 0, 200.0, 0.0f, 0.5f);

    const std::vector<float> silence (16, 0.0f);
    std::vector<std::vector<float>> expected;
    for (int block = 0; block < 8; ++block)
        expected.push_back (filter (alone, silence));

    ASSERT_NE (expected[0][0], 0.0f);
    for (int block = 0; block < 8; ++block)
    {
        filter (other, silence);
        const auto out = filter (interleaved, silence);
        ASSERT_EQ (std::memcmp (out.data(), expected[(std::size_t) block].data(), 16 * sizeof (float)), 0) << "block " << block;
    }

    interleaved.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    const auto restarted = filter (interleaved, silence);
    EXPECT_EQ (std::memcmp (restarted.data(), expected[0].data(), 16 * sizeof (float)), 0);
}

TEST (StereoBiQuadFilter, FiltersBothChannelsAndRestartsBoth)
{
    StereoBiQuadFilter f;
    f.prepare ((float) rate, 16);
    f.setParameter (0, (float) (M_PI * 1000.0 / rate));
    auto left = sine (8000.0, rate, 4800), right = sine (8000.0, rate, 4800);
    float* outs[] = { left.data(), right.data() };
    for (size_t start = 0; start < left.size(); start += 16)
    {
        const float* ins[] = { left.data() + start, right.data() + start };
        float* o[] = { outs[0] + start, outs[1] + start };
        f.process16 (ins, o);
    }
    EXPECT_LT (rms (left, 2400), 0.03);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ (left[i], right[i]); // each channel's filter has its own noise, alike
    f.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    EXPECT_EQ (f.getParameter (5), 0.0f);
    EXPECT_EQ (f.right().getParameter (5), 0.0f);
    EXPECT_EQ (f.getNumChannels(), 2);
}
