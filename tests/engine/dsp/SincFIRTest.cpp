#include "engine/dsp/SincFIRManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>

using namespace Morvex;

namespace
{
const SincFIRManager& manager()
{
    static const SincFIRManager instance;
    return instance;
}

/** The response in dB at frequency f (cycles per source sample) of the continuous kernel that a
    set's 256 phases sample: the gain a source sine of that frequency is read with. */
double responseDb (const SincFIR& set, double f)
{
    std::complex<double> sum = 0.0;
    for (int p = 0; p < SincFIR::numPhases; ++p)
        for (int k = 0; k < SincFIR::numTaps; ++k)
            sum += (double) set.getTaps (p)[k] * std::polar (1.0, -2.0 * M_PI * f * (p / 256.0 + SincFIR::tapsBefore - k));
    return 20.0 * std::log10 (std::abs (sum) / SincFIR::numPhases + 1.0e-30);
}

/** Where the response is flat within 0.1 dB, in cycles per output sample, at speed s (1..2). */
double flatBand (double s) { return 0.49 - 0.11 * s; }

/** Below this output frequency every alias lands at least 60 dB down, at speed s (1..2). */
double cleanBand (double s) { return 0.49 - 0.13 * s; }
} // namespace

TEST (SincFIRManager, TheCutOffFollowsTheSpeed)
{
    struct Case { double speed; float ratio; };
    for (const auto& c : { Case { 0.0, 1.0f }, Case { 0.99, 1.0f }, Case { 1.0, 1.0f }, Case { 2.0, 2.0f }, Case { 2.9, 2.9f },
                           Case { 3.0, 3.0f }, Case { 20.0, 20.0f }, Case { 32.0, 32.0f }, Case { 1000.0, 32.0f },
                           Case { 1.0e9, 32.0f }, Case { -1.0, 32.0f }, Case { std::nan (""), 32.0f } })
    {
        // The nearest ratio of a grid of 24 per octave: within a 48th of an octave.
        EXPECT_NEAR (std::log2 (manager().getKernelSet (c.speed)->getRatio() / c.ratio), 0.0, 1.0 / 48.0 + 1.0e-6) << c.speed;
    }

    EXPECT_EQ (manager().getKernelSet (0.3), &manager().getSet (0));
    EXPECT_EQ (manager().getKernelSet (2.0), &manager().getSet (SincFIRManager::setsPerOctave));
    EXPECT_EQ (manager().getKernel (2.0, 0.5), manager().getSet (SincFIRManager::setsPerOctave).getTaps (128));
}

TEST (SincFIRManager, AliasesBelowMinus60dBUpToSpeed2WithAFlatPassband)
{
    // Each set from 1 to 2 serves the speeds between its hand-overs. Any source content at or
    // above (1 - clean) / s cycles per source sample folds to below the clean band of the output
    // (the images of the source lie further up), which is hardest at the fastest speed served;
    // the flat band is widest at the slowest.
    for (int i = 0; i <= SincFIRManager::setsPerOctave; ++i)
    {
        const auto& set = manager().getSet (i);
        const double slowest = i == 0 ? 1.0 : std::exp2 ((i - 0.5) / SincFIRManager::setsPerOctave);
        const double fastest = std::exp2 ((i + 0.5) / SincFIRManager::setsPerOctave);
        double worstStop = -200.0, worstFlat = 0.0;

        for (double f = (1.0 - cleanBand (fastest)) / fastest; f <= 2.5; f += 0.005)
            worstStop = std::max (worstStop, responseDb (set, f));
        for (double f = 0.0; f <= flatBand (slowest) / slowest; f += 0.005)
            worstFlat = std::max (worstFlat, std::abs (responseDb (set, f)));

        EXPECT_LT (worstStop, -60.0) << fastest;
        EXPECT_LT (worstFlat, 0.1) << slowest;
    }
}

TEST (SincFIRManager, BrightnessMovesSmoothlyWithTheSpeed)
{
    // Speeds a hair either side of a hand-over between kernel sets read every passband frequency
    // within 1 dB of each other (the passband of the faster one, which is the narrower).
    double worst = 0.0, worstSpeed = 0.0;
    for (int i = 0; i < 4 * SincFIRManager::setsPerOctave; ++i)
    {
        const double handOver = std::exp2 ((i + 0.5) / SincFIRManager::setsPerOctave);
        const auto& below = *manager().getKernelSet (handOver / 1.0001);
        const auto& above = *manager().getKernelSet (handOver * 1.0001);
        ASSERT_EQ (&below, &manager().getSet (i));
        ASSERT_EQ (&above, &manager().getSet (i + 1));

        for (double f = 0.0; f <= std::max (0.1, flatBand (handOver)) / handOver; f += 0.005)
        {
            const double step = std::abs (responseDb (below, f) - responseDb (above, f));
            if (step > worst)
                worst = step, worstSpeed = handOver;
        }
    }
    EXPECT_LT (worst, 1.0) << worstSpeed;

    // One cent either side of the root: 0.45 of the sample rate is read alike and nearly whole.
    const double cent = std::exp2 (1.0 / 1200.0);
    const double flat = responseDb (*manager().getKernelSet (1.0 / cent), 0.45);
    const double sharp = responseDb (*manager().getKernelSet (cent), 0.45);
    EXPECT_NEAR (flat, sharp, 0.1);
    EXPECT_GT (sharp, -2.0);
}

TEST (SincFIRManager, EveryPhasePassesAConstantWithUnitGain)
{
    for (int s = 0; s < SincFIRManager::numSets; ++s)
    {
        const auto& set = manager().getSet (s);

        for (int p = 0; p <= SincFIR::numPhases; ++p)
        {
            const auto* taps = set.getTaps (p);
            EXPECT_NEAR (std::accumulate (taps, taps + SincFIR::numTaps, 0.0), 1.0, 1.0e-5) << s << " " << p;
        }
    }
}

TEST (SincFIRManager, KernelsAreCentredOnTheReadPointAndContinuousAcrossFrames)
{
    // At the root whole positions read their frame.
    const auto* root = manager().getKernel (1.0, 0.0);
    for (int k = 0; k < SincFIR::numTaps; ++k)
        EXPECT_NEAR (root[k], k == SincFIR::tapsBefore ? 1.0f : 0.0f, 1.0e-6f) << k;

    for (double speed : { 1.0, 1.5, 2.0, 8.0 })
    {
        const auto& set = *manager().getKernelSet (speed);

        // Phase 256 (fraction 1) is phase 0 one frame on, so blending across a frame is seamless.
        EXPECT_EQ (set.getTaps (256)[0], 0.0f);
        for (int k = 1; k < SincFIR::numTaps; ++k)
            EXPECT_NEAR (set.getTaps (256)[k], set.getTaps (0)[k - 1], 1.0e-6f) << speed << " " << k;

        // Half a frame on the kernel is symmetric about the read point between taps 7 and 8.
        const auto* half = set.getTaps (128);
        for (int k = 0; k < SincFIR::numTaps; ++k)
            EXPECT_NEAR (half[k], half[SincFIR::numTaps - 1 - k], 1.0e-6f) << speed << " " << k;

        // Fractions f and 1 - f are mirror images.
        const auto* early = set.getTaps (40);
        const auto* late = set.getTaps (216);
        for (int k = 0; k < SincFIR::numTaps; ++k)
            EXPECT_NEAR (early[k], late[SincFIR::numTaps - 1 - k], 1.0e-6f) << speed << " " << k;
    }
}

TEST (SincFIR, ReadBlendsNeighbouringPhases)
{
    SincFIR linear;
    linear.makeLinear (1.0f);
    float window[SincFIR::numTaps];
    std::fill (window, window + SincFIR::numTaps, 9.0f);
    window[SincFIR::tapsBefore] = 2.0f;
    window[SincFIR::tapsBefore + 1] = 6.0f;
    EXPECT_FLOAT_EQ (linear.read (window, 0.25), 0.75f * 2.0f + 0.25f * 6.0f);
    // Between phases 64 and 65 the taps are blended, not rounded to a phase.
    EXPECT_FLOAT_EQ (linear.read (window, 64.5 / 256.0), 2.0f + 4.0f * 64.5f / 256.0f);
}
