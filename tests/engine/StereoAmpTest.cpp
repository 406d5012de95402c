/*
 * Checks the amplifier's output as the product of signal, control and a gain for each side. Pan,
 * gain and level set the target gains; the first block starts at them, and later changes ramp
 * there over 10 ms. Samples that come out non-finite are zeroed on both sides and counted for the
 * NanReporter, whose lines a LogCapture collects.
 */
#include "engine/StereoAmp.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <vector>

using Morvex::StereoAmp;

namespace
{
// Processes one block of constant input as it is constructed, so the outputs can be read straight
// away. Input 0 is the signal and input 1 the control that multiplies it.
struct Render
{
    Render (StereoAmp& amp, std::size_t count, float signal = 1.0f, float control = 1.0f)
        : signalIn (count, signal), controlIn (count, control), left (count), right (count)
    {
        const float* inputs[] { signalIn.data(), controlIn.data() };
        float* outputs[] { left.data(), right.data() };
        amp.process (inputs, outputs, count);
    }

    std::vector<float> signalIn, controlIn, left, right;
};
} // namespace

TEST (StereoAmp, PanLaw)
{
    struct Case { float pan, gain, left, right; };
    // The centre gives 0.75 a side, not 0.5, and gain scales it: 0.5 * 0.75 = 0.375.
    const Case cases[] {
        { 0.0f, 1.0f, 1.0f, 0.0f },
        { 1.0f, 1.0f, 0.0f, 1.0f },
        { 0.5f, 1.0f, 0.75f, 0.75f },
        { 0.5f, 0.5f, 0.375f, 0.375f },
        { 0.0f, 3.0f, 1.0f, 0.0f }, // gain * level limited to 1
    };

    for (auto& c : cases)
    {
        StereoAmp amp;
        amp.prepare (44100.0f, 64);
        amp.setParameter (StereoAmp::panParameter, c.pan);
        amp.setParameter (StereoAmp::gainParameter, c.gain);
        amp.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
        Render r (amp, 64, 1.0f, 0.5f); // signal times control: 0.5
        EXPECT_FLOAT_EQ (r.left[0], 0.5f * c.left) << c.pan << " " << c.gain;
        EXPECT_FLOAT_EQ (r.right[63], 0.5f * c.right) << c.pan << " " << c.gain;
    }

    StereoAmp amp;
    EXPECT_EQ (amp.toValue (StereoAmp::panParameter, 1.5f), 1.0f);
    EXPECT_EQ (amp.toValue (StereoAmp::panParameter, -0.5f), 0.0f);
}

TEST (StereoAmp, PanChangesRampOverTenMilliseconds)
{
    StereoAmp amp;
    amp.prepare (44100.0f, 512);
    Render first (amp, 8);
    EXPECT_EQ (first.left[0], 1.0f); // jumped to its targets on the first block

    amp.setParameter (StereoAmp::panParameter, 1.0f);
    // At 44100 Hz, 10 ms is 441 samples. Each gain moves in a straight line, so sample 220 lies
    // near 0.5 on both sides and not at the 0.75 of a centred pan; from sample 441 the targets
    // hold exactly.
    Render r (amp, 500);
    EXPECT_GT (r.left[0], 0.99f);
    EXPECT_LT (r.right[0], 0.01f);
    EXPECT_NEAR (r.left[220], 0.5f, 0.01f);
    EXPECT_NEAR (r.right[220], 0.5f, 0.01f);
    EXPECT_EQ (r.left[441], 0.0f);
    EXPECT_EQ (r.right[441], 1.0f);
    EXPECT_EQ (amp.getParameter (StereoAmp::lastRightParameter), 1.0f);
}

TEST (StereoAmp, NonFiniteOutputIsZeroedOnBothSidesAndReported)
{
    vantor_test::LogCapture log;
    StereoAmp amp;
    amp.prepare (44100.0f, 64);
    amp.setParameter (StereoAmp::panParameter, 0.5f);
    amp.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);

    std::vector<float> signal (16, 1.0f), control (16, 1.0f), left (16), right (16);
    signal[5] = std::nanf ("");
    const float* inputs[] { signal.data(), control.data() };
    float* outputs[] { left.data(), right.data() };
    amp.process (inputs, outputs, 16);

    EXPECT_EQ (left[5], 0.0f);
    EXPECT_EQ (right[5], 0.0f);
    // The sample after the NaN is normal again, so the bad value leaves nothing behind in the
    // gains.
    EXPECT_EQ (left[6], 0.75f);

    vantor_test::tickNanReporters();
    EXPECT_EQ (log.linesStartingWith ("StereoAmp ").size(), 1);

    // Later blocks at the targets: an infinity in the groups of four and a NaN in the tail.
    for (int block = 0; block < 2; ++block)
    {
        // Refilling clears the bad samples of the previous pass, including the NaN at index 5.
        std::fill (signal.begin(), signal.end(), 1.0f);
        signal[2] = std::numeric_limits<float>::infinity();
        signal[13] = std::nanf ("");
        // Fifteen samples make three groups of four and a tail of three, so index 2 falls in the
        // first group and 13 in the tail.
        amp.process (inputs, outputs, 15);

        for (const int at : { 2, 13 })
        {
            EXPECT_EQ (left[(std::size_t) at], 0.0f) << block;
            EXPECT_EQ (right[(std::size_t) at], 0.0f) << block;
        }

        EXPECT_EQ (left[12], 0.75f);
        EXPECT_EQ (right[14], 0.75f);
        EXPECT_EQ (amp.getParameter (StereoAmp::lastRightParameter), 0.75f);
    }

    vantor_test::tickNanReporters();
    // The events of both blocks fall between two ticks and so add just one line to the earlier
    // one.
    EXPECT_EQ (log.linesStartingWith ("StereoAmp ").size(), 2);
}

TEST (StereoAmp, BadParameterValuesBecomeZero)
{
    StereoAmp amp;
    amp.setParameter (StereoAmp::levelParameter, std::nanf (""));
    EXPECT_EQ (amp.getParameter (StereoAmp::levelParameter), 0.0f);
    // The level of 0 also reaches the left target, so the NaN does not get into the gains.
    EXPECT_EQ (amp.getParameter (StereoAmp::leftTargetParameter), 0.0f);
}
