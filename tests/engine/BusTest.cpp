/*
 * Checks a mixing bus: it adds its first two input channels onto an output, measures their peaks,
 * reports whether it needs to run, and passes prepare and reset on to its effects. The inputs live
 * in the bus's own work buffer, which callers fill through channel pointers before calling
 * process. prepare comes first because it fixes the block size of that buffer.
 */
#include "engine/Bus.h"

#include "TestNodes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Morvex;

TEST (Bus, AddsTwoChannelsIntoTheOutputWithMeters)
{
    Bus bus;
    bus.prepare (48000.0f, 4);
    EXPECT_EQ (bus.getNumInputs(), 4);
    EXPECT_EQ (bus.getNumChannels(), 2);

    float* inputs[Bus::maxInputs] {};
    bus.getChannelPointers (0, inputs);

    for (int i = 0; i < 4; ++i)
    {
        inputs[0][i] = 0.1f * (float) i;
        inputs[1][i] = -0.2f;
        inputs[2][i] = 9.0f; // the effect-send pair is not added to the output
    }

    // The left output starts at 1 to show that the bus adds and does not overwrite: 1 + 0.3 = 1.3
    // in the last sample.
    std::vector<float> left (4, 1.0f), right (4, 0.0f);
    float* outputs[] { left.data(), right.data() };
    bus.process (inputs, outputs, 4);

    EXPECT_FLOAT_EQ (left[3], 1.3f);
    EXPECT_FLOAT_EQ (right[0], -0.2f);
    EXPECT_FLOAT_EQ (bus.getMeter (0), 0.3f);
    EXPECT_FLOAT_EQ (bus.getMeter (1), 0.2f); // a negative signal reads as its magnitude
    // The peak is the larger of the two meters. The 9 in the third channel must not show up here
    // either.
    EXPECT_FLOAT_EQ (bus.getPeak(), 0.3f);

    bus.resetMeters();
    EXPECT_EQ (bus.getPeak(), 0.0f);

    bus.clearBuffers();
    // The pointer fetched earlier sees the zero, so it refers to the bus's buffer and not to a
    // copy.
    EXPECT_EQ (inputs[2][3], 0.0f);
}

TEST (Bus, ActiveWithInputOrWhenKept)
{
    Bus bus;
    EXPECT_FALSE (bus.isActive());
    bus.setHasInput (true);
    EXPECT_TRUE (bus.isActive());
    bus.setHasInput (false);
    bus.setKeepActive (true);
    EXPECT_TRUE (bus.isActive());
}

TEST (Bus, PreparesAndResetsItsEffects)
{
    Bus bus;
    auto* effect = new vantor_test::ProbeNode();
    bus.addEffect (effect);
    bus.prepare (44100.0f, 128);
    bus.reset();
    EXPECT_EQ (effect->getBlockSize(), 128u);
    EXPECT_EQ (effect->log, std::vector<std::string> { "reset" });

    bus.setNumInputs (6);
    EXPECT_EQ (bus.getWorkBuffer().getNumChannels(), 6);
    // Changing the channel count after prepare keeps the block size of 128.
    EXPECT_EQ (bus.getWorkBuffer().getNumSamples(), 128);
}

TEST (Bus, MeterPositionScale)
{
    struct Case { float level, position; };
    // The scale is logarithmic over three decades, 1 + log10(level) / 3, cut off at 0. The last
    // level is 10 to the power -1.5, which gives 1 - 0.5 = 0.5. Zero and negative levels have no
    // logarithm and read as 0.
    const Case cases[] { { 0.0f, 0.0f }, { 0.001f, 0.0f }, { -1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.031622777f, 0.5f } };

    for (auto& c : cases)
        EXPECT_NEAR (toMeterPosition (c.level), c.position, 1e-6f) << c.level;
}
