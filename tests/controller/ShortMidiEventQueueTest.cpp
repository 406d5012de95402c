#include "controller/ShortMidiEventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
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

// The producer fills the queue while the consumer is taking events: a key pressed into the last
// free slot and released at once owes its note-off, which must not reach the stream before the
// note-on still waiting in the queue.
TEST (ShortMidiEventQueue, AnOwedNoteOffNeverOvertakesItsNoteOn)
{
    ShortMidiEventQueue queue (2);
    std::vector<Heard> heard;
    const auto take = [&] (const juce::uint8* bytes, int) { heard.push_back ({ 0, bytes[0], bytes[1] }); };

    push (queue, 0x90, 60);
    queue.drain ([&] (const juce::uint8* bytes, int size)
    {
        take (bytes, size);

        if (heard.size() == 1)
        {
            push (queue, 0x90, 61); // the last free slot
            push (queue, 0x80, 61); // owed
            push (queue, 0x90, 62); // dropped: it comes after the owed note-off
        }
    });

    EXPECT_EQ (heard, (std::vector<Heard> { { 0, 0x90, 60 } }));

    // Owed note-offs wait for every event queued before them; then the queue takes events again.
    queue.drain (take);
    push (queue, 0x90, 63);
    queue.drain (take);
    EXPECT_EQ (heard, (std::vector<Heard> { { 0, 0x90, 60 }, { 0, 0x90, 61 }, { 0, 0x80, 61 }, { 0, 0x90, 63 } }));
    EXPECT_EQ (queue.getNumDropped(), 1);
    EXPECT_EQ (queue.getNumPending(), 0);
}

// Keys pressed and released through a small queue while another thread merges blocks: the queue
// overflows again and again, yet every key the stream presses is released after it, never before.
TEST (ShortMidiEventQueue, MergedKeysEndReleasedWhileTheQueueOverflows)
{
    ShortMidiEventQueue queue (16);
    std::atomic<bool> pushing { true };
    std::vector<Heard> heard;
    heard.reserve (1 << 20);

    std::thread audio ([&]
    {
        juce::MidiBuffer block;
        block.ensureSize ((size_t) queue.getMaxMergeBytes());

        for (bool last = false; ! last;)
        {
            last = ! pushing.load();
            block.clear();
            queue.mergeInto (block, 64);

            for (const auto e : block)
                if (heard.size() < heard.capacity())
                    heard.push_back ({ e.samplePosition, e.data[0], e.data[1] });
        }
    });

    juce::Random random (5);

    // Bursts of 64 events, four times what the queue holds.
    for (int i = 0; i < 20000; ++i)
    {
        const auto note = (juce::uint8) random.nextInt (8);
        push (queue, 0x90, note);
        push (queue, 0x80, note);

        if (i % 32 == 31)
            std::this_thread::sleep_for (std::chrono::microseconds (20));
    }

    pushing = false;
    audio.join();
    ASSERT_LT (heard.size(), heard.capacity());

    std::array<int, 8> last {};
    int pressed = 0, repeated = 0;

    for (const auto& e : heard)
    {
        repeated += e.status == 0x90 && last[e.data1] == 0x90 ? 1 : 0;
        pressed += e.status == 0x90 ? 1 : 0;
        last[e.data1] = e.status;
    }

    EXPECT_GT (pressed, 0); // how many get through depends on the machine's load
    EXPECT_GT (queue.getNumDropped(), 0);
    EXPECT_EQ (repeated, 0);
    EXPECT_EQ (std::count (last.begin(), last.end(), 0x90), 0);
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
