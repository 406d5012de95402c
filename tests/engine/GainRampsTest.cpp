/*
 * Verifies that the ramp functions scale sample i by the gain after i steps and hand the following
 * gain back through the reference argument. A caller can therefore continue a ramp by passing the
 * same variable to the next block. The tests cover writing, adding, stereo, in-place use and a
 * zero count.
 */
#include "engine/GainRamps.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvex;

TEST (GainRamps, ApplyWritesAndLeavesTheNextGain)
{
    // The output starts at 9, so a result that was added instead of written would show.
    std::vector<float> in (4, 1.0f), out (4, 9.0f);
    float gain = 0.0f;
    applyGainRamp (in.data(), out.data(), gain, 0.25f, 4);
    EXPECT_EQ (out, (std::vector<float> { 0.0f, 0.25f, 0.5f, 0.75f }));
    EXPECT_EQ (gain, 1.0f);
}

TEST (GainRamps, AddAddsIntoTheOutput)
{
    std::vector<float> in (4, 2.0f), out { 1.0f, 1.0f, 1.0f, 1.0f };
    float gain = 1.0f;
    addWithGainRamp (in.data(), out.data(), gain, -0.5f, 4);
    // Sample 3 has gain 1 - 3 * 0.5 = -0.5, giving 1 + 2 * -0.5 = 0. The gain crosses zero without
    // being clamped.
    EXPECT_EQ (out, (std::vector<float> { 3.0f, 2.0f, 1.0f, 0.0f }));
    EXPECT_EQ (gain, -1.0f);
}

TEST (GainRamps, StereoScalesBothChannelsWithOneRamp)
{
    std::vector<float> left { 1.0f, 1.0f, 1.0f }, right { 2.0f, 2.0f, 2.0f }, outL (3), outR (3);
    float gain = 0.5f;
    applyGainRampStereo (left.data(), right.data(), outL.data(), outR.data(), gain, 0.5f, 3);
    EXPECT_EQ (outL, (std::vector<float> { 0.5f, 1.0f, 1.5f }));
    EXPECT_EQ (outR, (std::vector<float> { 1.0f, 2.0f, 3.0f }));
    EXPECT_EQ (gain, 2.0f);
}

TEST (GainRamps, GainAccumulatesOneAdditionPerSampleInPlace)
{
    // The gain of sample i is the sum of i additions, whose rounding differs from gain + i * step.
    constexpr int n = 1000;
    std::vector<float> samples (n, 1.0f);
    float gain = 0.3f;
    applyGainRamp (samples.data(), samples.data(), gain, 0.0013f, n);

    float expected = 0.3f;
    bool differsFromProduct = false;

    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ (samples[(size_t) i], expected) << i;
        // At least one sample must tell the two formulas apart, or the exact comparison above
        // would prove nothing about accumulation.
        differsFromProduct |= expected != 0.3f + (float) i * 0.0013f;
        expected += 0.0013f;
    }

    EXPECT_TRUE (differsFromProduct);
    EXPECT_EQ (gain, expected);
}

TEST (GainRamps, ZeroCountChangesNothing)
{
    float sample = 5.0f, gain = 0.5f;
    // The step is non-zero, so even one stray iteration would change the gain.
    applyGainRamp (&sample, &sample, gain, 1.0f, 0);
    addWithGainRamp (&sample, &sample, gain, 1.0f, 0);
    EXPECT_EQ (sample, 5.0f);
    EXPECT_EQ (gain, 0.5f);
}
