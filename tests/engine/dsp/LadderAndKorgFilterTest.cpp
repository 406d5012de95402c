#include "DspTestSignals.h"

#include "engine/dsp/CKorgThreeFiveFilter.h"
#include "engine/dsp/CVAOnePoleFilter.h"
#include "engine/dsp/LadderFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dsp_test;

namespace
{

constexpr double rate = 48000.0;

double ladderGain (int mode, double cutoffHz, double hz, float resonance = 0.0f)
{
    LadderFilter f;
    f.prepare ((float) rate, 16);
    f.setParameter (0, (float) (cutoffHz / rate));
    f.setParameter (1, resonance);
    f.setParameter (4, (float) mode);
    return gainDb (f, hz, rate);
}

double korgGain (double cutoffHz, float resonance, double hz)
{
    CKorgThreeFiveFilter f;
    f.prepare ((float) rate, 16);
    f.setParameter (0, (float) (cutoffHz / rate));
    f.setParameter (1, resonance);
    return gainDb (f, hz, rate, 0.01);
}

} // namespace

TEST (LadderFilter, EachModeTakesOneMoreStage)
{
    const double fc = 200.0; // measured well below the Nyquist frequency, where the stages' zeros act
    for (int mode = 0; mode < 4; ++mode)
    {
        const double slope = ladderGain (mode, fc, 16 * fc) - ladderGain (mode, fc, 8 * fc);
        EXPECT_NEAR (slope, -6.0 * (mode + 1), 1.5) << "mode " << mode;
        EXPECT_LT (ladderGain (mode, fc, 4 * fc), ladderGain (mode, fc, 50.0) - 6.0 * (mode + 1)) << "mode " << mode;
    }
    // any other mode outputs the first stage
    EXPECT_EQ (ladderGain (9, fc, 4000.0), ladderGain (0, fc, 4000.0));
}

TEST (LadderFilter, ResonancePeaksAtTheCutoffAndSelfOscillatesBounded)
{
    const double fc = 1000.0;
    const double flat = ladderGain (3, fc, fc, 0.0f) - ladderGain (3, fc, 50.0, 0.0f);
    const double resonant = ladderGain (3, fc, fc, 0.9f) - ladderGain (3, fc, 50.0, 0.9f);
    EXPECT_GT (resonant, flat + 12.0);

    LadderFilter f;
    f.prepare ((float) rate, 16);
    f.setParameter (0, (float) (fc / rate));
    f.setParameter (1, 1.0f);
    f.setParameter (4, 3.0f);
    std::vector<float> impulse (48000, 0.0f);
    impulse[0] = 0.5f;
    const auto out = filter (f, impulse);
    EXPECT_TRUE (allFinite (out));
    EXPECT_GT (rms (out, 24000), 0.05); // still ringing after half a second
    for (float v : out)
        ASSERT_LE (std::abs (v), 1.0f);
}

TEST (LadderFilter, ParametersPrepareAndZeroBlocks)
{
    LadderFilter f;
    f.prepare ((float) rate, 16);
    f.setParameter (2, 2.0f);
    EXPECT_EQ (f.getParameter (2), 1.0f);
    f.setParameter (1, NAN);
    EXPECT_EQ (f.getParameter (1), 0.0f);

    // cutoff parameter >= 0.5: a = 1, so p = 1 and k = 1: every stage averages its last two inputs
    f.setParameter (0, 0.7f);
    std::vector<float> step (4, 1.0f), out (4);
    f.processChannel (step.data(), out.data(), 4);
    EXPECT_NEAR (out[0], 1.0f, 1e-6f); // (0 + 1) x 1 - 1 x 0

    // prepare clears the states: the same input then gives the same output again
    const auto in = sine (300.0, rate, 256);
    f.prepare ((float) rate, 16);
    const auto first = filter (f, in);
    f.prepare ((float) rate, 16);
    EXPECT_EQ (filter (f, in), first);

    // a block of zero samples moves nothing
    std::vector<float> none;
    f.prepare ((float) rate, 16);
    f.processChannel (in.data(), none.data(), 0);
    EXPECT_EQ (filter (f, in), first);
}

TEST (LadderFilter, FrequencyModulationOpensTheFilterWithTheSignal)
{
    const auto in = sine (5000.0, rate, 9600, 0.5);
    LadderFilter plain, modulated;
    for (auto* f : { &plain, &modulated })
    {
        f->prepare ((float) rate, 16);
        f->setParameter (0, 500.0f / (float) rate);
        f->setParameter (4, 3.0f);
    }
    modulated.setParameter (3, 1.0f);
    EXPECT_GT (rms (filter (modulated, in), 4800), 2.0 * rms (filter (plain, in), 4800));
}

TEST (KorgThreeFiveFilter, LowPassWithResonanceFromK)
{
    const double fc = 1000.0;
    // Two poles in the forward path: 12 dB per octave above the cutoff (measured well below the
    // Nyquist frequency, where the stages' zeros act).
    EXPECT_NEAR (korgGain (200.0, 0.5f, 3200.0) - korgGain (200.0, 0.5f, 1600.0), -12.0, 1.5);
    // K rises with the resonance control and lifts the cutoff region against the pass band.
    const double low = korgGain (fc, 0.0f, fc) - korgGain (fc, 0.0f, 30.0);
    const double high = korgGain (fc, 1.0f, fc) - korgGain (fc, 1.0f, 30.0);
    EXPECT_GT (high, low + 10.0);
}

TEST (KorgThreeFiveFilter, NewFilterRunsAtATenthOfTheRate)
{
    CKorgThreeFiveFilter fresh, explicitSettings;
    fresh.prepare ((float) rate, 16);
    explicitSettings.prepare ((float) rate, 16);
    explicitSettings.setParameter (0, 0.1f);
    explicitSettings.setParameter (1, (0.5f - 0.1f) / 1.9f);
    const auto in = sine (3000.0, rate, 1024, 0.1);
    const auto a = filter (fresh, in), b = filter (explicitSettings, in);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1e-6f);
    EXPECT_EQ (fresh.getParameter (0), 0.0f);
    EXPECT_FALSE (fresh.respondsToNotes());
}

TEST (KorgThreeFiveFilter, ZeroSampleBlocksStillMoveTheRamps)
{
    CKorgThreeFiveFilter moved, reference, untouched;
    for (auto* f : { &moved, &reference, &untouched })
    {
        f->prepare ((float) rate, 16);
        std::vector<float> out (16);
        f->processChannel (out.data(), out.data(), 16);
        f->setParameter (0, 0.3f);
    }
    std::vector<float> none;
    moved.processChannel (none.data(), none.data(), 0);
    reference.processChannel (none.data(), none.data(), 0);
    reference.processChannel (none.data(), none.data(), 0);
    // the cutoff ramp moves 0.1 per update: one empty block brings it to 0.2 and the next block to
    // 0.3, its target, where two empty blocks already left it; without them it plays at 0.2
    const auto in = sine (2000.0, rate, 16, 0.1);
    const auto a = filter (moved, in);
    EXPECT_EQ (a, filter (reference, in));
    EXPECT_NE (a, filter (untouched, in));
}

TEST (KorgThreeFiveFilter, NonFiniteInputDoesNotStick)
{
    CKorgThreeFiveFilter f;
    f.prepare ((float) rate, 16);
    std::vector<float> bad (16, NAN), out (16);
    f.processChannel (bad.data(), out.data(), 16);
    const auto after = filter (f, sine (500.0, rate, 4800, 0.1));
    EXPECT_TRUE (allFinite (after));
    EXPECT_GT (rms (after, 2400), 0.01);
}

TEST (CVAOnePoleFilter, HighPassIsTheInputLessTheLowPass)
{
    CVAOnePoleFilter lowPass, highPass;
    for (auto* f : { &lowPass, &highPass })
    {
        f->sampleRate = 48000.0f;
        f->cutoff = 1000.0f;
        f->updateCoefficients();
    }
    highPass.mode = 1;
    EXPECT_NEAR (lowPass.G, std::tan (M_PI * 1000.0 / 48000.0) / (1.0 + std::tan (M_PI * 1000.0 / 48000.0)), 1e-6);
    for (float x : { 1.0f, 0.5f, -0.25f, 0.0f })
    {
        const float lp = lowPass.tick (x), hp = highPass.tick (x);
        EXPECT_FLOAT_EQ (hp, x - lp);
        EXPECT_EQ (lowPass.z, highPass.z);
    }
    lowPass.reset();
    EXPECT_EQ (lowPass.z, 0.0f);
}
