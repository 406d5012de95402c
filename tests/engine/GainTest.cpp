/*
 * Tests a smoothed gain stage and a mixer that adds its scaled input to the output. Setting a
 * parameter changes a target, and later processing calls move the applied gain towards it, so
 * results depend on how many samples were processed before and after the change. Several tests
 * therefore process a short block first, to use up the initial jump to the target. Non-finite
 * output is replaced by zero and reported through the logger when the reporters are ticked.
 */
#include "engine/Gain.h"
#include "engine/Mix.h"

#include "LogCapture.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Morvex::Gain;
using Morvex::Mix;

namespace
{
// Feeds a constant input, so with the default of 1 the output is the gain curve itself. Each call
// also advances the ramp by count samples, so the order of calls matters.
std::vector<float> run (Gain& gain, std::size_t count, float input = 1.0f)
{
    std::vector<float> in (count, input), out (count, 0.0f);
    gain.processChannel (in.data(), out.data(), count);
    return out;
}

template <typename Block>
void prepareAt (Block& block, float rate)
{
    block.prepare (rate, 256);
}
} // namespace

TEST (Gain, NormalisedGainCurve)
{
    Gain gain;
    EXPECT_FLOAT_EQ (gain.toValue (0, 1.0f), 1.0f);
    // The middle of the range gives 0.1, which is -20 dB, while the bottom is exactly zero.
    // Parameter 1 passes through unmapped.
    EXPECT_FLOAT_EQ (gain.toValue (0, 0.5f), 0.1f);
    EXPECT_EQ (gain.toValue (0, 0.0f), 0.0f);
    EXPECT_EQ (gain.toValue (1, 0.3f), 0.3f);
}

TEST (Gain, ChangesRampOverTenMilliseconds)
{
    Gain gain;
    prepareAt (gain, 44100.0f);
    EXPECT_EQ (run (gain, 16)[15], 1.0f); // starts at its target

    gain.setParameter (Gain::gainParameter, 0.5f);
    // Ten milliseconds at 44100 Hz are 441 samples, so 600 cover the whole ramp and some of the
    // steady part. Sample i should be about 1 - i * 0.5 / 441.
    const auto out = run (gain, 600);
    EXPECT_EQ (out[0], 1.0f); // sample i is scaled by the gain after i steps

    for (std::size_t i = 1; i <= 441; ++i)
        ASSERT_LT (out[i], out[i - 1]) << i;

    EXPECT_NEAR (out[440], 0.5f + 0.5f / 441.0f, 1e-5f);
    // The exact comparison requires the ramp to land on the target itself, without a leftover from
    // accumulated rounding.
    EXPECT_EQ (out[441], 0.5f);
    EXPECT_EQ (out[599], 0.5f);
    EXPECT_EQ (gain.getParameter (Gain::lastOutputParameter), 0.5f);
}

TEST (Gain, RampSpansBlocks)
{
    Gain gain;
    prepareAt (gain, 48000.0f); // 480-sample ramp
    // Uses up the first-call jump. Without it the level change below would apply at once and no
    // ramp would be seen.
    run (gain, 1);
    gain.setParameter (Gain::levelParameter, 0.0f);

    std::vector<float> joined;

    // Five blocks of 100 samples put the end of the ramp, sample 480, inside the last block, so
    // progress must carry over from call to call.
    for (int block = 0; block < 5; ++block)
        for (float sample : run (gain, 100))
            joined.push_back (sample);

    EXPECT_GT (joined[479], 0.0f);
    EXPECT_EQ (joined[480], 0.0f);
    EXPECT_NEAR (joined[240], 0.5f, 1e-4f);
}

TEST (Gain, NoteOnJumpsToTheTarget)
{
    Gain gain;
    prepareAt (gain, 44100.0f);
    run (gain, 16);
    gain.setParameter (Gain::gainParameter, 0.25f);
    gain.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    EXPECT_EQ (run (gain, 16)[0], 0.25f);

    gain.setParameter (Gain::levelParameter, 2.0f);
    gain.jumpToTarget();
    // The target is the product of gain and level: 0.25 * 2 = 0.5.
    EXPECT_EQ (run (gain, 16)[0], 0.5f);
}

TEST (Gain, TargetIsNeverNegativeAndBadValuesBecomeZero)
{
    Gain gain;
    gain.setParameter (Gain::gainParameter, -3.0f);
    // The clamp is seen on the target, the value that processing moves towards.
    EXPECT_EQ (gain.getParameter (Gain::targetParameter), 0.0f);

    gain.setParameter (Gain::gainParameter, std::nanf (""));
    EXPECT_EQ (gain.getParameter (Gain::gainParameter), 0.0f);
    gain.setParameter (Gain::levelParameter, INFINITY);
    EXPECT_EQ (gain.getParameter (Gain::levelParameter), 0.0f);
}

TEST (Gain, NonFiniteOutputIsZeroedAndReportedOncePerCall)
{
    vantor_test::LogCapture log;
    Gain gain;
    prepareAt (gain, 44100.0f);
    std::vector<float> in (32, 1.0f), out (32);
    in[3] = std::nanf ("");
    in[20] = INFINITY;

    // Two bad samples in one call, at 3 and 20, must count as one report, and the good sample
    // after the first is still scaled normally.
    gain.processChannel (in.data(), out.data(), 32);
    EXPECT_EQ (out[3], 0.0f);
    EXPECT_EQ (out[20], 0.0f);
    EXPECT_EQ (out[4], 1.0f);

    // The tick comes after processing and while the log capture is still alive, otherwise the
    // report line would not be captured.
    vantor_test::tickNanReporters();
    const auto lines = log.linesStartingWith ("Gain ");
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].endsWith (" count: 1")) << lines[0];
}

TEST (Gain, TwoChannelsShareTheRampAndReportAsDryWetMix)
{
    vantor_test::LogCapture log;
    Gain gain;
    prepareAt (gain, 44100.0f);
    run (gain, 1);
    gain.setParameter (Gain::gainParameter, 0.0f);

    std::vector<float> left (500, 1.0f), right (500, 2.0f);
    // The bad sample sits in the last position of the second channel, so stopping early or looking
    // at the first channel alone would miss it.
    right[499] = std::nanf ("");
    float* io[] { left.data(), right.data() };
    gain.process (io, io, 500);

    // The right input is twice the left, so the exact ratio holds only if both channels get the
    // same gain at each sample.
    for (std::size_t i = 0; i < 441; ++i)
        ASSERT_EQ (right[i], 2.0f * left[i]) << i;

    EXPECT_EQ (left[450], 0.0f);
    EXPECT_EQ (right[499], 0.0f);

    vantor_test::tickNanReporters();
    EXPECT_EQ (log.linesStartingWith ("DryWetMix ").size(), 1);
}

TEST (Gain, SixteenSampleStepRampsAcrossTheStep)
{
    Gain gain;
    gain.prepare (44100.0f, 16);
    std::vector<float> in (16, 1.0f), out (16);
    gain.processChannel16 (in.data(), out.data());
    EXPECT_EQ (out[0], 1.0f);

    gain.setParameter (Gain::gainParameter, 0.5f);
    gain.processChannel16 (in.data(), out.data());
    EXPECT_EQ (out[0], 1.0f);
    // The step moves from 1 to 0.5 in sixteenths: after 8 samples the gain is 1 - 8 * 0.5 / 16 =
    // 0.75. Sample 15 is still 1/32 above the target, which the next step starts with.
    EXPECT_EQ (out[8], 0.75f);
    EXPECT_EQ (out[15], 1.0f - 15.0f / 32.0f);

    gain.processChannel16 (in.data(), out.data());
    EXPECT_EQ (out[0], 0.5f);

    // The step finished the ramp: a later full-length call does not ramp again.
    EXPECT_EQ (run (gain, 32)[0], 0.5f);
}

TEST (Mix, AddsIntoTheOutput)
{
    Mix mix;
    prepareAt (mix, 44100.0f);
    mix.setParameter (Gain::gainParameter, 0.5f);
    // Skips the smoothing, so the sums below can use a constant gain of 0.5.
    mix.jumpToTarget();

    std::vector<float> in (16, 2.0f), out (16, 1.0f);
    mix.processChannel (in.data(), out.data(), 16);
    // 1 + 2 * 0.5 = 2. The adding step below raises this to 3, and the replacing one drops the old
    // content, leaving 1.
    EXPECT_EQ (out[0], 2.0f);

    mix.processChannel16 (in.data(), out.data());
    EXPECT_EQ (out[15], 3.0f);

    mix.processChannel16Replacing (in.data(), out.data());
    EXPECT_EQ (out[15], 1.0f);
}

TEST (Mix, StepsInARowMatchStepByStep)
{
    // From a fresh mixer (its first step jumps), with a change pending (the first step ramps), with
    // a non-finite gain stored as 0, and while nothing changes; adding and writing.
    struct Case
    {
        float gainBefore;
        bool adding;
    };
    const Case cases[] = { { 1.0f, true }, { 0.25f, false }, { std::nanf (""), true }, { -1.0f, false } };

    for (const auto& c : cases)
    {
        // Both mixers see the same parameters and input, and both outputs start at 0.5. Any
        // difference must then come from batching the steps.
        Mix together, alone;
        std::vector<float> in (5 * 16), a (in.size(), 0.5f), b (a);

        // The varying input makes a wrong 16-sample offset visible, which a constant would hide.
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = std::sin (0.37f * (float) i);

        // Round 0 uses fresh mixers, round 1 has a pending change and round 2 continues with no
        // change. The outputs are not reset, so adding cases accumulate over the rounds.
        for (int round = 0; round < 3; ++round)
        {
            for (auto* mix : { &together, &alone })
            {
                if (round == 0)
                    prepareAt (*mix, 44100.0f);
                if (round == 1)
                    mix->setParameter (Gain::gainParameter, c.gainBefore);
            }

            together.processSteps16 (in.data(), a.data(), 5, c.adding);

            for (std::size_t s = 0; s < 5; ++s)
                if (c.adding)
                    alone.processChannel16 (in.data() + 16 * s, b.data() + 16 * s);
                else
                    alone.processChannel16Replacing (in.data() + 16 * s, b.data() + 16 * s);

            ASSERT_EQ (a, b) << c.gainBefore << " round " << round;
            ASSERT_EQ (together.getParameter (Gain::lastOutputParameter), alone.getParameter (Gain::lastOutputParameter));
        }
    }
}

TEST (Gain, ProcessingDoesNotAllocate)
{
    Gain gain;
    Mix mix;
    prepareAt (gain, 44100.0f);
    prepareAt (mix, 44100.0f);
    gain.setParameter (0, 0.5f);
    mix.setParameter (0, 0.5f);
    std::vector<float> in (256, 1.0f), out (256);
    float* io[] { out.data(), in.data() };

    // Counting starts after preparation and after the vectors are built, so their allocations stay
    // out of the result.
    vantor_test::AllocationCounter counter;
    gain.processChannel (in.data(), out.data(), 256);
    gain.process (io, io, 256);
    mix.processChannel (in.data(), out.data(), 256);
    mix.processChannel16 (in.data(), out.data());
    EXPECT_EQ (counter.count(), 0);
}
