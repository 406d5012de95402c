/*
 * Pins down how RampValue moves: setTarget starts a ramp only when the target changes, and each
 * next call moves current by at most step until it equals the target and moving clears. The fields
 * are public, so the tests also set them directly, as an owner does to jump.
 */
#include "engine/RampValue.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Morvex::RampValue;

TEST (RampValue, StartsStillAtZeroWithTheDefaultStep)
{
    RampValue ramp;
    EXPECT_FALSE (ramp.moving);
    EXPECT_EQ (ramp.current, 0.0f);
    EXPECT_EQ (ramp.target, 0.0f);
    EXPECT_EQ (ramp.step, 0.1f);
    EXPECT_EQ (ramp.next(), 0.0f);
}

TEST (RampValue, StepsTowardTheTargetAndLandsExactlyOnIt)
{
    struct Case
    {
        float start, step, target;
        std::vector<float> expected;
    };

    // With step 0.3 the fourth call would reach 1.2, so it stops at 1.0. A step of 10 covers the
    // distance of 1.5 in one call. The repeated last value shows that next stays on the target.
    const std::vector<Case> cases {
        { 0.0f, 0.3f, 1.0f, { 0.3f, 0.6f, 0.9f, 1.0f, 1.0f } },
        { 1.0f, 0.25f, 0.0f, { 0.75f, 0.5f, 0.25f, 0.0f, 0.0f } },
        { 0.0f, 0.5f, 1.0f, { 0.5f, 1.0f, 1.0f } },
        { -1.0f, 10.0f, 0.5f, { 0.5f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        RampValue ramp;
        // Both fields are set so that the ramp rests at the start value before setTarget sees a
        // change.
        ramp.current = ramp.target = c.start;
        ramp.step = c.step;
        ramp.setTarget (c.target);
        ASSERT_TRUE (ramp.moving);

        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ (ramp.next(), c.expected[i]) << "start " << c.start << " call " << i;

        EXPECT_EQ (ramp.current, c.target);
        EXPECT_FALSE (ramp.moving);
    }
}

TEST (RampValue, AnUnchangedTargetLeavesItStill)
{
    RampValue ramp;
    ramp.step = 0.3f;
    ramp.setTarget (1.0f);
    while (ramp.moving)
        ramp.next();

    ramp.setTarget (1.0f);
    EXPECT_FALSE (ramp.moving);
    EXPECT_EQ (ramp.next(), 1.0f);

    // A jump by the owner: current set to the target, moving cleared.
    ramp.setTarget (0.0f);
    ramp.current = ramp.target;
    ramp.moving = false;
    EXPECT_EQ (ramp.next(), 0.0f);
}

TEST (RampValue, ANaNTargetAlwaysCountsAsNewAndEndsTheRamp)
{
    RampValue ramp;
    ramp.setTarget (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (ramp.moving);
    EXPECT_TRUE (std::isnan (ramp.next()));
    EXPECT_FALSE (ramp.moving);

    // NaN is unequal even to itself, so setting it again starts a new ramp.
    ramp.setTarget (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (ramp.moving);

    ramp.setTarget (0.5f);
    // The ramp landed on NaN, and stepping from NaN would never give a number.
    ramp.current = 0.0f;
    ramp.next();
    EXPECT_FLOAT_EQ (ramp.current, 0.1f);
}

TEST (RampValue, NeverAllocates)
{
    RampValue ramp;
    vantor_test::AllocationCounter counter;
    ramp.setTarget (1.0f);
    float sum = 0.0f;
    // Twenty calls at the default step of 0.1 cover both the ramp to 1.0 and the rest after it.
    for (int i = 0; i < 20; ++i)
        sum += ramp.next();
    EXPECT_EQ (counter.count(), 0);
    EXPECT_GT (sum, 0.0f);
}
