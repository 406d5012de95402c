/*
 * Checks the modifiers by feeding them inputs a and b one control step at a time and comparing the
 * outputs with values worked out by hand. The stateless ones need a single call, so one table
 * covers them; the others carry state from call to call, so their tests follow whole sequences.
 * Rates reach the stateful ones through a converter that only scales b, and tempo through an
 * Engine, both handed over before stepping starts. Where the sample rate and block size set the
 * step length, prepare comes first. The last test counts allocations while modifiers run.
 */
#include "engine/DelayModifiers.h"
#include "engine/FilterModifiers.h"
#include "engine/SampleAndHoldModifiers.h"
#include "engine/StatelessModifiers.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Morvex;

namespace
{
/** A converter that scales b, so tests choose rates directly. */
struct ScaleConverter : AudioObject
{
    // The default scale of 1 makes b itself the rate.
    explicit ScaleConverter (float s = 1.0f) : scale (s) {}
    float toValue (int, float x) const override
    {
        ++calls;
        return x * scale;
    }

    float scale;
    // Mutable because toValue is const; the count shows when a modifier asks for its rate again.
    mutable int calls = 0;
};

// State is not reset here, so the results are successive points of one run, and a second call
// carries on where the first ended.
std::vector<float> steps (Modifier& m, float a, float b, int count)
{
    std::vector<float> out;

    for (int i = 0; i < count; ++i)
        out.push_back (m.modify (a, b));

    return out;
}
} // namespace

TEST (Modifiers, StatelessFunctions)
{
    // NaN stands once as a and once as b; in both rows the other operand must come back.
    const float nan = std::nanf ("");
    struct Case
    {
        std::unique_ptr<Modifier> modifier;
        float a, b, expected;
    };

    // A plain array builds its rows in place; a vector's initializer list would have to copy the
    // unique_ptr members. Rows with equal operands pin the boundaries: switch and threshold both
    // count a equal to b as reached.
    Case cases[] {
        { std::make_unique<ModMultiply>(), 0.5f, -0.5f, -0.25f },
        { std::make_unique<ModMin>(), 0.5f, -0.5f, -0.5f },
        { std::make_unique<ModMin>(), nan, 0.3f, 0.3f },
        { std::make_unique<ModMax>(), 0.5f, -0.5f, 0.5f },
        { std::make_unique<ModMax>(), 0.2f, nan, 0.2f },
        { std::make_unique<ModAverage>(), 0.5f, -0.25f, 0.125f },
        { std::make_unique<ModAbs>(), -0.75f, 0.0f, 0.75f },
        { std::make_unique<ModAbsOffset>(), 0.25f, -0.5f, 0.25f },
        { std::make_unique<ModUnipolarize>(), -1.0f, 0.0f, 0.0f },
        { std::make_unique<ModSwitch>(), 0.5f, 0.5f, 1.0f },
        { std::make_unique<ModSwitch>(), 0.5f, 0.6f, 0.0f },
        { std::make_unique<ModLinExp>(), 1.0f, 0.0f, 1.0f },
        { std::make_unique<ModLinExp>(), -0.5f, 0.0f, -0.1f },
        { std::make_unique<ModLinLog>(), 0.0f, 0.0f, 0.5255f * std::log10 (0.0125f) + 1.0f },
        { std::make_unique<ModLinLog>(), -1.0f, 0.0f, -(0.5255f * std::log10 (1.0125f) + 1.0f) },
        { std::make_unique<ModQuadratic>(), -0.5f, 0.0f, -0.25f },
        { std::make_unique<ModCubic>(), -0.5f, 0.0f, -0.125f },
        { std::make_unique<ModStep>(), 0.123f, 1.0f, 0.12f },
        { std::make_unique<ModStep>(), 0.4f, 0.0f, 0.0f },
        { std::make_unique<ModStep>(), 0.5f, 0.0f, 1.0f },
        { std::make_unique<ModStep>(), -0.5f, 0.02f, -0.5f },
        { std::make_unique<ModStep>(), 0.37f, 5.0f, 0.37f }, // at most 100 steps
        { std::make_unique<ModReverse>(), -0.25f, 0.0f, -0.75f },
        { std::make_unique<ModReverse>(), 0.25f, 0.0f, 0.75f },
        { std::make_unique<ModThreshold>(), 0.4f, 0.4f, 0.4f },
        { std::make_unique<ModThreshold>(), 0.4f, 0.5f, 0.0f },
        { std::make_unique<ModSaturate>(), 0.001f, 2.0f, 0.2f },
        { std::make_unique<ModSaturate>(), -0.5f, 0.5f, -1.0f },
    };

    // The tolerance absorbs float rounding, and typeid names the concrete modifier in a failure.
    for (auto& c : cases)
        EXPECT_NEAR (c.modifier->modify (c.a, c.b), c.expected, 1e-6f) << typeid (*c.modifier).name() << " " << c.a << " " << c.b;
}

TEST (Modifiers, FilterSmoothsAndRecomputesItsRateOnlyWhenBChanges)
{
    ScaleConverter converter (0.5f);
    ModFilter filter;
    filter.setConverter (&converter);
    filter.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);

    // With b = 1 the rate is 0.5, so each step covers half the remaining distance: 0, 0.5, 0.75,
    // 0.875. These are exact in binary, so plain equality holds.
    EXPECT_EQ (steps (filter, 1.0f, 1.0f, 3), (std::vector<float> { 0.5f, 0.75f, 0.875f }));
    EXPECT_EQ (converter.calls, 1);

    filter.modify (1.0f, 0.5f);
    EXPECT_EQ (converter.calls, 2);

    filter.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0); // clears and forces a new rate
    // From a cleared 0, the rate 0.5 * 0.5 gives 0.25; state left from before would give more than
    // 0.9. The converter is asked again although b is still 0.5.
    EXPECT_EQ (filter.modify (1.0f, 0.5f), 0.25f);
    EXPECT_EQ (converter.calls, 3);
}

TEST (Modifiers, LagSwingsAcrossTheTarget)
{
    ScaleConverter converter;
    ModLag lag;
    lag.setConverter (&converter);
    lag.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);

    const auto out = steps (lag, 0.5f, 0.3f, 6);
    // The step stays 0.3 however near the target is: 0.3 is below 0.5 and goes up to 0.6, which is
    // above and comes back down, so the output never settles.
    const float expected[] { 0.3f, 0.6f, 0.3f, 0.6f, 0.3f, 0.6f };

    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (out[(size_t) i], expected[i], 1e-6f) << i;

    // Carries on from about 0.3: adding 1.5 would give 1.8, which is cut to 1.
    EXPECT_EQ (steps (lag, 5.0f, 1.5f, 3).back(), 1.0f); // limited to -1..1
}

TEST (Modifiers, RampRisesWhileGatedAndFallsAtOnce)
{
    ScaleConverter converter;
    ModRamp0 ramp;
    ramp.setConverter (&converter);
    ramp.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);

    EXPECT_EQ (steps (ramp, 1.0f, 0.25f, 5), (std::vector<float> { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f }));
    EXPECT_EQ (ramp.modify (0.0f, 0.25f), 0.0f);
    // The rise starts again from 0, not from the level reached before the gate closed.
    EXPECT_EQ (ramp.modify (1.0f, 0.25f), 0.25f);
}

TEST (Modifiers, SampleAndHoldSamplesAfterNoteOnThenByPhase)
{
    ScaleConverter converter;
    ModSampleAndHold hold;
    hold.setConverter (&converter);
    hold.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);

    // Phase grows by |b| = 0.5: a sample every second step.
    const float inputs[] { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f };
    // The inputs at steps 0, 2 and 4 are taken and held for one more step. The negative b passed
    // below shows that only its size counts.
    const float expected[] { 1.0f, 1.0f, 3.0f, 3.0f, 5.0f };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (hold.modify (inputs[i], -0.5f), expected[i]) << i;
}

TEST (Modifiers, ClockedSampleAndHoldFollowsTheHostTempo)
{
    Engine engine;
    engine.setHostTempo (120.0);
    ScaleConverter converter;
    ModSampleAndHoldClocked hold (&engine);
    hold.setConverter (&converter);
    hold.prepare (48000.0f, 16); // one step = 1/3000 s; 24 clocks per beat at 2 beats per second
    hold.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);

    // c = 48 clocks = one second = 3000 steps between samples.
    int samples = 0;
    // No input is negative, so the first held value, 0, already counts as a change.
    float last = -1.0f;

    // The input is the step number, so a held value tells when it was sampled. Samples fall near
    // 0, 3000, 6000 and 9000, and the 100 extra steps leave room for the last to come late.
    for (int step = 0; step < 9100; ++step)
    {
        const float held = hold.modify ((float) step, 48.0f);

        if (held != last)
        {
            ++samples;
            last = held;
        }
    }

    EXPECT_EQ (samples, 4);
    EXPECT_NEAR (last, 9000.0f, 6.0f); // the phase sums in float: a step late at most per period
}

TEST (Modifiers, DelayHistoryCoversFourSeconds)
{
    ModDelay delay;
    delay.prepare (48000.0f, 16); // R = 3000 steps per second: 12000 needed, 16384 kept

    // b = 0.5 delays by 0.25 s = 750 steps.
    for (int i = 0; i < 1000; ++i)
    {
        const float out = delay.modify ((float) i, 0.5f);
        // Until 750 steps have been written the delay reads silence; at step 750 the first input,
        // 0, comes out, at 751 the input 1.
        ASSERT_EQ (out, i >= 750 ? (float) (i - 750) : 0.0f) << i;
    }

    // With no delay the value just passed in comes back, so the input has to be stored before the
    // output is read.
    EXPECT_EQ (delay.modify (42.0f, 0.0f), 42.0f);
    EXPECT_EQ (delay.delayIndex (0.0f), delay.delayIndex (128.0f)); // 16384 steps: full wrap
}

TEST (Modifiers, ClockDelayCountsClocksAndSurvivesTempoZero)
{
    Engine engine;
    engine.setHostTempo (60.0);
    ScaleConverter converter;
    ModClockDelay delay (&engine);
    delay.setConverter (&converter);
    delay.prepare (48000.0f, 16);

    // 12 clocks at 60 bpm: half a second, 1500 steps.
    float out = 0.0f;

    for (int i = 0; i <= 1600; ++i)
        out = delay.modify ((float) i, 12.0f);

    // The last input is 1600, and 1600 - 1500 = 100.
    EXPECT_EQ (out, 100.0f);

    // At tempo 0 a clock has no finite length, so the input must pass straight through.
    engine.setHostTempo (0.0);
    EXPECT_EQ (delay.modify (7.0f, 12.0f), 7.0f);
}

TEST (Modifiers, ModifyDoesNotAllocate)
{
    Engine engine;
    ScaleConverter converter;
    ModDelay delay;
    ModClockDelay clockDelay (&engine);
    ModSampleAndHoldClocked hold (&engine);
    ModLag lag;
    delay.prepare (44100.0f, 16);
    clockDelay.prepare (44100.0f, 16);
    clockDelay.setConverter (&converter);
    hold.setConverter (&converter);
    lag.setConverter (&converter);

    // Starts counting only after prepare, so memory set aside during setup is left out.
    vantor_test::AllocationCounter counter;

    for (int i = 0; i < 10000; ++i)
    {
        delay.modify (0.1f, 0.3f);
        clockDelay.modify (0.1f, 4.0f);
        hold.modify (0.1f, 24.0f);
        lag.modify (0.5f, 0.01f);
    }

    EXPECT_EQ (counter.count(), 0);
}
