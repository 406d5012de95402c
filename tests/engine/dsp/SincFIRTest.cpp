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
            sum += (double) set.getTaps (p)[k] * std::polar (1.0, -2.0 * M_PI * f * (p / 256.0 + 3.0 - k));
    return 20.0 * std::log10 (std::abs (sum) / SincFIR::numPhases + 1.0e-30);
}
} // namespace

TEST (SincFIRManager, TheCutOffFollowsTheSpeed)
{
    struct Case { double speed; float ratio; };
    for (const auto& c : { Case { 0.0, 1.0f }, Case { 0.99, 1.0f }, Case { 1.0, 1.0f }, Case { 2.0, 2.0f }, Case { 2.9, 2.9f },
                           Case { 3.0, 3.0f }, Case { 100.0, 100.0f }, Case { 1000.0, 1000.0f }, Case { 1024.0, 1024.0f },
                           Case { 1.0e9, 1024.0f }, Case { -1.0, 1024.0f }, Case { std::nan (""), 1024.0f } })
    {
        // The nearest ratio of a grid of 24 per octave: within a 48th of an octave.
        EXPECT_NEAR (std::log2 (manager().getKernelSet (c.speed)->getRatio() / c.ratio), 0.0, 1.0 / 48.0 + 1.0e-6) << c.speed;
    }

    EXPECT_EQ (manager().getKernelSet (0.3), &manager().getSet (0));
    EXPECT_EQ (manager().getKernelSet (2.0), &manager().getSet (SincFIRManager::setsPerOctave));
    EXPECT_EQ (manager().getKernel (2.0, 0.5), manager().getSet (SincFIRManager::setsPerOctave).getTaps (128));
}

TEST (SincFIRManager, BrightnessMovesSmoothlyWithTheSpeed)
{
    // Speeds a hair either side of a hand-over between kernel sets read every passband frequency
    // within 1 dB of each other.
    const double cent = std::exp2 (1.0 / 1200.0);
    double worst = 0.0, worstSpeed = 0.0;
    for (int i = 0; i < 4 * SincFIRManager::setsPerOctave; ++i)
    {
        const double handOver = std::exp2 ((i + 0.5) / SincFIRManager::setsPerOctave);
        const auto& below = *manager().getKernelSet (handOver / 1.0001);
        const auto& above = *manager().getKernelSet (handOver * 1.0001);
        ASSERT_EQ (&below, &manager().getSet (i));
        ASSERT_EQ (&above, &manager().getSet (i + 1));

        for (double f = 0.0; f <= 0.45 / handOver; f += 0.005)
        {
            const double step = std::abs (responseDb (below, f) - responseDb (above, f));
            if (step > worst)
                worst = step, worstSpeed = handOver;
        }
    }
    EXPECT_LT (worst, 1.0) << worstSpeed;

    // One cent either side of the root: 0.45 of the sample rate is read alike and nearly whole.
    const double flat = responseDb (*manager().getKernelSet (1.0 / cent), 0.45);
    const double sharp = responseDb (*manager().getKernelSet (cent), 0.45);
    EXPECT_NEAR (flat, sharp, 1.0);
    EXPECT_GT (sharp, -3.0);

    // Faster reading still cuts what the output cannot hold: at speed 2, 0.4 is 40 dB down.
    EXPECT_LT (responseDb (*manager().getKernelSet (2.0), 0.4), -40.0);
}

TEST (SincFIRManager, EveryPhasePassesAConstantWithUnitGain)
{
    for (int s = 0; s < SincFIRManager::numSets; ++s)
    {
        const auto& set = manager().getSet (s);

        for (int p = 0; p <= SincFIR::numPhases; ++p)
        {
            const auto* taps = set.getTaps (p);
            EXPECT_NEAR (std::accumulate (taps, taps + 8, 0.0), 1.0, 1.0e-5) << s << " " << p;
        }

        EXPECT_TRUE (std::equal (set.getTaps (255), set.getTaps (255) + 8, set.getTaps (256)));
    }
}

TEST (SincFIRManager, AtTheRootWholePositionsReadTheirFrame)
{
    const auto* taps = manager().getKernel (1.0, 0.0);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR (taps[k], k == 3 ? 1.0f : 0.0f, 1.0e-6f) << k;
}

TEST (SincFIRManager, DesignedPhaseZeroCentresItsSincOnTap3)
{
    const auto& set = *manager().getKernelSet (8.0); // wide enough that the sinc dominates
    const auto* taps = set.getTaps (0);
    EXPECT_EQ (std::max_element (taps, taps + 8) - taps, 3);
    // Only the window is symmetric about taps 3 and 4, so the taps are not.
    EXPECT_GT (std::abs (taps[3] - taps[4]), 1.0e-3f);
    // Half a sample on, taps 3 and 4 weigh the two samples around the read point most.
    const auto* half = set.getTaps (128);
    for (int k : { 0, 1, 2, 5, 6, 7 })
        EXPECT_LT (half[k], std::min (half[3], half[4])) << k;
}

TEST (SincFIR, LinearSetInterpolatesBetweenTaps3And4)
{
    SincFIR linear;
    linear.makeLinear (1.0f);
    const float window[8] = { 9, 9, 9, 2.0f, 6.0f, 9, 9, 9 };
    EXPECT_FLOAT_EQ (dotProduct8 (window, linear.getTaps (64)), 0.75f * 2.0f + 0.25f * 6.0f);
}

TEST (SincFIR, WrappedProductMatchesAProductOverTheJoinedWindow)
{
    const float before[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    const float after[8] = { -1, -2, -3, -4, -5, -6, -7, -8 };
    const auto* taps = manager().getKernel (4.0, 0.3);

    for (int n = 1; n <= 8; ++n)
    {
        float joined[8];
        for (int k = 0; k < 8; ++k)
            joined[k] = k < n ? before[k] : after[k - n];

        EXPECT_NEAR (dotProduct8Wrapped (before, after, n, taps), dotProduct8 (joined, taps), 1.0e-5f) << n;
    }
}
