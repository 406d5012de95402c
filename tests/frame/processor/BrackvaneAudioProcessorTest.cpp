/*
 * Drives the processor base class through a test subclass whose hook stands in for the plug-in's
 * own audio code. Around the hook, processBlock cleans the samples going in and limits those
 * coming out, and the first two tests check both sides, including when the hook throws. The others
 * cover the stored colour scheme and a program change after a state restore, with audio blocks
 * running on a second thread.
 */
#include "TestFrameProcessor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

using namespace brackvane::plugins;
using frame_test::TestFrameProcessor;

TEST (BrackvaneAudioProcessor, ProtectiveBlockCleansInputAndClampsOutputWithoutAllocating)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    TestFrameProcessor processor;
    processor.prepareToPlay (48000.0, 8);

    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    buffer.setSample (0, 0, nan);
    buffer.setSample (1, 1, -inf);
    juce::MidiBuffer midi;

    // Starts at -1 because the expected value is 0: if the hook never ran, the checks below would
    // fail instead of passing by accident.
    float seenByHook[2] = { -1.0f, -1.0f };
    // What the plug-in writes, and what must come out of the block.
    const float written[] = { inf, -inf, nan, -5.0f, 5.0f, 0.25f, -1.1f, 1.0f };
    // The output is limited to -1.1 to 1.1 and NaN becomes 0. Infinity is handled differently on
    // the two sides: in the output it is limited to 1.1, while in the input it is replaced by 0
    // before the hook sees it.
    const float expected[] = { 1.1f, -1.1f, 0.0f, -1.1f, 1.1f, 0.25f, -1.1f, 1.0f };

    processor.hook = [&] (ProcessContext& context) {
        // The inputs have to be read first, since the loop below overwrites the same buffer in
        // place.
        seenByHook[0] = context.buffer.getSample (0, 0);
        seenByHook[1] = context.buffer.getSample (1, 1);
        EXPECT_EQ (context.numInputChannels, 2);
        EXPECT_EQ (context.numOutputChannels, 2);
        EXPECT_EQ (context.numSamples, 8);

        for (int i = 0; i < 8; ++i)
            context.buffer.setSample (0, i, written[i]);
    };

    // Created only after the preparation, the buffers and the hook, all of which may allocate.
    // Just the block itself is to be counted.
    vantor_test::AllocationCounter allocations;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (allocations.count(), 0);

    EXPECT_EQ (seenByHook[0], 0.0f);
    EXPECT_EQ (seenByHook[1], 0.0f);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (buffer.getSample (0, i), expected[i]) << "sample " << i;
}

TEST (BrackvaneAudioProcessor, OutputIsCleanedWhenTheHookThrows)
{
    TestFrameProcessor processor;
    juce::AudioBuffer<float> buffer (2, 4);
    buffer.clear();
    juce::MidiBuffer midi;

    // The bad sample is written before the throw, so cleaning must also happen while the exception
    // leaves processBlock, and the exception must still reach the caller.
    processor.hook = [] (ProcessContext& context) {
        context.buffer.setSample (1, 2, std::numeric_limits<float>::quiet_NaN());
        throw std::runtime_error ("plug-in fault");
    };

    EXPECT_THROW (processor.processBlock (buffer, midi), std::runtime_error);
    EXPECT_EQ (buffer.getSample (1, 2), 0.0f);
}

TEST (BrackvaneAudioProcessor, ColourSchemeIsStoredInTheSettingsFile)
{
    TestFrameProcessor processor;
    EXPECT_EQ (processor.getColourScheme(), BrackvaneAudioProcessor::dark);

    struct Listener : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    } listener;
    processor.getSettingsFile().addChangeListener (&listener);

    processor.setColourScheme (BrackvaneAudioProcessor::light);
    // Change messages are normally delivered later by the message loop, which does not run here.
    // This delivers the pending one at once.
    processor.getSettingsFile().dispatchPendingMessages();
    processor.getSettingsFile().removeChangeListener (&listener);

    EXPECT_EQ (processor.getColourScheme(), BrackvaneAudioProcessor::light);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (processor.getSettingsFile().getFile().existsAsFile());
}

TEST (BrackvaneAudioProcessor, BlocksOnAnotherThreadOpenTheProgramGate)
{
    TestFrameProcessor processor;
    juce::int64 now = 1'000'000;
    // The clock reads the local variable by reference, so the test moves time by changing it. That
    // is done before the audio thread starts, so the two threads never touch it together.
    processor.setClock ([&now] { return now; });

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    now += 61'000;

    // The audio thread sets the flag while the message thread reads it (a data race without
    // the atomic, which a thread sanitizer build reports).
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        while (! stop)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    });

    while (! processor.hasProcessedSinceRestore())
        std::this_thread::yield();

    // The change is made only after a block has been seen since the restore, and while further
    // blocks are still running.
    processor.setCurrentProgram (2);
    stop = true;
    // Joining comes before the check and before the processor goes out of scope, as the thread
    // uses it until its loop ends.
    audio.join();
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}
