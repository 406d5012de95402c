/*
 * Drives audio nodes through their public calls and compares what comes back with worked values:
 * timing from prepare, decoded MIDI, parameter access and rendered samples. Most tests use a
 * ProbeNode, which multiplies its input by a gain and writes the calls it receives to a log as
 * text, so one string comparison checks both the chosen handler and its arguments. Small local
 * subclasses reach inherited fields or replace conversions where the probe is not enough. The last
 * test repeats the processing and control calls while heap allocations are counted, so its buffers
 * and messages must exist before the counter does.
 */
#include "engine/AudioObject.h"

#include "TestNodes.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using Morvex::AudioObject;
using vantor_test::ProbeNode;

namespace
{

/** Real values are twice the normalised ones. */
class DoublingConverter : public ProbeNode
{
public:
    // Unity gain and two parameters, so a test can write index 1 and still check that index 0 was
    // left alone.
    DoublingConverter() : ProbeNode (1.0f, 2) {}
    // The two conversions must stay inverses: 0.25 becomes 0.5 here and 0.25 again below. The
    // round trip in the test relies on that.
    float toValue (int, float normalised) const override { return normalised * 2.0f; }
    float toNormalised (int, float value) const override { return value * 0.5f; }
};

} // namespace

TEST (AudioObject, FreshNodeHasTheDefaultLayoutAndTiming)
{
    AudioObject node;
    EXPECT_EQ (node.getSampleRate(), 44100.0f);
    EXPECT_EQ (node.getBlockSize(), 256u);
    EXPECT_EQ (node.getNumInputs(), 1);
    EXPECT_EQ (node.getNumChannels(), 1);
    EXPECT_EQ (node.getNumParameters(), 0);
    EXPECT_TRUE (node.getName().isEmpty());
    EXPECT_EQ (node.getInput(), nullptr);
    EXPECT_FALSE (node.respondsToNotes());
    EXPECT_FALSE (node.reservedQuery());
    EXPECT_EQ (node.reservedObjectA(), nullptr);
    EXPECT_EQ (node.reservedObjectB(), nullptr);
    EXPECT_FLOAT_EQ (node.prepare (44100.0f, 256), 256.0f / 44100.0f);
}

TEST (AudioObject, PrepareDerivesTheTimingValues)
{
    // Deriving from the node gives the test access to the four derived values, which it reads as
    // fields rather than through the node's getters.
    struct Timing : AudioObject
    {
        float period() const { return samplePeriod; }
        float inverse() const { return inverseBlockSize; }
        float duration() const { return blockDuration; }
        float perSecond() const { return blocksPerSecond; }
    } node;

    EXPECT_FLOAT_EQ (node.prepare (48000.0f, 512), 512.0f / 48000.0f);
    EXPECT_EQ (node.getSampleRate(), 48000.0f);
    EXPECT_EQ (node.getBlockSize(), 512u);
    // One block lasts 512 / 48000 = 0.0106667 seconds, and 48000 / 512 gives 93.75 blocks per
    // second.
    EXPECT_FLOAT_EQ (node.duration(), 0.010666667f);
    EXPECT_FLOAT_EQ (node.perSecond(), 93.75f);
    EXPECT_FLOAT_EQ (node.period(), 1.0f / 48000.0f);
    EXPECT_FLOAT_EQ (node.inverse(), 1.0f / 512.0f);
}

TEST (AudioObject, HandleMIDIDecodesChannelMessages)
{
    struct Case
    {
        // Status, two data bytes and a fourth byte that carries the fine timing of a note. The low
        // four bits of the status are the channel, so 0x93 logs c3.
        std::array<std::uint8_t, 4> bytes;
        // An empty list means that the message must reach no handler at all.
        std::vector<std::string> expected;
        // The offset is (fourth byte - 64) * 0.02: 0x41 gives 0.02, 0x00 gives -1.28 and 0x7F
        // gives 1.26. Velocity is the third byte divided by 127. Both stay 0 for messages that are
        // not notes.
        float offset, velocity;
    };

    // A bend joins two 7-bit halves, low half first: 0x00, 0x40 is 64 * 128 = 8192, and 0x7F, 0x7F
    // is 16383, the top of the range. Four rows expect silence: a program change (0xC0), a first
    // byte without the status bit (0x7F) and the system messages 0xF0 and 0xF8.
    const std::vector<Case> cases {
        { { 0x90, 0x3C, 0x7F, 0x40 }, { "on t7 c0 n60 l-1 v-1" }, 0.0f, 1.0f },
        { { 0x90, 0x3C, 0x7F, 0x41 }, { "on t7 c0 n60 l-1 v-1" }, 0.02f, 1.0f },
        { { 0x93, 0x3D, 0x40, 0x00 }, { "on t7 c3 n61 l-1 v-1" }, -1.28f, 64.0f / 127.0f },
        { { 0x9F, 0x3D, 0x01, 0x7F }, { "on t7 c15 n61 l-1 v-1" }, 1.26f, 1.0f / 127.0f },
        { { 0x90, 0x3C, 0x00, 0x40 }, { "off t7 c0 n60 v-1" }, 0.0f, 64.0f / 127.0f },
        { { 0x85, 0x30, 0x20, 0x40 }, { "off t7 c5 n48 v-1" }, 0.0f, 32.0f / 127.0f },
        { { 0xA1, 0x3C, 0x55, 0x00 }, { "poly t7 c1 n60 85" }, 0.0f, 0.0f },
        { { 0xB2, 0x07, 0x64, 0x00 }, { "cc t7 c2 7 100" }, 0.0f, 0.0f },
        { { 0xC0, 0x05, 0x00, 0x00 }, {}, 0.0f, 0.0f },
        { { 0xD4, 0x33, 0x00, 0x00 }, { "pressure t7 c4 51" }, 0.0f, 0.0f },
        { { 0xE0, 0x00, 0x40, 0x00 }, { "bend t7 c0 8192" }, 0.0f, 0.0f },
        { { 0xEE, 0x7F, 0x7F, 0x00 }, { "bend t7 c14 16383" }, 0.0f, 0.0f },
        { { 0x7F, 0x3C, 0x7F, 0x40 }, {}, 0.0f, 0.0f },
        { { 0xF0, 0x3C, 0x7F, 0xF7 }, {}, 0.0f, 0.0f },
        { { 0xF8, 0x00, 0x00, 0x00 }, {}, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (std::vector<int> (c.bytes.begin(), c.bytes.end())));
        ProbeNode node;
        // A copy is needed because handleMIDI takes a writable pointer and may change the message,
        // while the table is const. The fresh node above keeps one row's log and last values out
        // of the next.
        auto bytes = c.bytes;
        node.handleMIDI (7, bytes.data());

        EXPECT_EQ (node.log, c.expected);
        EXPECT_NEAR (node.lastOffset, c.offset, 1.0e-6f);
        EXPECT_NEAR (node.lastVelocity, c.velocity, 1.0e-7f);
    }
}

TEST (AudioObject, NoteOnWithVelocityZeroRewritesTheMessageToANoteOff)
{
    ProbeNode node;
    std::array<std::uint8_t, 4> bytes { 0x90, 0x3C, 0x00, 0x40 };
    node.handleMIDI (0, bytes.data());
    // The caller's own buffer changes: the zero velocity becomes 64, so whoever reads the bytes
    // next sees a release velocity of 64 / 127 and not 0.
    EXPECT_EQ (bytes[2], 64);
    EXPECT_EQ (node.lastVelocity, 64.0f * AudioObject::velocityScale);
}

TEST (AudioObject, ParameterIntRoundsHalvesAwayFromZeroAndRejectsOutOfRange)
{
    // The valid range is lopsided: -2147483648 is a valid int32 and passes, while 2147483648 is
    // one too many and gives 0. The largest float below that limit is 2147483520, so it is the
    // last positive value to convert. Infinities and NaN have no integer form and give 0 as well.
    const std::vector<std::pair<float, std::int32_t>> cases {
        { 2.5f, 3 },
        { -2.5f, -3 },
        { 2.49f, 2 },
        { -0.5f, -1 },
        { 0.0f, 0 },
        { -2147483648.0f, std::numeric_limits<std::int32_t>::min() },
        { 2147483520.0f, 2147483520 },
        { 2147483648.0f, 0 },
        { 3.0e9f, 0 },
        { -3.0e9f, 0 },
        { std::numeric_limits<float>::infinity(), 0 },
        { -std::numeric_limits<float>::infinity(), 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    ProbeNode node (1.0f, 1);

    for (const auto& [value, expected] : cases)
    {
        node.setParameter (0, value);
        EXPECT_EQ (node.getParameterInt (0), expected) << value;
    }
}

TEST (AudioObject, NormalisedAccessGoesThroughTheNodesOwnConversions)
{
    DoublingConverter node;
    // toValue turns 0.25 into 0.5 before setParameter stores it, which is why the log shows the
    // real value. Reading back applies toNormalised to the stored 0.5.
    node.setParameterNormalised (1, 0.25f);

    EXPECT_EQ (node.log, (std::vector<std::string> { "set 1 0.500000" }));
    EXPECT_EQ (node.getParameter (1), 0.5f);
    EXPECT_EQ (node.getParameterNormalised (1), 0.25f);
    EXPECT_EQ (node.getParameter (0), 0.0f);
}

TEST (AudioObject, StringParametersAreAddedOnFirstRead)
{
    ProbeNode node;
    EXPECT_FALSE (node.isStringParameter (3));
    EXPECT_EQ (node.numStringParameters(), 0u);

    // Reading an unknown index creates an empty entry for it, so the count rises to 1, whereas the
    // isStringParameter query above left it at 0.
    EXPECT_TRUE (node.getStringParameter (3).isEmpty());
    EXPECT_EQ (node.numStringParameters(), 1u);

    // Writing to a new index adds an entry too. Indices may have gaps: 3 and 9 make two entries,
    // not ten.
    node.setStringParameter (9, "samples/piano.wav");
    node.setStringParameter (3, "name");
    EXPECT_EQ (node.getStringParameter (9), "samples/piano.wav");
    EXPECT_EQ (node.getStringParameter (3), "name");
    EXPECT_EQ (node.numStringParameters(), 2u);

    node.setName ("Filter 1");
    EXPECT_EQ (node.getName(), "Filter 1");
}

TEST (AudioObject, DefaultProcessingRunsEachSampleThroughProcessSample)
{
    ProbeNode node (2.0f);
    node.setNumChannels (2);

    // Outputs start at -1, a value that no product of these inputs and the gain of 2 can give, so
    // an untouched sample is easy to tell from a rendered one.
    std::vector<float> inL (20), inR (20), outL (20, -1.0f), outR (20, -1.0f);
    for (int i = 0; i < 20; ++i)
    {
        inL[(size_t) i] = (float) i;
        inR[(size_t) i] = (float) (100 + i);
    }

    const float* inputs[] { inL.data(), inR.data() };
    float* outputs[] { outL.data(), outR.data() };

    // Only three samples are asked for, so index 2 holds 2 * 2 = 4 and index 3 must keep its -1.
    // The fixed-size call below must stop after index 15 in the same way.
    node.process (inputs, outputs, 3);
    EXPECT_EQ (outL[2], 4.0f);
    EXPECT_EQ (outR[2], 204.0f);
    EXPECT_EQ (outL[3], -1.0f);

    node.process16 (inputs, outputs);
    EXPECT_EQ (outL[15], 30.0f);
    EXPECT_EQ (outR[15], 230.0f);
    EXPECT_EQ (outL[16], -1.0f);

    node.processWithMIDI (inputs, outputs, 20, nullptr, nullptr);
    EXPECT_EQ (outR[19], 238.0f);

    // In place, one channel.
    node.processChannel16 (inL.data(), inL.data());
    EXPECT_EQ (inL[15], 30.0f);
    EXPECT_EQ (inL[16], 16.0f);
}

TEST (AudioObject, PullProcessRendersTheLineFromItsFirstNode)
{
    ProbeNode source (3.0f);
    ProbeNode middle (2.0f);
    ProbeNode last (-1.0f);

    EXPECT_TRUE (middle.setInput (&source));
    EXPECT_TRUE (last.setInput (&middle));
    EXPECT_EQ (last.getInput(), &middle);

    std::vector<float> in { 1.0f, 2.0f }, out (2, 0.0f);
    const float* inputs[] { in.data() };
    float* outputs[] { out.data() };

    // The call is made on the last node, yet the input enters at source and passes through all
    // three gains: 1 * 3 * 2 * -1 = -6. The input buffer must come out unchanged.
    last.pullProcess (inputs, outputs, 2);
    EXPECT_EQ (out, (std::vector<float> { -6.0f, -12.0f }));
    EXPECT_EQ (in, (std::vector<float> { 1.0f, 2.0f }));
}

TEST (AudioObject, ProcessingAndControlPathsNeverAllocate)
{
    // A node without logging: only the base's own work is counted.
    struct Gain : AudioObject
    {
        Gain() { setNumParameters (4, 0.5f); }
        float processSample (float x) override { return x * parameters[0]; }
    } node;

    ProbeNode source (2.0f);
    node.setInput (&source);
    node.setNumChannels (2);

    std::vector<float> a (256, 1.0f), b (256, 1.0f);
    float* channels[] { a.data(), b.data() };
    // The second message has velocity 0, so the path that rewrites a note-on to a note-off is
    // counted too.
    std::array<std::uint8_t, 4> noteOn { 0x90, 60, 100, 64 }, noteOff { 0x90, 60, 0, 64 }, bend { 0xE0, 0, 64, 0 };

    // Counting starts here, after the vectors, the link to source and the channel count are set
    // up, since those steps may allocate.
    vantor_test::AllocationCounter counter;

    node.prepare (48000.0f, 256);
    node.setParameter (0, 0.25f);
    node.setParameterNormalised (1, 0.75f);
    // This node keeps the default conversion, which passes 0.75 through unchanged, and 0.75 rounds
    // to 1.
    EXPECT_EQ (node.getParameterInt (1), 1);
    node.handleMIDI (0, noteOn.data());
    node.handleMIDI (1, noteOff.data());
    node.handleMIDI (2, bend.data());
    node.process (channels, channels, 256);
    node.process16 (channels, channels);
    node.processChannel16 (a.data(), a.data());
    node.processWithMIDI (channels, channels, 256, nullptr, nullptr);
    node.pullProcess (channels, channels, 256);

    EXPECT_EQ (counter.count(), 0);
    EXPECT_GT (a[0], 0.0f);
}
