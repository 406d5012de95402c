/*
 * Checks the gain model behind the dynamics processing: the level curve with its knee, the
 * envelope constants, the look-ahead buffers and the ramp from old to new settings. Parameters go
 * in through setParameters, which derives the static curve from them, and updateLiveCurve then
 * moves the live curve towards that by one step per call. The tests read and write the model's
 * public fields directly, often at 1 kHz, where one millisecond is one sample.
 */
#include "frame/processor/DynamicsGainModel.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brackvane::plugins;

namespace
{

// Also used for the expander cases: whether the model compresses or expands depends on its mode,
// which is not part of these parameters.
DynamicsParameters compressor (float thresholdDb, float ratio, float kneeDb, bool hard = false)
{
    DynamicsParameters p;
    p.enabled = true;
    p.threshold = thresholdDb;
    p.ratio = ratio;
    p.knee = kneeDb;
    p.hard = hard;
    return p;
}

// The order matters: the sample rate sizes the buffers in prepare, and look-ahead lengths can only
// be set once the buffers have room. The ramp time of 0 is there so that one update brings the
// live curve to its target.
DynamicsGainModel preparedModel (const DynamicsParameters& p, int mode = 0, double sampleRate = 48000.0)
{
    DynamicsGainModel model (-1.0f, 0.0);
    model.setSampleRate (sampleRate);
    model.prepare();
    model.mode = mode;
    model.setParameters (p);
    model.updateStaticCurve();
    model.updateLiveCurve();
    return model;
}

/** The static curve from dB in to dB out, through its 60 dB scale. */
float curveDb (const DynamicsGainModel& model, float inputDb)
{
    // The scale puts -60 dB at 0 and 0 dB at 1. An input of -10 dB goes in as 50 / 60 = 0.833, and
    // a result of 0.708 comes back as -17.5 dB.
    return model.getCurveLevel ((inputDb + 60.0f) / 60.0f) * 60.0f - 60.0f;
}

} // namespace

TEST (DynamicsGainModel, StaticCurveLevels)
{
    struct Case { const char* name; DynamicsParameters p; int mode; float inDb; float outDb; };
    // With ratio 4, the 10 dB above the threshold shrink to 2.5, giving -17.5. Hard mode ignores
    // the ratio and holds the threshold. For the expander the slope is 1 - 10 = -9, so 2 dB below
    // the threshold cost 18 dB and -22 becomes -40.
    const Case cases[] = {
        { "above threshold, ratio 4", compressor (-20.0f, 4.0f, 0.0f), 0, -10.0f, -17.5f },
        { "at threshold", compressor (-20.0f, 4.0f, 0.0f), 0, -20.0f, -20.0f },
        { "below threshold unchanged", compressor (-20.0f, 4.0f, 0.0f), 0, -35.0f, -35.0f },
        { "0 dB in, ratio 2", compressor (-24.0f, 2.0f, 0.0f), 0, 0.0f, -12.0f },
        { "hard: held at the threshold", compressor (-20.0f, 4.0f, 0.0f, true), 0, -5.0f, -20.0f },
        { "hard, past the knee", compressor (-20.0f, 4.0f, 3.0f, true), 0, -2.0f, -20.0f },
        { "expander ratio 1: identity", compressor (-20.0f, 1.0f, 6.0f), 1, -40.0f, -40.0f },
        { "expander ratio 1 in the knee", compressor (-20.0f, 1.0f, 6.0f), 1, -22.0f, -22.0f },
        { "expander above threshold", compressor (-20.0f, 2.0f, 0.0f), 1, -10.0f, -10.0f },
        { "expander below: slope 1 - 100^0.5", compressor (-20.0f, 2.0f, 0.0f), 1, -22.0f, -22.0f - 2.0f * 9.0f },
    };

    for (const auto& c : cases)
    {
        const auto model = preparedModel (c.p, c.mode);
        EXPECT_NEAR (curveDb (model, c.inDb), c.outDb, 1.0e-3f) << c.name;
    }
}

TEST (DynamicsGainModel, KneeJoinsTheOuterBranchesWithoutAStep)
{
    for (int mode : { 0, 1 })
    {
        const auto model = preparedModel (compressor (-20.0f, 4.0f, 6.0f), mode);

        // The knee reaches 6 dB to either side of the threshold at -20, so these are the two
        // points where its formula takes over from the straight lines.
        for (float edge : { -26.0f, -14.0f })
        {
            const auto below = curveDb (model, edge - 0.0001f);
            const auto above = curveDb (model, edge + 0.0001f);
            EXPECT_NEAR (below, above, 0.01f) << "mode " << mode << " edge " << edge;
        }

        // The knee actually bends: in its middle the gain differs from both straight lines.
        const auto middle = curveDb (model, -20.0f);
        // Without a knee, an input right at the threshold would come out unchanged at -20 in both
        // modes.
        EXPECT_GT (std::abs (middle + 20.0f), 0.1f) << "mode " << mode;
    }
}

TEST (DynamicsGainModel, CurveLevelLimits)
{
    const auto identity = preparedModel (compressor (-20.0f, 1.0f, 0.0f), 1);
    // Results outside the scale are replaced by fixed marks. Here 1.2 stands for +12 dB, which is
    // above 0 dB and returns 2.
    EXPECT_EQ (identity.getCurveLevel (1.2f), 2.0f);     // above 0 dB out
    const auto compressorModel = preparedModel (compressor (-20.0f, 4.0f, 0.0f), 0);
    // -20 on the scale is -1260 dB, a gain far too small for a float. It becomes 0, which has no
    // logarithm, and is reported as -2.
    EXPECT_EQ (compressorModel.getCurveLevel (-20.0f), -2.0f);  // the level underflows to silence
    EXPECT_NEAR (identity.getCurveLevel (0.0f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (identity.getCurveLevel (1.0f), 1.0f, 1.0e-6f);
}

TEST (DynamicsGainModel, EnvelopeConstantsAndAutoMakeUp)
{
    auto p = compressor (-20.0f, 4.0f, 0.0f);
    p.attack = 10.0f;
    p.hold = 5.5f;
    p.release = 0.0f;
    p.autoMakeUp = true;
    p.thirdFlag = true;
    const auto model = preparedModel (p, 0, 1000.0);

    EXPECT_FLOAT_EQ (model.attackCoefficient, std::exp (-0.1f));
    // A time of 0 gives a coefficient of exactly 0, so the division by the time must not be
    // reached.
    EXPECT_EQ (model.releaseCoefficient, 0.0f);
    // 5.5 ms are 5.5 samples at this rate; the fraction is cut off, not rounded.
    EXPECT_EQ (model.holdSamples, 5);
    EXPECT_EQ (model.flagMode, 0);
    EXPECT_FLOAT_EQ (model.smoothingCoefficient, (float) (1.0 - std::exp (-0.62831854)));
    // 1 x (1 - slope x (1 - threshold gain)) with slope -0.75 and threshold 0.1.
    EXPECT_FLOAT_EQ (model.makeUpGain.target, 1.675f);
}

TEST (DynamicsGainModel, UnchangedParametersAreSkippedUnlessALookAheadBufferIsStillEmpty)
{
    DynamicsGainModel model (-1.0f, 0.0);
    model.setSampleRate (1000.0);
    auto p = compressor (-20.0f, 4.0f, 0.0f);

    // Not prepared yet: the buffers have no room, so a look-ahead leaves their lengths at 0.
    p.lookAhead = 10.0f;
    model.setParameters (p);
    EXPECT_EQ (model.lookAhead[0].delayLength, 0.0f);
    // 7 is a marker: applying the parameters overwrites it, so finding it again means that the
    // call returned early.
    model.flagMode = 7;
    model.setParameters (p);
    EXPECT_EQ (model.flagMode, 2);   // re-applied

    model.prepare();
    model.setParameters (p);
    // The same parameters now take effect, because the earlier call had left the length at 0
    // although a look-ahead was asked for.
    EXPECT_EQ (model.lookAhead[0].delayLength, 10.0f);
    model.flagMode = 7;
    model.setParameters (p);
    EXPECT_EQ (model.flagMode, 7);   // nothing happened

    p.lookAhead = 0.0f;
    model.setParameters (p);
    model.flagMode = 7;
    model.setParameters (p);
    // With no look-ahead a length of 0 is the right result and must not count as a buffer still
    // waiting to be filled in.
    EXPECT_EQ (model.flagMode, 7);
}

TEST (DynamicsGainModel, ShorterLookAheadRestartsTheBufferLongerKeepsIt)
{
    DynamicsGainModel model (-1.0f, 0.0);
    model.setSampleRate (1000.0);
    model.prepare();
    // One second of samples at this rate plus one.
    EXPECT_EQ (model.lookAhead[0].capacity, 1001);

    auto p = compressor (-20.0f, 4.0f, 0.0f);
    p.lookAhead = 100.0f;
    model.setParameters (p);
    // A marker again, to tell whether the next change restarts the buffer or lets it run on.
    model.lookAhead[0].writePosition = 37;

    p.lookAhead = 200.0f;
    model.setParameters (p);
    EXPECT_EQ (model.lookAhead[0].writePosition, 37);
    EXPECT_EQ (model.lookAhead[0].delayLength, 200.0f);
    EXPECT_EQ (model.previousDelayLength[0], 100.0f);

    p.lookAhead = 50.0f;
    model.setParameters (p);
    EXPECT_EQ (model.lookAhead[0].writePosition, 0);

    p.lookAhead = 5000.0f;   // longer than the buffer
    model.setParameters (p);
    // 5000 samples are limited to the capacity. Reading index 1 shows that the second buffer is
    // set along with the first.
    EXPECT_EQ (model.lookAhead[1].delayLength, 1001.0f);
}

TEST (DynamicsGainModel, LiveCurveRampsTowardsTheTargetsWithoutAllocating)
{
    DynamicsGainModel model (-1.0f, 0.004);   // four steps at 1 kHz
    model.setSampleRate (1000.0);
    model.prepare();
    model.setParameters (compressor (0.0f, 4.0f, 0.0f));
    // More calls than the ramp has steps, so the live curve rests at a threshold gain of 1 before
    // the target changes.
    for (int i = 0; i < 8; ++i)
        model.updateLiveCurve();

    vantor_test::AllocationCounter allocations;
    model.setParameters (compressor (-20.0f, 4.0f, 0.0f));
    EXPECT_NEAR (model.staticCurve.lnThreshold, std::log (0.1f), 1.0e-5f);

    model.updateLiveCurve();
    model.updateLiveCurve();
    // The ramp is linear in gain, not in dB: from 1 to 0.1 in four steps is 0.225 each, so two
    // steps give 0.55, and the logarithm is taken afterwards.
    EXPECT_NEAR (model.liveCurve.lnThreshold, std::log (1.0f - 2.0f * 0.225f), 1.0e-5f);
    model.updateLiveCurve();
    model.updateLiveCurve();
    // A fifth call, one more than the ramp needs, must not overshoot the target.
    model.updateLiveCurve();
    EXPECT_NEAR (model.liveCurve.lnThreshold, std::log (0.1f), 1.0e-5f);
    EXPECT_EQ (allocations.count(), 0);
}
