/*
 * Runs probe nodes, which multiply audio by a known factor and log their calls, through a
 * container that processes its children in sequence. makeChain adds the children before it sets
 * the channel count and prepares the chain. Buffers supplies input of ones, so an output sample
 * equals the product of the factors. The input is read back too, because the chain uses it as work
 * space.
 */
#include "engine/AudioObjectChain.h"

#include "TestNodes.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

using Morvex::AudioObjectChain;
using vantor_test::ProbeNode;

namespace
{
struct Buffers
{
    explicit Buffers (std::size_t n, float value = 1.0f) : in0 (n, value), in1 (n, value), out0 (n, 0.0f), out1 (n, 0.0f) {}

    const float* const* inputs() { return inputPointers; }
    float* const* outputs() { return outputPointers; }

    std::vector<float> in0, in1, out0, out1;
    // Declared after the vectors because members initialise in declaration order. A copied Buffers
    // would still point into the source's storage.
    const float* inputPointers[2] { in0.data(), in1.data() };
    float* outputPointers[2] { out0.data(), out1.data() };
};

std::unique_ptr<AudioObjectChain> makeChain (std::initializer_list<float> factors, int channels = 2)
{
    auto chain = std::make_unique<AudioObjectChain>();

    for (auto factor : factors)
        chain->addChild (new ProbeNode (factor));

    chain->setNumChannels (channels);
    chain->prepare (44100.0f, 64);
    return chain;
}
} // namespace

TEST (AudioObjectChain, RunsChildrenInOrderOnPingPongBuffers)
{
    struct Case
    {
        std::initializer_list<float> factors;
        float expected;
        float inputAfterwards; // the input is the first work buffer
    };

    // Children alternate between the two buffers. With 2 and 3 the output first holds 2, then the
    // input holds 6, and that result must still reach the output. A third child, 5, writes 30 to
    // the output and leaves 6 in the input.
    const Case cases[] {
        { {}, 1.0f, 1.0f },
        { { 2.0f }, 2.0f, 1.0f },
        { { 2.0f, 3.0f }, 6.0f, 6.0f },
        { { 2.0f, 3.0f, 5.0f }, 30.0f, 6.0f },
    };

    for (auto& c : cases)
    {
        auto chain = makeChain (c.factors);
        Buffers buffers (64);
        chain->process (buffers.inputs(), buffers.outputs(), 64);
        EXPECT_EQ (buffers.out0[63], c.expected);
        EXPECT_EQ (buffers.out1[0], c.expected);
        EXPECT_EQ (buffers.in0[0], c.inputAfterwards);
    }
}

TEST (AudioObjectChain, InPlaceProcessingNeedsNoCopy)
{
    auto chain = makeChain ({ 2.0f, 3.0f });
    Buffers buffers (64);
    float* inPlace[] { buffers.in0.data(), buffers.in1.data() };
    chain->process (inPlace, inPlace, 64);
    EXPECT_EQ (buffers.in0[10], 6.0f);
    EXPECT_EQ (buffers.in1[10], 6.0f);
}

TEST (AudioObjectChain, SingleChannelAndSixteenSampleForms)
{
    auto chain = makeChain ({ 2.0f, 3.0f, 5.0f });
    Buffers buffers (64);

    chain->processChannel (buffers.in0.data(), buffers.out0.data(), 10);
    EXPECT_EQ (buffers.out0[9], 30.0f);
    EXPECT_EQ (buffers.out0[10], 0.0f);

    // Longer than the fixed block of 16, so a write past its end would show at index 16.
    Buffers sixteen (32);
    chain->process16 (sixteen.inputs(), sixteen.outputs());
    EXPECT_EQ (sixteen.out1[15], 30.0f);
    EXPECT_EQ (sixteen.out1[16], 0.0f);

    std::vector<float> in (32, 1.0f), out (32, 0.0f);
    chain->processChannel16 (in.data(), out.data());
    EXPECT_EQ (out[15], 30.0f);
    EXPECT_EQ (out[16], 0.0f);
}

TEST (AudioObjectChain, ForwardsNotesAndChannelsAndHasNoParameters)
{
    auto chain = makeChain ({ 1.0f, 1.0f });
    auto* first = static_cast<ProbeNode*> (chain->getChild (0));
    auto* second = static_cast<ProbeNode*> (chain->getChild (1));

    chain->noteOn (3, 1, 60, 0.0f, 1.0f, 0, 7);
    chain->noteOff (4, 1, 60, 0.5f, 7);
    chain->reset();
    // Once the logs are equal, one exact list checks both children.
    EXPECT_EQ (first->log, second->log);
    EXPECT_EQ (first->log, (std::vector<std::string> { "on t3 c1 n60 l0 v7", "off t4 c1 n60 v7", "reset" }));

    chain->setNumChannels (3);
    EXPECT_EQ (second->getNumChannels(), 3);

    chain->setParameter (0, 5.0f);
    EXPECT_EQ (chain->getParameter (0), 0.0f);
    EXPECT_TRUE (chain->respondsToNotes());
}

TEST (AudioObjectChain, SetChildReplacesAndDeletes)
{
    AudioObjectChain chain;
    bool firstDeleted = false, secondDeleted = false;
    // Filling place 2 of an empty chain grows it to three places; place 0 stays null.
    chain.setChild (2, new ProbeNode (1.0f, 1, false, &firstDeleted));
    EXPECT_EQ (chain.getNumChildren(), 3u);
    EXPECT_EQ (chain.getChild (0), nullptr);

    // The replaced node is deleted during this call, so a pointer kept to it dangles afterwards.
    chain.setChild (2, new ProbeNode (4.0f, 1, false, &secondDeleted));
    EXPECT_TRUE (firstDeleted);
    EXPECT_FALSE (secondDeleted);

    chain.setChildParameter (2, 0, 0.75f);
    EXPECT_EQ (chain.getChildParameter (2, 0), 0.75f);
    EXPECT_EQ (chain.getChildParameterNormalised (2, 0), 0.75f);
}

TEST (AudioObjectChain, ProcessingDoesNotAllocate)
{
    auto chain = makeChain ({ 2.0f, 3.0f, 5.0f });
    Buffers buffers (64);
    // Created after the chain and buffers, so that only the processing calls are counted.
    vantor_test::AllocationCounter counter;
    chain->process (buffers.inputs(), buffers.outputs(), 64);
    chain->process16 (buffers.inputs(), buffers.outputs());
    EXPECT_EQ (counter.count(), 0);
}
