/*
 * Drives the stage envelopes and the two ramps step by step and checks their levels and step
 * counts against durations worked out from the time law x^4 x 60 s (x 20 s for the ramps).
 * Parameters are reached by index through small helpers; they are set after prepare and before
 * noteOn, because writing the stage count stops an envelope. One processSample call on an Envelope
 * stands for a 16-sample block, while SampleEnvelope advances per sample and is read through
 * processChannel. The last two tests run envelopes in lockstep: SampleEnvelope against a reference
 * form, then eight lanes rendered together against the same lanes rendered alone.
 */
#include "engine/Engine.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/RampDown.h"
#include "engine/dsp/RampUp.h"
#include "engine/dsp/SampleEnvelope.h"
#include "reference/FormerSampleEnvelope.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

constexpr float rate = 48000.0f; // 16-sample blocks: 3000 steps per second

// Stage records lie one after another from index 25, three values to a stage: time, slope, level.
// The level of stage 2 is 25 + 3 x 2 + 2 = 33.
int stageParameter (int stage, int field) { return 25 + 3 * stage + field; }

void setStage (Morvex::Envelope& e, int stage, float time, float slope, float level)
{
    e.setParameter (stageParameter (stage, 0), time);
    e.setParameter (stageParameter (stage, 1), slope);
    e.setParameter (stageParameter (stage, 2), level);
}

// Takes the base class so that the same helper starts envelopes and ramps.
void noteOn (Morvex::AudioObject& e) { e.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0); }
void noteOff (Morvex::AudioObject& e) { e.noteOff (0, 0, 60, 0.5f, 0); }

/** Steps until the current stage changes; returns the number of steps (capped). */
int stepsInStage (Morvex::Envelope& e, int cap = 1000000)
{
    const int stage = e.getCurrentStage();
    int steps = 0;
    // The call that leaves the stage is counted too, so a stage of 18 steps gives 18 when entered
    // fresh. The cap ends the loop for a stage that holds, such as a sustain.
    while (e.getCurrentStage() == stage && steps < cap)
    {
        e.processSample (0.0f);
        ++steps;
    }
    return steps;
}

/** A four-stage envelope: attack to 1, decay to 0.5, sustain stage to 0.2, release. */
void fourStages (Morvex::Envelope& e)
{
    e.prepare (rate, 16);
    // The count comes first so that records 0 to 3 exist before they are filled. Parameter 12 is
    // the end stage and 10 the sustain stage; with the end stage at 3, the level 0 given to stage
    // 3 below is stored as the floor 1e-5.
    e.setParameter (2, 4.0f);
    e.setParameter (12, 3.0f);
    e.setParameter (10, 2.0f);
    setStage (e, 0, 0.0f, 0.0f, 1.0f);
    setStage (e, 1, 0.1f, 0.0f, 0.5f);
    setStage (e, 2, 0.1f, 0.0f, 0.2f);
    setStage (e, 3, 0.1f, 0.0f, 0.0f);
}

} // namespace

TEST (Envelope, DefaultStagesAttackDecaySustainRelease)
{
    Morvex::Envelope e;
    e.prepare (rate, 16);
    EXPECT_TRUE (e.isFinished()); // idle after construction
    noteOn (e);
    EXPECT_FLOAT_EQ (e.processSample (0.0f), 1.0f); // stage 0 has time 0
    EXPECT_EQ (e.getCurrentStage(), 1);

    // stage 1 (the sustain stage): 0.5^4 x 60 s = 3.75 s = 11250 steps towards 0.5, then it holds
    int decay = 0;
    while (e.processSample (0.0f) != 0.5f && decay < 20000)
        ++decay;
    // The loop does not count the call that returned 0.5, hence the + 1. Comparing with exactly
    // 0.5 works because the stage lands on its target value instead of merely approaching it.
    EXPECT_NEAR (decay + 1, 11250, 25); // a float curve coefficient: within 0.2 %
    EXPECT_EQ (e.getCurrentStage(), 1);
    for (int i = 0; i < 3000; ++i)
        EXPECT_FLOAT_EQ (e.processSample (0.0f), 0.5f);
    EXPECT_TRUE (e.isActive());

    noteOff (e);
    // stage 2: 0.1^4 x 60 s = 18 steps to the floor, then finished
    int steps = 0;
    while (! e.isFinished() && steps < 1000)
    {
        e.processSample (0.0f);
        ++steps;
    }
    EXPECT_NEAR (steps, 18, 2);
    // The release ends at the floor of 1e-5, not at exact zero, so the check is an upper bound.
    EXPECT_LE (e.getParameter (0), 1e-5f);
    EXPECT_EQ (e.getActivity(), 0.0f);
}

TEST (Envelope, SlopesBendTheStageBetweenTheSameEndPoints)
{
    // Stage 1 from 1 down to 0.5 in 0.2^4 x 60 x 3000 = 288 steps.
    float midpoint[3];
    const float slopes[] = { -0.5f, 0.0f, 0.5f };
    for (int i = 0; i < 3; ++i)
    {
        Morvex::Envelope e;
        fourStages (e);
        setStage (e, 1, 0.2f, slopes[i], 0.5f);
        noteOn (e);
        // Stage 0 has time 0, so this one step reaches 1 and enters stage 1; the 144 steps that
        // follow are exactly half of its 288.
        e.processSample (0.0f);
        for (int k = 0; k < 144; ++k)
            e.processSample (0.0f);
        midpoint[i] = e.getParameter (0);
        // The remaining steps are counted from the midpoint, so the sum shows that the slope
        // changes the path but not the duration. The level read afterwards is the end point at the
        // moment the stage changed.
        EXPECT_NEAR (stepsInStage (e) + 144, 288, 1) << slopes[i];
        EXPECT_FLOAT_EQ (e.getParameter (0), 0.5f);
    }
    EXPECT_NEAR (midpoint[1], 0.75f, 0.002f); // a straight line
    EXPECT_LT (midpoint[0], midpoint[1] - 0.05f);
    EXPECT_GT (midpoint[2], midpoint[1] + 0.05f);
    EXPECT_NEAR (midpoint[0] - 0.75f, 0.75f - midpoint[2], 0.02f); // bent the same amount either way
}

TEST (Envelope, AStageAimingAtItsOwnLevelStillEnds)
{
    Morvex::Envelope e;
    fourStages (e);
    setStage (e, 1, 0.1f, 0.0f, 1.0f); // same level as stage 0
    noteOn (e);
    e.processSample (0.0f);
    e.processSample (0.0f);
    // Start and target are both 1, yet the span is -0.01 instead of 0, which leaves the stage a
    // distance to cover in its usual 18 steps. One of them is already spent here, within the
    // tolerance of 2.
    EXPECT_FLOAT_EQ (e.getStageSpan(), 0.99f - 1.0f);
    EXPECT_NEAR (stepsInStage (e, 100), 18, 2);
}

TEST (Envelope, SettingTheStageCountStopsIt)
{
    Morvex::Envelope e;
    fourStages (e);
    noteOn (e);
    e.processSample (0.0f);
    e.setParameter (2, 4.0f); // the same count still stops it
    EXPECT_TRUE (e.isFinished());
    const float level = e.getParameter (0);
    // A stopped envelope keeps returning the level it had; it does not drop to zero.
    EXPECT_EQ (e.processSample (0.0f), level);

    // growing keeps records beyond a smaller count; new records start empty
    e.setParameter (2, 2.0f);
    e.setParameter (2, 5.0f);
    EXPECT_FLOAT_EQ (e.getParameter (stageParameter (3, 0)), 0.1f);
    EXPECT_EQ (e.getParameter (stageParameter (4, 2)), 0.0f);
    EXPECT_EQ (e.getParameter (2), 5.0f);
}

TEST (Envelope, TempoChangeRecomputesASynchronisedStage)
{
    // Declared before the envelope that points to it, so it is destroyed after it.
    Morvex::Engine engine;
    Morvex::Envelope e;
    e.setEngine (&engine);
    fourStages (e);
    e.setParameter (5, 1.0f);
    // With parameter 5 on, the stage time is a fraction of 128 beats: 0.25 / 64 x 128 = 0.5 beat.
    // No tempo is set beforehand, so the 750 steps rely on the engine starting at 120 bpm.
    setStage (e, 1, 0.25f / 64.0f, 0.0f, 0.5f); // 0.5 beat of the 128-beat scale: 0.25 s at 120 bpm
    noteOn (e);
    e.processSample (0.0f);
    for (int i = 0; i < 375; ++i) // half of the 750 steps
        e.processSample (0.0f);
    engine.setHostTempo (240.0); // the rest takes half as long
    // At 240 bpm the 375 steps still to go shrink to 187.5, while those already taken stay as they
    // are: about 563 in total instead of 750.
    EXPECT_NEAR (375 + stepsInStage (e), 375 + 188, 2);
}

TEST (Envelope, SustainLoopRepeatsFromTheLevelBeforeItsStart)
{
    Morvex::Envelope e;
    fourStages (e);
    // Parameter 7 switches the sustain loop on and 9 names its first stage. The loop runs through
    // stages 1 and 2, 18 steps each, so 200 steps hold about five rounds.
    e.setParameter (7, 1.0f);
    e.setParameter (9, 1.0f);
    noteOn (e);
    std::vector<float> levels;
    for (int i = 0; i < 200; ++i)
        levels.push_back (e.processSample (0.0f));
    // 1 at the start, down through 0.5 to 0.2, back to 1 (stage 0's level), again and again
    int restarts = 0;
    // A restart is a jump to exactly 1 from below 0.3. The first note start is not counted, since
    // the loop begins at the second level.
    for (size_t i = 1; i < levels.size(); ++i)
        restarts += levels[i] == 1.0f && levels[i - 1] < 0.3f;
    EXPECT_GE (restarts, 4);
    EXPECT_GE (*std::min_element (levels.begin(), levels.end()), 0.2f - 1e-6f);
}

TEST (Envelope, NoteOffKeepsTheStoredSustainLevel)
{
    Morvex::Envelope e;
    fourStages (e);
    e.setParameter (8, 1.0f);
    e.setParameter (11, 3.0f); // release loop right after the sustain stage
    const int sustainLevel = stageParameter (2, 2);
    noteOn (e);
    // One step for stage 0 and nine of the 18 in stage 1, so the note-off arrives before stage 2
    // and has to skip it.
    for (int i = 0; i < 10; ++i)
        e.processSample (0.0f);
    noteOff (e); // before the sustain stage was reached
    // Read straight after the note-off: leaving early may not overwrite the stored level, or later
    // notes would sustain at the wrong height.
    EXPECT_FLOAT_EQ (e.getParameter (sustainLevel), 0.2f);
    EXPECT_EQ (e.getCurrentStage(), 3);

    // the release loop restarts from 1 (the sustain level is at least the next stage's)
    std::vector<float> levels;
    // 60 steps cover about three passes of the 18-step release stage, enough to see it restart;
    // with the loop on, the envelope does not finish.
    for (int i = 0; i < 60; ++i)
        levels.push_back (e.processSample (0.0f));
    EXPECT_NE (std::find (levels.begin(), levels.end(), 1.0f), levels.end());
    EXPECT_FALSE (e.isFinished());

    // and the next note sustains at its own level again
    e.setParameter (8, 0.0f);
    // Stages 1 and 2 take about 36 steps, so after 200 the envelope has long been holding its
    // sustain level.
    noteOn (e);
    for (int i = 0; i < 200; ++i)
        e.processSample (0.0f);
    EXPECT_FLOAT_EQ (e.getParameter (0), 0.2f);
}

TEST (Envelope, StageIndicesAreClampedAndMapped)
{
    Morvex::Envelope e;
    fourStages (e);
    EXPECT_EQ (e.toValue (9, -0.5f), 0.0f);
    // Normalised input is clamped and scaled by the count of four, then limited to the last stage:
    // 2.0 gives 3, not 4. Between the ends 0.5 and stage 2 map to each other, as 2 / 4.
    EXPECT_EQ (e.toValue (10, 2.0f), 3.0f);
    EXPECT_EQ (e.toValue (11, 0.5f), 2.0f);
    EXPECT_EQ (e.toNormalised (11, 2.0f), 0.5f);
    // Low normalised values still give one stage, and a level of 0 becomes the floor 1e-5.
    EXPECT_EQ (e.toValue (2, 0.3f), 1.0f);
    EXPECT_EQ (e.toValue (stageParameter (1, 1), 3.0f), 1.0f);
    EXPECT_EQ (e.toValue (stageParameter (1, 2), 0.0f), 1e-5f);
    e.setParameter (10, 7.0f);
    EXPECT_EQ (e.getParameter (10), 3.0f);
    e.setParameter (10, -3.0f);
    EXPECT_EQ (e.getParameter (10), 0.0f);
    // a level at or after the end stage is stored as the floor
    e.setParameter (stageParameter (3, 2), 0.7f);
    EXPECT_EQ (e.getParameter (stageParameter (3, 2)), 1e-5f);
}

TEST (Envelope, BlockOutputRampsToEachStep)
{
    Morvex::Envelope e;
    fourStages (e);
    noteOn (e);
    std::vector<float> out (16);
    e.processChannel (nullptr, out.data(), 16);
    // The whole block is a single step from 0 to 1, spread linearly: sample 0 is 1/16, sample 7 is
    // 0.5 and sample 15 reaches the step's value.
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ (out[(size_t) k], (float) (k + 1) / 16.0f);
    const float before = out[15];
    e.processChannel (nullptr, out.data(), 16);
    EXPECT_FLOAT_EQ (out[15], e.getParameter (0));
    EXPECT_LT (out[15], before);
}

TEST (Envelope, FastReleaseFallsOnePer10Milliseconds)
{
    Morvex::Envelope e;
    fourStages (e);
    noteOn (e);
    e.processSample (0.0f);
    e.fastRelease();
    // 15 steps x 16 samples / 48000 = 5 ms, half of the 10 ms a fall from 1 takes. The full fall
    // is 30 steps, whatever time the release stage has.
    for (int i = 0; i < 15; ++i) // 5 ms
        e.processSample (0.0f);
    EXPECT_NEAR (e.getParameter (0), 0.5f, 1e-4f);
    int steps = 0;
    while (! e.isFinished() && steps < 1000)
    {
        e.processSample (0.0f);
        ++steps;
    }
    EXPECT_LT (steps, 40);
}

TEST (SampleEnvelope, StepsPerSampleAndReleasesToZero)
{
    Morvex::SampleEnvelope e;
    e.prepare (rate, 16);
    e.setParameter (2, 3.0f);
    setStage (e, 0, 0.1f, 0.0f, 1.0f); // 0.1^4 x 60 s = 6 ms = 288 samples
    setStage (e, 1, 0.1f, 0.0f, 0.5f);
    setStage (e, 2, 0.1f, 0.0f, 0.0f);
    noteOn (e);
    std::vector<float> out (2048);
    e.processChannel (nullptr, out.data(), out.size());
    // Sample 143 is the middle of the 288-sample attack and 287 its end. The decay is over near
    // sample 575, so sample 2000 lies well inside the sustain.
    EXPECT_NEAR (out[143], 0.5f, 0.01f);
    EXPECT_NEAR (out[287], 1.0f, 0.01f);
    EXPECT_NEAR (out[2000], 0.5f, 1e-6f);

    noteOff (e);
    e.processChannel (nullptr, out.data(), out.size());
    EXPECT_TRUE (e.isFinished());
    // The release takes 288 samples, so sample 400 is past its end. Here the output and the stored
    // level are exactly 0, where the block-rate envelope stops at its floor.
    EXPECT_EQ (out[400], 0.0f);
    EXPECT_EQ (e.getParameter (0), 0.0f);
    for (size_t i = 1; i < 290; ++i)
        ASSERT_LE (out[i], out[i - 1]) << i;
    e.processChannel (nullptr, out.data(), 16);
    EXPECT_EQ (out[0], 0.0f);
}

TEST (Ramps, GlideFromOneToZeroAndBack)
{
    RampDown down;
    RampUp up;
    // The casts give both entries one pointer type, without which the type of the braced list
    // could not be deduced.
    for (Morvex::AudioObject* r : { (Morvex::AudioObject*) &down, (Morvex::AudioObject*) &up })
    {
        r->prepare (rate, 16);
        r->setParameterNormalised (0, 0.0f);
        noteOn (*r);
    }
    // A time of 0 reaches the end value in the first call.
    EXPECT_EQ (down.processSample (0.0f), 0.0f);
    EXPECT_EQ (up.processSample (0.0f), 1.0f);

    // x^4 x 20 s: x = 0.5 gives 1.25 s = 3750 blocks
    down.setParameterNormalised (0, 0.5f);
    up.setParameterNormalised (0, 0.5f);
    noteOn (down);
    noteOn (up);
    for (int i = 0; i < 1875; ++i)
    {
        down.processSample (0.0f);
        up.processSample (0.0f);
    }
    EXPECT_NEAR (down.getParameter (1), 0.5f, 1e-3f);
    EXPECT_NEAR (up.getParameter (1), 0.5f, 1e-3f);
    // 1875 + 2000 = 3875 calls, 125 past the end: the ramps must stop at exactly 0 and 1 and not
    // run on.
    for (int i = 0; i < 2000; ++i)
    {
        down.processSample (0.0f);
        up.processSample (0.0f);
    }
    EXPECT_EQ (down.getParameter (1), 0.0f);
    EXPECT_EQ (up.getParameter (1), 1.0f);
}

TEST (SampleEnvelope, MatchesTheFormerParameterArrayForm)
{
    // Stage shapes, loops, note-offs before and after the sustain stage, fast release, a parameter
    // change in flight and a non-finite level; the two forms must agree sample for sample.
    struct Case
    {
        const char* name;
        float slope, sustainLoop;
        int noteOffBlock, fastReleaseBlock, timeChangeBlock; // 16-sample blocks, -1 for never
        bool nanLevel = false;
        float sustainLevel = 0.6f; // above stage 1's 0.4: the sustain is reached rising
        int sustainOffsetBlock = -1; // the sustain level offset moves while the note is held
    };
    // Stage 0 lasts about 0.08^4 x 60 s = 118 samples and stages 1 and 2 take 288 each, so the
    // sustain level is reached near sample 694, in block 43. A note-off in block 6 (sample 96)
    // thus falls in stage 0, one in block 190 during the hold. The time change in block 9 comes
    // while stage 1 runs, and the non-finite level in block 30 hits stage 2.
    const Case cases[] = {
        { "plain", 0.0f, 0.0f, 190, -1, -1 },
        { "curved", 0.7f, 0.0f, 190, -1, -1 },
        { "concave", -0.8f, 0.0f, 300, -1, -1 },
        { "early note-off", 0.3f, 0.0f, 6, -1, -1 },
        { "sustain loop", 0.2f, 1.0f, 380, -1, -1 },
        { "fast release", 0.0f, 0.0f, -1, 44, -1 },
        { "time change in a stage", 0.5f, 0.0f, 250, -1, 9 },
        { "non-finite level", 0.0f, 0.0f, 190, -1, -1, true },
        { "sustain reached falling", 0.4f, 0.0f, 240, -1, -1, false, 0.2f },
        { "sustain level moved while held", 0.0f, 0.0f, 300, -1, -1, false, 0.3f, 120 },
    };
    for (const auto& c : cases)
    {
        Morvex::SampleEnvelope product;
        Morvex::reference::FormerSampleEnvelope former;
        for (Morvex::Envelope* e : { (Morvex::Envelope*) &product, (Morvex::Envelope*) &former })
        {
            e->prepare (rate, 16);
            e->setParameter (2, 4.0f);
            e->setParameter (10, 2.0f);
            e->setParameter (12, 3.0f);
            e->setParameter (7, c.sustainLoop);
            e->setParameter (9, 0.0f);
            setStage (*e, 0, 0.08f, c.slope, 1.0f);
            setStage (*e, 1, 0.1f, -c.slope, 0.4f);
            setStage (*e, 2, 0.1f, c.slope, c.sustainLevel);
            setStage (*e, 3, 0.12f, c.slope, 0.0f);
            noteOn (*e);
        }
        std::vector<float> a (16), b (16);
        bool same = true;
        for (int block = 0; block < 800 && same; ++block)
        {
            // Both forms get the same events before either renders the block, so any difference
            // comes from the rendering and not from timing.
            for (Morvex::Envelope* e : { (Morvex::Envelope*) &product, (Morvex::Envelope*) &former })
            {
                if (block == c.noteOffBlock)
                    noteOff (*e);
                if (block == c.fastReleaseBlock)
                    e->fastRelease();
                if (block == c.timeChangeBlock)
                    e->setParameter (stageParameter (0, 0), 0.2f);
                if (block == c.sustainOffsetBlock)
                    e->setParameter (21, 0.25f);
                if (c.nanLevel && block == 30)
                    e->setParameter (0, std::nanf (""));
            }
            product.processChannel (nullptr, a.data(), a.size());
            former.processChannel (nullptr, b.data(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i] && std::abs (a[i] - b[i]) > 1.0e-7f)
                {
                    ADD_FAILURE() << c.name << ": sample " << block * 16 + (int) i << " " << a[i] << " vs " << b[i];
                    same = false;
                    break;
                }
            // The states are compared without tolerance. A NaN differs from everything, itself
            // included, so the non-finite case also demands that both levels are numbers again by
            // the end of the block.
            if (product.getCurrentStage() != former.getCurrentStage() || product.getParameter (0) != former.getParameter (0))
            {
                ADD_FAILURE() << c.name << ": state parts in block " << block;
                same = false;
            }
        }
        EXPECT_TRUE (product.isFinished() || c.sustainLoop > 0.0f) << c.name << ": still in stage " << product.getCurrentStage();
    }
}

TEST (SampleEnvelope, SideBySideMatchesOneAtATime)
{
    // Eight lanes in different shapes and stages (one empty, one never started, one turning
    // non-finite, notes starting and ending at different blocks): each lane's samples and state
    // must be those of the same envelope rendered alone, bit for bit.
    constexpr std::size_t lanes = Morvex::SampleEnvelope::maxSideBySide;
    struct Lane
    {
        float slope;
        int noteOnBlock, noteOffBlock, fastReleaseBlock = -1;
        bool nanLevel = false;
    };
    const Lane shapes[lanes] = {
        { 0.0f, 0, 60 }, { 0.7f, 0, 150 }, { -0.8f, 3, 40 }, { 0.3f, 5, 200, 90 },
        { 0.5f, 1, 120, -1, true }, { 0.0f, -1, -1 }, { 0.2f, 7, 80 }, { -0.4f, 0, 300 },
    };
    // Both vectors have their final size from the start, so the lane pointers taken below stay
    // valid.
    std::vector<Morvex::SampleEnvelope> together (lanes), alone (lanes);
    for (auto* set : { &together, &alone })
        for (std::size_t v = 0; v < lanes; ++v)
        {
            auto& e = (*set)[v];
            e.prepare (rate, 16);
            e.setParameter (2, 4.0f);
            e.setParameter (10, 2.0f);
            e.setParameter (12, 3.0f);
            // Attack times grow with the lane number, so the lanes leave their stages at different
            // samples even when their notes start together.
            setStage (e, 0, 0.05f + 0.01f * (float) v, shapes[v].slope, 1.0f);
            setStage (e, 1, 0.08f, -shapes[v].slope, 0.4f);
            setStage (e, 2, 0.1f, shapes[v].slope, 0.6f);
            setStage (e, 3, 0.1f, shapes[v].slope, 0.0f);
        }

    std::vector<float> a (lanes * 16), b (16);
    for (int block = 0; block < 600; ++block)
    {
        std::array<Morvex::SampleEnvelope*, lanes> envelopes {};
        std::array<float*, lanes> outputs {};
        for (std::size_t v = 0; v < lanes; ++v)
        {
            for (auto* e : { &together[v], &alone[v] })
            {
                if (block == shapes[v].noteOnBlock)
                    noteOn (*e);
                if (block == shapes[v].noteOffBlock)
                    noteOff (*e);
                if (block == shapes[v].fastReleaseBlock)
                    e->fastRelease();
                if (shapes[v].nanLevel && block == 30)
                    e->setParameter (0, std::nanf (""));
            }
            // A null entry marks an empty lane. Its twin is not rendered either, so both stand
            // still for that block and remain comparable.
            envelopes[v] = v == 6 && block % 3 == 0 ? nullptr : &together[v]; // sits out some blocks
            // Lanes keep a spacing of 16 samples in the shared buffer even when fewer are
            // rendered.
            outputs[v] = a.data() + 16 * v;
        }
        // Some blocks are shorter than a step or leave the last lanes out.
        const std::size_t count = block % 5 == 4 ? (std::size_t) (1 + block % 15) : 16;
        // Gives 7, 6 or 5 lanes: block 3 uses 7, block 10 uses 6, block 17 uses 5. The short
        // blocks are 5, 10 or 15 samples long, which leaves an envelope partway through a
        // 16-sample step.
        const std::size_t used = block % 7 == 3 ? lanes - 1 - (std::size_t) (block % 3) : lanes;
        Morvex::SampleEnvelope::processSideBySide (envelopes.data(), outputs.data(), used, count);

        // Lanes beyond those used, like empty ones, advance in neither set; their part of the
        // buffer still holds older samples and is not compared.
        for (std::size_t v = 0; v < used; ++v)
        {
            if (envelopes[v] == nullptr)
                continue;
            alone[v].processChannel (nullptr, b.data(), count);
            // Comparing bytes is stricter than ==: it tells 0 from -0 and accepts a NaN only if
            // the other side holds the same bits.
            ASSERT_EQ (0, std::memcmp (outputs[v], b.data(), sizeof (float) * count)) << "lane " << v << ", block " << block;
            const float x = together[v].getParameter (0), y = alone[v].getParameter (0);
            ASSERT_TRUE (std::memcmp (&x, &y, sizeof x) == 0) << "lane " << v << ", block " << block;
            ASSERT_EQ (together[v].getCurrentStage(), alone[v].getCurrentStage()) << "lane " << v << ", block " << block;
        }
    }
    // The lane whose note never starts is exempt; the others must have run through their release
    // within the 600 blocks.
    for (std::size_t v = 0; v < lanes; ++v)
        EXPECT_TRUE (together[v].isFinished() || shapes[v].noteOnBlock < 0) << "lane " << v;
}
