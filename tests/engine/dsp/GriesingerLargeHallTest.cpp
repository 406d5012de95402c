/*
 * Checks the hall reverb from two sides: the layout of its delay lines, read through accessors,
 * and the sound of its rendered tails. Tests of the layout set the rate and size first and then
 * call layOut before they read lengths, cells or depths. The cells lie in one ring, so distances
 * between them are masked with networkMask to stay right across the wrap. The tail tests measure
 * the decay per trip round the loop and compare the responses to the two inputs.
 */
#include "engine/dsp/GriesingerLargeHall.h"

#include "ReverbTestKit.h"

#include <gtest/gtest.h>

using Morvex::GriesingerLargeHall;
using namespace effect_test;
using namespace reverb_test;

TEST (GriesingerLargeHall, LinesHaveTheirReferenceLengthsAtTheReferenceRate)
{
    // At 34125 Hz and size 4/9 the size factor 1.8 size + 0.2 is 1.
    GriesingerLargeHall hall;
    hall.prepare (34125.0f, 256);
    hall.setParameter (2, 4.0f / 9.0f);
    layOut (hall);

    const int lengths[] { 239, 392, 2556, 1944, 3413, 2149, 1333, 205, 329, 2400, 2032, 3485, 2145, 1457 };
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (lineLength (hall, i), lengths[i]) << "L" << i;

    // Made up of 17932 cells that scale with the size factor, here 1, and 60 that stay fixed.
    EXPECT_EQ (hall.getLoopLength(), 17992.0f);
    EXPECT_EQ (hall.getLine (14).write, (int) hall.networkMask()); // the network's top cell
    EXPECT_EQ (hall.getLine (0).write, (int) hall.networkMask());

    // Nested lines start 20 (or 40) cells below their outer line's write cell.
    const auto below = [&] (int outer, int nested) { return (hall.getLine (outer).write - hall.getLine (nested).write) & hall.networkMask(); };
    EXPECT_EQ (below (2, 3), 20);
    EXPECT_EQ (below (4, 5), 20);
    EXPECT_EQ (below (4, 6), 40);
    EXPECT_EQ (below (9, 10), 20);
    EXPECT_EQ (below (11, 12), 20);
    EXPECT_EQ (below (11, 13), 40);

    // The right input enters 1552 + 20 cells after L4's output point.
    EXPECT_EQ ((hall.getLine (4).read - hall.getLine (7).write) & hall.networkMask(), 1572);
    // The depth is truncated: (0.2 * 4/9 + 0.8) * 121 is about 107.6, which gives 107.
    EXPECT_EQ (hall.getModulator (0).depth, (int) ((0.2f * 4.0f / 9.0f + 0.8f) * 121.0f));
    EXPECT_EQ (hall.getModulator (1).depth, 5);
}

TEST (GriesingerLargeHall, SizeFactorFollowsTheRateUnclamped)
{
    GriesingerLargeHall hall;
    hall.prepare (44100.0f, 256);
    hall.setParameter (2, 1.0f);
    layOut (hall);
    // Size 1 gives 1.8 + 0.2 = 2, and the rate multiplies that by 44100 / 34125, so the loop is
    // about 46407 cells. The modulation depth below follows the size but not the rate.
    EXPECT_NEAR (hall.getLoopLength(), 17932.0f * 2.0f * 44100.0f / 34125.0f + 60.0f, 14.0f); // truncated per line
    EXPECT_EQ (hall.getModulator (0).depth, 121);

    hall.setParameter (2, 0.0f);
    layOut (hall);
    EXPECT_NEAR (hall.getLoopLength(), 17932.0f * 0.2f * 44100.0f / 34125.0f + 60.0f, 14.0f); // truncated per line
    EXPECT_EQ (hall.getModulator (0).depth, 96);
}

TEST (GriesingerLargeHall, TailFallsBySixtyDecibelsPerDecayTime)
{
    GriesingerLargeHall hall;
    hall.prepare (48000.0f, 256);
    hall.setParameter (0, 1.0f);
    hall.setParameter (3, 3.0f);
    layOut (hall);
    const double loop = hall.getLoopLength();
    const auto steps = decayPerLoop (hall, 5);
    for (double step : steps)
        EXPECT_NEAR (step, -60.0 * loop / 48000.0 / 3.0, 2.5);

    GriesingerLargeHall held;
    held.prepare (48000.0f, 256);
    held.setParameter (0, 1.0f);
    held.setParameterNormalised (3, 60000.0f);
    EXPECT_GT (decayPerLoop (held, 4)[1], -1.5);
}

TEST (GriesingerLargeHall, DiffusionAndDensityScaleOuterAndNestedAllpasses)
{
    GriesingerLargeHall hall;
    hall.prepare (48000.0f, 256);
    layOut (hall);
    // Diffusion 0 (the initial value) halves the outer coefficients.
    EXPECT_FLOAT_EQ (hall.getLine (0).coefficient, 0.25f);
    EXPECT_FLOAT_EQ (hall.getLine (1).coefficient, 0.225f);
    EXPECT_FLOAT_EQ (hall.getLine (2).coefficient, 0.203f);
    EXPECT_FLOAT_EQ (hall.getLine (3).coefficient, 0.25f);

    hall.setParameter (4, 1.0f);
    hall.setParameter (5, 0.0f);
    // No layOut comes between setting the parameters and these reads, so the coefficients have to
    // follow setParameter at once. Full diffusion doubles the outer values from 0.25 to 0.5, while
    // parameter 5 at 0 switches off the nested ones.
    EXPECT_FLOAT_EQ (hall.getLine (0).coefficient, 0.5f);
    EXPECT_FLOAT_EQ (hall.getLine (11).coefficient, 0.406f);
    for (int nested : { 3, 5, 6, 10, 12, 13 })
        EXPECT_EQ (hall.getLine (nested).coefficient, 0.0f) << nested;
    EXPECT_FLOAT_EQ (hall.getParameter (12), 1.0f);
}

TEST (GriesingerLargeHall, EachInputChannelEntersAtItsOwnPoint)
{
    const auto respond = [] (float left, float right) {
        GriesingerLargeHall hall;
        hall.prepare (48000.0f, 256);
        hall.setParameter (0, 1.0f);
        return render (hall, impulse (48000, left, right));
    };
    const auto fromLeft = respond (1.0f, 0.0f);
    const auto fromRight = respond (0.0f, 1.0f);

    double dot = 0.0, a = 0.0, b = 0.0;
    // Correlates the left output for the two inputs, leaving out the first sample.
    for (std::size_t i = 1; i < fromLeft.size(); ++i)
    {
        dot += (double) fromLeft.left[i] * fromRight.left[i];
        a += (double) fromLeft.left[i] * fromLeft.left[i];
        b += (double) fromRight.left[i] * fromRight.left[i];
    }
    EXPECT_GT (a, 1.0e-6);
    EXPECT_GT (b, 1.0e-6);
    // Dividing by both energies removes the level: identical or merely scaled tails would give 1,
    // unrelated ones a value near 0. The two checks above make sure that neither tail is silent.
    EXPECT_LT (std::abs (dot) / std::sqrt (a * b), 0.5); // two different tails
}
