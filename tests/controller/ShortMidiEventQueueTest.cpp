#include "controller/ShortMidiEventQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Morvex::ShortMidiEventQueue;

namespace
{
struct Heard
{
    int position;
    juce::uint8 status, data1;

    bool operator== (const Heard& other) const
    {
        return position == other.position && status == other.status && data1 == other.data1;
    }
};

std::vector<Heard> merged (ShortMidiEventQueue& queue, int numSamples = 64)
{
    juce::MidiBuffer block;
    queue.mergeInto (block, numSamples);
    std::vector<Heard> out;

    for (const auto e : block)
        out.push_back ({ e.samplePosition, e.data[0], e.numBytes > 1 ? e.data[1] : (juce::uint8) 0 });

    return out;
}

void push (ShortMidiEventQueue& queue, juce::uint8 status, juce::uint8 data1, juce::uint32 time = 1000)
{
    const juce::uint8 bytes[] { status, data1, 64 };
    queue.push (bytes, (status & 0xF0) == 0xD0 ? 2 : 3, time);
}
} // namespace

TEST (ShortMidiEventQueue, KeepsOrderAndSpacing)
{
    ShortMidiEventQueue queue (16);
    push (queue, 0x90, 60, 1000);
    push (queue, 0xD0, 70, 1000);
    push (queue, 0x80, 60, 1010);
    push (queue, 0x91, 62, 1020);

    // Spread over 64 samples as (t - first) x 64 / (last - first + 1): 10 x 64 / 21, 20 x 64 / 21.
    EXPECT_EQ (merged (queue), (std::vector<Heard> { { 0, 0x90, 60 }, { 0, 0xD0, 70 }, { 30, 0x80, 60 }, { 61, 0x91, 62 } }));
    EXPECT_EQ (queue.getNumPending(), 0);
    EXPECT_TRUE (merged (queue).empty());

    // Stamps across the millisecond counter's wrap keep their order and spacing.
    push (queue, 0x90, 1, 0xFFFFFFF0u);
    push (queue, 0x90, 2, 0x00000010u);
    EXPECT_EQ (merged (queue), (std::vector<Heard> { { 0, 0x90, 1 }, { 62, 0x90, 2 } }));
}

TEST (ShortMidiEventQueue, AFullQueueDropsTheNewestButOwesNoteOffs)
{
    ShortMidiEventQueue queue (4);

    for (int note = 0; note < 4; ++note)
        push (queue, 0x90, (juce::uint8) note);

    push (queue, 0x90, 10);  // dropped
    push (queue, 0xB0, 74);  // dropped
    push (queue, 0x82, 3);   // owed
    push (queue, 0x80, 0);   // owed
    push (queue, 0x82, 3);   // owed once

    EXPECT_EQ (queue.getNumDropped(), 2);
    EXPECT_EQ (queue.getNumPending(), 6);

    // The queued events in order, then the owed note-offs at the last sample.
    EXPECT_EQ (merged (queue), (std::vector<Heard> { { 0, 0x90, 0 }, { 0, 0x90, 1 }, { 0, 0x90, 2 }, { 0, 0x90, 3 },
                                                     { 63, 0x80, 0 }, { 63, 0x82, 3 } }));
    EXPECT_EQ (queue.getNumPending(), 0);

    // Room again once merged.
    push (queue, 0x90, 20);
    EXPECT_EQ (merged (queue).size(), 1u);
    EXPECT_EQ (queue.getNumDropped(), 2);
}

TEST (ShortMidiEventQueue, DiscardsWhatWasQueuedBeforeTheCall)
{
    ShortMidiEventQueue queue (8);
    push (queue, 0x90, 60);
    push (queue, 0x80, 61);
    queue.discardQueued (true); // note-offs kept
    push (queue, 0x90, 62);
    EXPECT_EQ (merged (queue), (std::vector<Heard> { { 0, 0x80, 61 }, { 0, 0x90, 62 } }));

    push (queue, 0x90, 63);
    push (queue, 0x80, 64);
    queue.discardQueued (false);
    EXPECT_EQ (queue.getNumPending(), 0);
    push (queue, 0x80, 65);
    EXPECT_EQ (merged (queue), (std::vector<Heard> { { 0, 0x80, 65 } }));
}

TEST (ShortMidiEventQueue, DropsEventsOlderThanTheMaximumAgeButNoteOffs)
{
    ShortMidiEventQueue queue (8, 500);
    push (queue, 0x90, 60, 1000);
    push (queue, 0xE0, 0, 1000);
    push (queue, 0x80, 59, 1000);
    push (queue, 0x90, 61, 1499); // within 500 ms of the newest
    push (queue, 0x80, 60, 1501);

    // The old note-off keeps its stamp: 499 x 100 / 502 and 501 x 100 / 502 both round to 99.
    EXPECT_EQ (merged (queue, 100), (std::vector<Heard> { { 0, 0x80, 59 }, { 99, 0x90, 61 }, { 99, 0x80, 60 } }));
}

TEST (ShortMidiEventQueue, DrainHandsOverEverythingAcrossThreads)
{
    // One thread pushes 16000 events through a queue of 64 while another drains: every event
    // arrives once, in order, or is counted as dropped.
    ShortMidiEventQueue queue (64);
    constexpr int total = 16000; // below 2^14: the two data bytes carry the count
    std::vector<int> received;
    received.reserve (total);
    std::atomic<bool> pushing { true };

    std::thread consumer ([&]
    {
        const auto take = [&] (const juce::uint8* bytes, int size)
        {
            ASSERT_EQ (size, 3);
            received.push_back (bytes[1] << 7 | bytes[2]);
        };

        while (pushing.load())
            queue.drain (take);

        queue.drain (take);
    });

    for (int i = 0; i < total; ++i)
    {
        const juce::uint8 bytes[] { 0x90, (juce::uint8) ((i >> 7) & 0x7F), (juce::uint8) (i & 0x7F) };
        queue.push (bytes, 3, 0);
    }

    pushing = false;
    consumer.join();

    EXPECT_EQ ((int) received.size() + queue.getNumDropped(), total);
    EXPECT_TRUE (std::is_sorted (received.begin(), received.end()));
    EXPECT_EQ (std::adjacent_find (received.begin(), received.end()), received.end());
}
