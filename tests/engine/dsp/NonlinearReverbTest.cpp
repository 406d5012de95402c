#include "engine/dsp/NonlinearReverb.h"

#include "ReverbTestKit.h"

#include <gtest/gtest.h>

using Morvex::NonlinearReverb;
using namespace effect_test;
using namespace reverb_test;

namespace
{

// Arrival of each tap at size factor 1: the chain's cumulative gaps and lengths.
const int arrivals[12] { 45, 437, 1449, 1992, 2988, 3456, 4098, 4318, 4826, 5477, 5894, 6382 };
const float weights[12] { 0.6f, 0.6f, -0.6f, -0.6f, 0.6f, 0.6f, -0.6f, -0.6f, 0.6f, 0.6f, -0.6f, -0.9f };
const bool tapIsLeft[12] { true, false, true, false, true, false, true, false, false, true, true, false };

double windowSum (const std::vector<float>& x, int at)
{
    double sum = 0.0;
    for (int i = at - 2; i < at + 10; ++i)
        sum += x[(std::size_t) i];
    return sum;
}

} // namespace

TEST (NonlinearReverb, ChainIsLaidOutAtItsReferenceLengths)
{
    NonlinearReverb reverb;
    reverb.prepare (44100.0f, 256);
    reverb.setParameter (2, 1.0f);
    layOut (reverb);
    // Size 1 at 44100 Hz: s = 3.125, the chain about 6237 s + 145 samples.
    const int lengths[] { 45, 247, 235, 311, 589, 277, 167, 105, 208, 200, 156, 231 };
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR (lineLength (reverb, i), lengths[i] * 3.125, 1.0) << "L" << i;
    EXPECT_NEAR (((int) reverb.networkMask() - reverb.getLine (11).read), 6237 * 3.125 + 145, 12.0);
}

TEST (NonlinearReverb, SlopeShapesTheTapsAlongAPureDelayChain)
{
    // Density 0 and size 0 make every allpass coefficient 0, so each tap reads the delayed input;
    // at 352800 Hz size 0 gives a size factor of 1. Wet gains are 0.75 (mix 1, pan 0.5) and each
    // tap feeds its own channel fully and the other at half.
    struct Case { float slope; float factors[6]; };
    const Case cases[] {
        { 0.5f, { 1, 1, 1, 1, 1, 1 } },
        { 0.0f, { 2, 0, 0, 0, 0, 0 } },
        { 1.0f, { 0, 0, 0, 0, 0, 2 } },
        { 0.75f, { 0.296630859f, 0.3955078f, 0.52734375f, 0.703125f, 0.9375f, 1.25f } },
    };

    for (const auto& c : cases)
    {
        NonlinearReverb reverb;
        reverb.prepare (352800.0f, 256);
        reverb.setParameter (0, 1.0f);
        reverb.setParameter (2, 0.0f);
        reverb.setParameter (5, 0.0f);
        reverb.setParameter (3, c.slope);
        const auto out = render (reverb, impulse (7000, 1.0f, 0.0f));

        SCOPED_TRACE (c.slope);
        double total = 0.0;
        for (int j = 0; j < 12; ++j)
        {
            const double tap = c.factors[j / 2] * weights[j] * 0.75;
            EXPECT_NEAR (windowSum (out.left, arrivals[j]), tap * (tapIsLeft[j] ? 1.0 : 0.5), 1.0e-5) << "T" << j;
            EXPECT_NEAR (windowSum (out.right, arrivals[j]), tap * (tapIsLeft[j] ? 0.5 : 1.0), 1.0e-5) << "T" << j;
            total += std::abs (tap);
        }
        // Nothing else: the reverberation ends with the chain.
        EXPECT_NEAR (peak (out, 6400, 7000), 0.0f, 1.0e-7f);
        EXPECT_NEAR (peak (out, 1, 40), 0.0f, 1.0e-7f);
        EXPECT_GT (total, 0.5);
    }
}

TEST (NonlinearReverb, DensityAndSizeSetTheAllpassCoefficients)
{
    NonlinearReverb reverb;
    reverb.prepare (44100.0f, 256);
    reverb.setParameter (5, 0.0f);
    reverb.setParameter (2, 0.0f);
    layOut (reverb);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (reverb.getLine (i).coefficient, 0.0f);

    reverb.setParameter (5, 1.0f);
    EXPECT_FLOAT_EQ (reverb.getLine (0).coefficient, 0.65f * 0.5f);
    EXPECT_FLOAT_EQ (reverb.getLine (11).coefficient, 0.55f * 0.5f);
    EXPECT_FLOAT_EQ (reverb.getParameter (11), 0.5f);

    // Diffusion changes nothing audible but still reshapes (to the same values).
    reverb.setParameter (4, 0.0f);
    EXPECT_FLOAT_EQ (reverb.getLine (0).coefficient, 0.65f * 0.5f);
}
