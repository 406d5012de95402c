/*
 * Checks that StereoAudioObject joins two mono nodes into one stereo node: the left one runs on
 * channel 0, the right one on channel 1. Parameters, notes, prepare and reset go to both, and the
 * wrapper owns and deletes them. The nodes are probes with gains 2 and 3 that log their calls, so
 * each output value shows which node made it.
 */
#include "engine/StereoAudioObject.h"

#include "TestNodes.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

using Morvex::StereoAudioObject;
using vantor_test::ProbeNode;

namespace
{

struct Pair
{
    Pair (bool leftAnswersNotes = false)
        : left (new ProbeNode (2.0f, 3, leftAnswersNotes, &leftDeleted)),
          right (new ProbeNode (3.0f, 3, false, &rightDeleted)),
          stereo (std::make_unique<StereoAudioObject> (left, right))
    {
    }

    // Declaration order matters here. The nodes must exist before stereo is built from them, and
    // the flags must outlive stereo, whose destruction deletes the nodes that write to them.
    bool leftDeleted = false, rightDeleted = false;
    ProbeNode* left;
    ProbeNode* right;
    std::unique_ptr<StereoAudioObject> stereo;
};

} // namespace

TEST (StereoAudioObject, AlwaysHasTwoChannels)
{
    Pair pair;
    // Requests for a single channel are ignored, as each node needs its own.
    pair.stereo->setNumChannels (1);
    pair.stereo->setNumInputs (1);
    EXPECT_EQ (pair.stereo->getNumChannels(), 2);
    EXPECT_EQ (pair.stereo->getNumInputs(), 2);
}

TEST (StereoAudioObject, RunsLeftOnChannelZeroAndRightOnChannelOne)
{
    Pair pair;
    // Seventeen samples leave one beyond the 16 that process16 writes, to show that it stops
    // there.
    std::vector<float> inL (17, 1.0f), inR (17, 1.0f), outL (17, 0.0f), outR (17, 0.0f);
    const float* inputs[] { inL.data(), inR.data() };
    float* outputs[] { outL.data(), outR.data() };

    pair.stereo->process (inputs, outputs, 4);
    EXPECT_EQ (outL[3], 2.0f);
    EXPECT_EQ (outR[3], 3.0f);
    EXPECT_EQ (outL[4], 0.0f);

    pair.stereo->process16 (inputs, outputs);
    EXPECT_EQ (outL[15], 2.0f);
    EXPECT_EQ (outR[15], 3.0f);
    EXPECT_EQ (outR[16], 0.0f);
}

TEST (StereoAudioObject, ForwardsControlToBothNodes)
{
    Pair pair (true);
    auto& stereo = *pair.stereo;

    // The result is the length of a block in seconds.
    EXPECT_FLOAT_EQ (stereo.prepare (48000.0f, 16), 16.0f / 48000.0f);
    EXPECT_EQ (pair.left->getSampleRate(), 48000.0f);
    EXPECT_EQ (pair.right->getBlockSize(), 16u);
    EXPECT_EQ (stereo.getSampleRate(), 48000.0f);

    stereo.setParameter (2, 0.5f);
    stereo.setParameterNormalised (1, 0.25f);
    stereo.noteOn (3, 1, 60, 0.0f, 1.0f, 0, 9);
    stereo.noteOff (4, 1, 60, 0.5f, 9);
    stereo.reset();

    const std::vector<std::string> expected { "set 2 0.500000", "set 1 0.250000", "on t3 c1 n60 l0 v9", "off t4 c1 n60 v9",
                                              "reset" };
    EXPECT_EQ (pair.left->log, expected);
    EXPECT_EQ (pair.right->log, expected);
    // The wrapper reports no parameters of its own, yet passes on whatever index it is given.
    EXPECT_EQ (stereo.getNumParameters(), 0);

    // One node that answers notes is enough.
    EXPECT_TRUE (stereo.respondsToNotes());
    EXPECT_FALSE (Pair (false).stereo->respondsToNotes());
}

TEST (StereoAudioObject, DeletesBothNodes)
{
    Pair pair;
    pair.stereo.reset();
    EXPECT_TRUE (pair.leftDeleted);
    EXPECT_TRUE (pair.rightDeleted);
}

TEST (StereoAudioObject, ProcessingNeverAllocates)
{
    Pair pair;
    std::vector<float> l (256, 1.0f), r (256, 1.0f);
    // Input and output share their arrays. The first 16 left samples go through both calls, 1 * 2
    // * 2 = 4, while the last right sample sees only the first call, 1 * 3 = 3.
    float* channels[] { l.data(), r.data() };

    vantor_test::AllocationCounter counter;
    pair.stereo->process (channels, channels, 256);
    pair.stereo->process16 (channels, channels);
    EXPECT_EQ (counter.count(), 0);
    EXPECT_EQ (l[0], 4.0f);
    EXPECT_EQ (r[255], 3.0f);
}
