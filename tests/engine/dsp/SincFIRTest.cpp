#include "engine/dsp/SincFIRManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace Morvex;

namespace
{
const SincFIRManager& manager()
{
    static const SincFIRManager instance;
    return instance;
}
} // namespace

TEST (SincFIRManager, SpeedSelectsTheKernelSet)
{
    struct Case { double speed; float ratio; int set; };
    for (const auto& c : { Case { 0.0, 1.0f, 0 }, Case { 0.99, 1.0f, 0 }, Case { 1.0, 2.0f, 2 }, Case { 2.9, 2.0f, 2 },
                           Case { 3.0, 3.0f, 3 }, Case { 5.5, 4.0f, 4 }, Case { 7.0, 6.0f, 5 }, Case { 100.0, 96.0f, 13 },
                           Case { 1000.0, 768.0f, 19 }, Case { 1024.0, 768.0f, 19 }, Case { 1.0e9, 768.0f, 19 },
                           Case { -1.0, 768.0f, 19 }, Case { std::nan (""), 768.0f, 19 } })
    {
        const auto* set = manager().getKernelSet (c.speed);
        EXPECT_EQ (set, &manager().getSet (c.set)) << c.speed;
        EXPECT_EQ (set->getRatio(), c.ratio) << c.speed;
    }

    EXPECT_EQ (manager().getKernel (2.5, 0.5), manager().getSet (2).getTaps (128));
}

TEST (SincFIRManager, BelowSpeedOneReadsLinearly)
{
    const auto* taps = manager().getKernel (0.5, 0.25);
    const float window[8] = { 9, 9, 9, 2.0f, 6.0f, 9, 9, 9 };
    EXPECT_FLOAT_EQ (dotProduct8 (window, taps), 0.75f * 2.0f + 0.25f * 6.0f);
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

TEST (SincFIRManager, DesignedPhaseZeroCentresItsSincOnTap3)
{
    const auto& set = manager().getSet (6); // ratio 8: wide enough that the sinc dominates
    const auto* taps = set.getTaps (0);
    EXPECT_EQ (std::max_element (taps, taps + 8) - taps, 3);
    // Only the window is symmetric about taps 3 and 4, so the taps are not.
    EXPECT_GT (std::abs (taps[3] - taps[4]), 1.0e-3f);
    // Half a sample on, taps 3 and 4 weigh the two samples around the read point most.
    const auto* half = set.getTaps (128);
    for (int k : { 0, 1, 2, 5, 6, 7 })
        EXPECT_LT (half[k], std::min (half[3], half[4])) << k;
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
