/*
 * Pins down the exact arithmetic of the drive shapers and of an eight-element dot product. For the
 * cubic shaper, the clip level and output gain are derived from an amount first, then passed as
 * bounds and makeup to the call that fills the output array. Expected values are mostly compared
 * with exact float equality, so reordering the operations in the shapers can fail these tests.
 */
#include "engine/DotProduct8.h"
#include "engine/DriveShapers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Morvex;

TEST (DriveShapers, CubicCoefficients)
{
    // The curve x - a*x^3 peaks at 1/sqrt(3a), which is 1 for a = 1/3. For a = 0.1 the peak would
    // lie near 1.83, so the level is held at 1.
    EXPECT_EQ (cubicDriveClipLevel (1.0f / 3.0f), 1.0f);
    EXPECT_EQ (cubicDriveClipLevel (0.1f), 1.0f);
    EXPECT_EQ (cubicDriveClipLevel (0.0f), 1.0f);
    EXPECT_NEAR (cubicDriveClipLevel (1.0f), 1.0f / std::sqrt (3.0f), 2e-3f);
    EXPECT_NEAR (cubicDriveClipLevel (4.0f), 1.0f / std::sqrt (12.0f), 2e-3f);

    EXPECT_EQ (cubicDriveOutputGain (0.5f), 1.5f);
    EXPECT_EQ (cubicDriveOutputGain (4.0f), 4.0f);
    EXPECT_EQ (cubicDriveOutputGain (1.0f), 2.0f);
}

TEST (DriveShapers, ZeroAmountCopies)
{
    // 3 and -7 lie outside the bounds of 0.5 and the makeup is 2, so clipping or scaling would
    // show in the output.
    std::vector<float> in { 3.0f, -7.0f, 0.25f }, out (3, 0.0f);
    applyCubicDrive (in.data(), out.data(), 0.0f, -0.5f, 0.5f, 2.0f, 3);
    EXPECT_EQ (out, in);

    out.assign (3, 0.0f);
    applyQuadraticDrive (in.data(), out.data(), -1.0f, -0.5f, 0.5f, 2.0f, 3);
    EXPECT_EQ (out, in);

    applyCubicDrive (in.data(), in.data(), 0.0f, -0.5f, 0.5f, 2.0f, 3); // same array: left alone
    EXPECT_EQ (in, (std::vector<float> { 3.0f, -7.0f, 0.25f }));
}

TEST (DriveShapers, CubicClipsAtItsPeak)
{
    const float upper = cubicDriveClipLevel (1.0f);
    const float makeup = cubicDriveOutputGain (1.0f);
    std::vector<float> in { 2.0f, -2.0f, 0.25f }, out (3);
    applyCubicDrive (in.data(), out.data(), 1.0f, -upper, upper, makeup, 3);

    const float peak = (upper - upper * upper * upper) * makeup;
    EXPECT_NEAR (peak / makeup, 0.385f, 1e-3f);
    EXPECT_EQ (out[0], peak);
    EXPECT_EQ (out[1], -peak);
    EXPECT_EQ (out[2], (0.25f - 0.25f * 0.25f * 0.25f) * makeup);
}

TEST (DriveShapers, QuadraticIsOddUnlessTheBoundsDiffer)
{
    std::vector<float> in { 0.5f, -0.5f, -3.0f }, out (3);
    applyQuadraticDrive (in.data(), out.data(), 1.0f, -1.0f, 1.0f, 1.0f, 3);
    // The curve is x - x*|x|: 0.5 gives 0.5 - 0.25, and -3 is first clipped to -1, giving -1 + 1 =
    // 0.
    EXPECT_EQ (out, (std::vector<float> { 0.25f, -0.25f, 0.0f }));

    applyQuadraticDrive (in.data(), out.data(), 1.0f, -0.25f, 1.0f, 2.0f, 3);
    EXPECT_EQ (out[0], 0.5f);
    // Both -0.5 and -3 clip to the lower bound -0.25, so they share the result -0.375.
    EXPECT_EQ (out[1], (-0.25f + 0.0625f) * 2.0f);
    EXPECT_EQ (out[2], out[1]);
}

TEST (DotProduct8, SumsPairsInAFixedOrder)
{
    // A plain left-to-right sum loses the small terms against 1e8 and gives 1.
    const float a[] { 1e8f, 0.5f, 3.0f, -1e8f, 1.0f, 0.0f, 0.0f, 0.0f };
    const float ones[] { 1, 1, 1, 1, 1, 1, 1, 1 };
    // The exact sum is 4.5. Getting 3.5 means the 1 was absorbed by a 1e8 term while 0.5 and 3
    // were added away from it.
    EXPECT_EQ (dotProduct8 (a, ones), 3.5f);

    const float w[] { 1, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_EQ (dotProduct8 (w, w), 204.0f);
}
