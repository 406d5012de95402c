#include "engine/dsp/GriesingerPlate.h"

#include "ReverbTestKit.h"

#include <gtest/gtest.h>

using Morvex::GriesingerPlate;
using namespace effect_test;
using namespace reverb_test;

TEST (GriesingerPlate, LinesHaveTheirReferenceLengthsAtTheReferenceRate)
{
    // At 29761 Hz and size 0.5 the size factor is exactly 1.
    GriesingerPlate plate;
    plate.prepare (29761.0f, 256);
    plate.setParameter (2, 0.5f);
    layOut (plate);

    const int lengths[] { 142, 107, 379, 277, 688, 1800, 924, 2656 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (lineLength (plate, i), lengths[i]) << "L" << i;

    // Gaps between a line's read cell and the next line's write cell.
    const int gaps[] { 0, 0, 0, 20, 4453, 3720, 4217 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ ((plate.getLine (i).read - plate.getLine (i + 1).write) & plate.networkMask(), gaps[i]) << "after L" << i;

    EXPECT_EQ (plate.getLoopLength(), 21621.0f);
    EXPECT_EQ (plate.getLine (8).write, plate.getLine (4).write);
    EXPECT_EQ ((plate.getLine (7).read - plate.getLine (8).read) & plate.networkMask(), 3143 + 20);
    EXPECT_EQ (plate.getModulator (0).depth, 12);

    // T1 sits 1266 cells below L6's read cell, T0 353 below L4's.
    EXPECT_EQ ((plate.getLine (6).read - plate.getTap (1).read) & plate.networkMask(), 1266);
    EXPECT_EQ ((plate.getLine (4).read - plate.getTap (0).read) & plate.networkMask(), 353);
}

TEST (GriesingerPlate, SizeFactorIsClampedAndSetsTheModulationDepth)
{
    struct Case { float size; float factor; int depth; };
    for (const auto& c : { Case { 0.0f, 0.25f, 9 }, Case { 1.0f, 2.8f, 19 }, Case { 0.95f, 2.8f, 19 } })
    {
        GriesingerPlate plate;
        plate.prepare (44100.0f, 256);
        plate.setParameter (2, c.size);
        layOut (plate);
        EXPECT_EQ (plate.getModulator (0).depth, c.depth) << c.size;
        EXPECT_EQ (plate.getModulator (1).depth, c.depth) << c.size;
        EXPECT_NEAR (plate.getLoopLength(), 21601.0f * c.factor + 20.0f, 8.0f) << c.size; // truncated per line
        for (int i = 0; i < 8; ++i)
            EXPECT_GE (lineLength (plate, i), 16) << "L" << i;
    }
}

TEST (GriesingerPlate, TailFallsBySixtyDecibelsPerDecayTime)
{
    // The tank scales its signal by the loop gain after each half, so one loop of the
    // 60503-sample tank (size 1 at 48 kHz) falls by 60 dB * loop / decay time.
    GriesingerPlate plate;
    plate.prepare (48000.0f, 256);
    plate.setParameter (0, 1.0f);
    plate.setParameter (3, 3.0f);
    const auto steps = decayPerLoop (plate, 4);
    const double expected = -60.0 * 60503.0 / 48000.0 / 3.0;
    EXPECT_NEAR (steps[0], expected, 2.0);
    EXPECT_LT (steps[1], -15.0);

    // A decay long enough for a loop gain of about 1 sustains the tail.
    GriesingerPlate held;
    held.prepare (48000.0f, 256);
    held.setParameter (0, 1.0f);
    held.setParameterNormalised (3, 60000.0f);
    EXPECT_GT (decayPerLoop (held, 4)[1], -1.5);
    EXPECT_EQ (held.getParameter (15), 0.5f);
}

TEST (GriesingerPlate, ShortDecayWeakensTheTankAndTheLateTaps)
{
    GriesingerPlate plate;
    plate.prepare (48000.0f, 256);
    plate.setParameter (3, 0.001f);
    layOut (plate);
    EXPECT_EQ (plate.getLine (5).coefficient, 0.25f);
    EXPECT_EQ (plate.getLine (7).coefficient, 0.25f);
    EXPECT_LT (plate.getLine (8).coefficient, 1.0e-30f);

    // k = 2g + 0.5 with g near 0: G = 0.707 * 0.5 at slope 0, c = 1.5.
    const double g = 0.707 * 0.5;
    EXPECT_NEAR (plate.getTap (0).coefficient, 0.9, 1.0e-5);
    EXPECT_NEAR (plate.getTap (2).coefficient, -0.9 * g, 1.0e-5);
    EXPECT_NEAR (plate.getTap (13).coefficient, 0.9 * std::pow (g, 6.0), 1.0e-6);

    // The derived values cannot be set from outside: the decay update rewrites them.
    plate.setParameter (15, 0.9f);
    EXPECT_EQ (plate.getParameter (15), 0.25f);
    plate.setParameter (12, 0.3f);
    EXPECT_EQ (plate.getParameter (12), 1.0f);
}

TEST (GriesingerPlate, SlopeMovesWeightFromEarlyToLateTaps)
{
    GriesingerPlate plate;
    plate.prepare (48000.0f, 256);
    layOut (plate);
    // Slope 0: c = 1.5, G = 0.707 (long decay, k = 1); slope 1: c = 0.5, G = 1.414.
    EXPECT_NEAR (plate.getTap (0).coefficient, 0.9, 1.0e-6);
    EXPECT_NEAR (plate.getTap (12).coefficient, 0.9 * std::pow (0.707, 6.0), 1.0e-5);
    plate.setParameter (6, 1.0f);
    EXPECT_NEAR (plate.getTap (0).coefficient, 0.3, 1.0e-6);
    EXPECT_NEAR (plate.getTap (12).coefficient, 0.3 * std::pow (1.414, 6.0), 1.0e-4);
    EXPECT_NEAR (plate.getTap (11).coefficient, -0.3 * std::pow (1.414, 5.0), 1.0e-4);
}
