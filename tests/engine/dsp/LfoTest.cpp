#include "engine/Engine.h"
#include "engine/dsp/LFO.h"
#include "engine/dsp/MultiLFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace
{

int field (int record, int f) { return Morvex::MultiLFO::firstRecordParameter + Morvex::MultiLFO::recordStride * record + f; }

void noteOn (Morvex::AudioObject& lfo, int legato = 0) { lfo.noteOn (0, 0, 60, 0.0f, 1.0f, legato, 0); }

std::vector<float> run (Morvex::AudioObject& lfo, int blocks)
{
    std::vector<float> out;
    for (int i = 0; i < blocks; ++i)
        out.push_back (lfo.processSample (0.0f));
    return out;
}

/** An LFO at 100 blocks per second with one record of the given shape, free rate and symmetry. */
void setUp (Morvex::MultiLFO& lfo, int shape, float hz, float symmetry = 0.5f, float startPhase = 0.0f)
{
    lfo.prepare (1600.0f, 16);
    lfo.setParameter (field (0, 0), (float) shape);
    lfo.setParameter (field (0, 2), hz);
    lfo.setParameter (field (0, 5), symmetry);
    lfo.setParameter (field (0, 3), startPhase);
}

} // namespace

TEST (MultiLFO, ShapesFollowTheirSegmentsOverACycle)
{
    // Triangle at symmetry 0.5 from start phase 0.25: phase -0.5, so +1 in the first block.
    Morvex::MultiLFO triangle;
    setUp (triangle, 0, 1.0f, 0.5f, 0.25f);
    noteOn (triangle);
    EXPECT_FLOAT_EQ (triangle.processSample (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (triangle.getParameter (2), -0.48f); // one block at 1 Hz: 2 / 100 phase units on

    // Square at symmetry 0.25: +1 for the first quarter of the cycle, -1 for the rest.
    Morvex::MultiLFO square;
    setUp (square, 2, 1.0f, 0.25f, 0.0001f);
    noteOn (square);
    const auto cycle = run (square, 100);
    EXPECT_EQ (std::count (cycle.begin(), cycle.end(), 1.0f), 25);
    EXPECT_EQ (std::count (cycle.begin(), cycle.end(), -1.0f), 75);

    // Shape 6 at symmetry 0.5 climbs in four equal steps.
    Morvex::MultiLFO steps;
    setUp (steps, 6, 1.0f, 0.5f, 0.0001f);
    noteOn (steps);
    const auto stair = run (steps, 100);
    const std::set<float> levels (stair.begin(), stair.end());
    EXPECT_EQ (levels, (std::set<float> { -1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f }));
    EXPECT_TRUE (std::is_sorted (stair.begin(), stair.end()));

    // Sine: a parabolic sine peaking at +-1 a quarter cycle from its zero crossings.
    Morvex::MultiLFO sine;
    setUp (sine, 1, 1.0f, 0.5f, 0.0001f);
    noteOn (sine);
    const auto wave = run (sine, 100);
    EXPECT_NEAR (*std::max_element (wave.begin(), wave.end()), 1.0f, 1e-3f);
    EXPECT_NEAR (*std::min_element (wave.begin(), wave.end()), -1.0f, 1e-3f);
    EXPECT_NEAR (wave[50], 0.0f, 0.05f);
}

TEST (MultiLFO, RatesFreeAndNormalised)
{
    // 2 Hz at 100 blocks per second: the phase wraps every 50 blocks.
    Morvex::MultiLFO lfo;
    setUp (lfo, 3, 2.0f, 0.5f, 0.0001f);
    noteOn (lfo);
    const auto pulse = run (lfo, 400);
    int rises = 0;
    for (size_t i = 1; i < pulse.size(); ++i)
        rises += pulse[i] == 1.0f && pulse[i - 1] == 0.0f;
    EXPECT_EQ (rises, 7);

    // normalised 0.5 between 0.1 and 10 Hz: 1 Hz, and back
    lfo.setParameter (field (0, 1), 0.5f);
    EXPECT_NEAR (lfo.getParameter (field (0, 2)), 1.0f, 1e-5f);
    EXPECT_NEAR (lfo.toNormalised (field (0, 1), 1.0f), 0.5f, 1e-6f);
    // the rate multiplier 1 + x
    EXPECT_EQ (lfo.toValue (17, 0.5f), 1.5f);
}

TEST (MultiLFO, DelayAndFade)
{
    Morvex::MultiLFO delayed;
    setUp (delayed, 2, 1.0f, 0.5f, 0.0001f);
    delayed.setParameter (8, 2.0f);
    delayed.setParameter (15, 1.0f);
    noteOn (delayed);
    EXPECT_EQ (delayed.getDelayCounter(), 200);
    const auto out = run (delayed, 201);
    EXPECT_EQ (std::count (out.begin(), out.begin() + 200, 0.0f), 200);
    EXPECT_EQ (out[200], 1.0f);

    // fade-in over 0.5^4 x 2 s = 12.5 blocks
    Morvex::MultiLFO fadeIn;
    setUp (fadeIn, 2, 0.01f, 1.0f, 0.0001f); // held at +1
    fadeIn.setParameter (8, 2.0f);
    fadeIn.setParameter (16, 0.5f);
    noteOn (fadeIn);
    const auto ramp = run (fadeIn, 20);
    EXPECT_EQ (ramp[0], 0.0f);
    EXPECT_NEAR (ramp[6], 6.0f / 12.5f, 1e-5f);
    EXPECT_EQ (ramp[13], 1.0f);

    // fade-out -1: gone after the first block
    Morvex::MultiLFO fadeOut;
    setUp (fadeOut, 2, 0.01f, 1.0f, 0.0001f);
    fadeOut.setParameter (8, 2.0f);
    fadeOut.setParameter (16, -1.0f);
    noteOn (fadeOut);
    const auto gone = run (fadeOut, 3);
    EXPECT_EQ (gone[0], 1.0f);
    EXPECT_EQ (gone[1], 0.0f);
}

TEST (MultiLFO, TempoSyncAndPhaseLock)
{
    Morvex::Engine engine;
    Morvex::MultiLFO lfo;
    lfo.setEngine (&engine);
    setUp (lfo, 3, 1.0f, 0.5f, 0.0001f);
    lfo.setParameter (13, 1.0f);
    lfo.setParameter (field (0, 4), 24.0f); // a beat per cycle: 0.5 s at 120 bpm
    noteOn (lfo);
    const auto pulse = run (lfo, 200);
    int rises = 0;
    for (size_t i = 1; i < pulse.size(); ++i)
        rises += pulse[i] == 1.0f && pulse[i - 1] == 0.0f;
    EXPECT_EQ (rises, 3); // every 50 blocks over 2 s

    // while the host plays, a locked LFO follows the song position
    lfo.setParameter (14, 1.0f);
    lfo.setParameter (field (0, 3), 0.5f);
    noteOn (lfo);
    engine.getTransport().transportFlags = Morvex::Engine::transportPlaying;
    engine.getTransport().ppqPosition = 10.25; // a quarter into a cycle, plus the start phase 0.5
    lfo.processSample (0.0f);
    EXPECT_NEAR (lfo.getParameter (2), 2.0f * 0.75f - 1.0f + 120.0f * lfo.getParameter (3), 1e-5f);
}

TEST (MultiLFO, LegatoKeepsARandomStartPhase)
{
    Morvex::MultiLFO lfo;
    setUp (lfo, 0, 1.0f);
    noteOn (lfo);
    run (lfo, 7);
    const float phase = lfo.getParameter (2);
    noteOn (lfo, 1);
    EXPECT_EQ (lfo.getParameter (2), phase);
    std::set<float> phases;
    for (int i = 0; i < 20; ++i)
    {
        noteOn (lfo);
        phases.insert (lfo.getParameter (2));
    }
    EXPECT_GT (phases.size(), 15u);
}

TEST (MultiLFO, SwitchingRecordsShiftsByTheStartPhaseDifference)
{
    Morvex::MultiLFO lfo;
    setUp (lfo, 0, 0.01f, 0.5f, 0.25f);
    lfo.setParameter (9, 3.0f);
    lfo.setParameter (field (1, 3), 0.5f);
    lfo.setParameter (field (1, 2), 0.01f);
    lfo.setParameter (field (2, 2), 0.01f);
    noteOn (lfo);
    lfo.processSample (0.0f);
    const float before = lfo.getParameter (2);
    const float step = lfo.getParameter (3);
    lfo.setParameter (12, 1.0f); // start phase 0.5 from 0.25: +0.25
    lfo.processSample (0.0f);
    EXPECT_NEAR (lfo.getParameter (2), before + 0.25f + step, 1e-6f);
    const float again = lfo.getParameter (2);
    lfo.setParameter (12, 2.0f); // start phase 0: the phase runs on
    lfo.processSample (0.0f);
    EXPECT_NEAR (lfo.getParameter (2), again + step, 1e-6f);
    // the selections are indices within the record count
    EXPECT_EQ (lfo.toValue (11, 1.0f), 2.0f);
    EXPECT_EQ (lfo.toValue (12, -0.5f), 0.0f);
}

TEST (MultiLFO, StepSequenceGlidesAndPulses)
{
    const float table[] = { 0.1f, 0.5f, -0.3f, 0.9f };
    for (int shape : { 12, 13 })
    {
        Morvex::MultiLFO lfo;
        setUp (lfo, shape, 1.0f, 0.75f, 0.0001f); // triangle segments rising for three quarters of the cycle
        lfo.setParameter (10, 4.0f);
        lfo.setParameter (19, 4.0f);
        for (int i = 0; i < 4; ++i)
            lfo.setStep (i, table[i]);
        noteOn (lfo);
        const auto out = run (lfo, 200);
        // without slew every value is a step's value (or the pulse's rest at 0)
        std::set<float> steps;
        for (float v : out)
        {
            const bool isStep = std::find (std::begin (table), std::end (table), v) != std::end (table);
            ASSERT_TRUE (isStep || (shape == 13 && v == 0.0f)) << "shape " << shape << " value " << v;
            if (isStep)
                steps.insert (v);
        }
        EXPECT_GE (steps.size(), 3u) << shape;
        EXPECT_EQ (std::count (out.begin(), out.end(), 0.0f) > 0, shape == 13) << shape;
    }
    Morvex::MultiLFO lfo;
    lfo.setParameter (10, 4.0f);
    EXPECT_EQ (lfo.toValue (19, 1.0f), 4.0f);
    EXPECT_EQ (lfo.toValue (19, -1.0f), 1.0f); // a stepped count stays at least 1
}

TEST (MultiLFO, EveryShapeStaysBounded)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int shape = 0; shape <= 16; ++shape)
    {
        for (int trial = 0; trial < 20; ++trial)
        {
            Morvex::MultiLFO lfo;
            setUp (lfo, shape, 0.1f + 20.0f * unit (random), unit (random), unit (random));
            const float amount = 2.0f * unit (random) - 1.0f;
            lfo.setParameter (field (0, 6), amount);
            lfo.setParameter (10, 8.0f);
            lfo.setParameter (19, 8.0f);
            lfo.setParameter (20, unit (random));
            noteOn (lfo);
            for (float v : run (lfo, 500))
                ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 5.0f / 3.0f * std::abs (amount) + 1e-6f)
                    << "shape " << shape << " value " << v;
        }
    }
}

TEST (LFO, SingleShapeRunsDelaysAndFades)
{
    Morvex::LFO lfo;
    lfo.prepare (1600.0f, 16);
    lfo.setParameter (1, 2.0f);   // square
    lfo.setParameter (11, 0.5f);
    lfo.setParameter (3, 1.0f);   // 1 Hz
    lfo.setParameter (5, 0.0001f);
    noteOn (lfo);
    const auto cycle = run (lfo, 100);
    EXPECT_EQ (std::count (cycle.begin(), cycle.end(), 1.0f), 50);

    lfo.setParameter (26, 2.0f);
    lfo.setParameter (9, 0.5f);
    noteOn (lfo);
    EXPECT_EQ (lfo.getDelayCounter(), 100);
    const auto delayed = run (lfo, 101);
    EXPECT_EQ (std::count (delayed.begin(), delayed.begin() + 100, 0.0f), 100);

    EXPECT_EQ (lfo.toValue (1, 1.0f), 13.0f);
    EXPECT_EQ (lfo.toNormalised (1, 7.0f), 0.5f);
    lfo.setParameter (27, 8.0f);
    EXPECT_EQ (lfo.toValue (12, 1.0f), 8.0f);
    EXPECT_EQ (lfo.toValue (12, -2.0f), 1.0f);
}

TEST (LFO, StepSequenceAndSampleAndHold)
{
    // The step shapes keep the segments set before: the triangle at symmetry 1 rises through the
    // whole cycle (0 to 1, then -1 to 0), so every step comes round.
    Morvex::LFO steps;
    steps.setParameter (11, 1.0f);
    steps.prepare (1600.0f, 16);
    steps.setParameter (11, 0.0f); // no swing between even and odd steps
    steps.setParameter (27, 4.0f);
    steps.setParameter (12, 4.0f);
    const float table[] = { 0.1f, 0.5f, -0.3f, 0.9f };
    for (int i = 0; i < 4; ++i)
        steps.setStep (i, table[i]);
    steps.setParameter (1, 12.0f);
    steps.setParameter (3, 1.0f);
    steps.setParameter (5, 0.0001f);
    noteOn (steps);
    const auto out = run (steps, 100);
    const std::set<float> seen (out.begin(), out.end());
    for (float v : table)
        EXPECT_EQ (seen.count (v), 1u) << v;

    Morvex::LFO hold;
    hold.prepare (1600.0f, 16);
    hold.setParameter (1, 10.0f);
    hold.setParameter (3, 5.0f); // a new value every 20 blocks
    hold.setParameter (5, 0.0001f);
    noteOn (hold);
    const auto held = run (hold, 200);
    int changes = 0;
    for (size_t i = 1; i < held.size(); ++i)
        changes += held[i] != held[i - 1];
    EXPECT_NEAR (changes, 10, 1);
}
