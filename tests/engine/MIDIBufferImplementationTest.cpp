/*
 * Tests a fixed-capacity event buffer that keeps its messages sorted by time, with equal times in
 * order of insertion. Adding copies a message into its sorted place, and reading goes either by
 * index or through a cursor moved by advance and rewind. The cursor is separate from the contents,
 * so clearing the buffer leaves it where it was. Refused operations must leave the events and the
 * caller's message as they were. The last tests count allocations, which long messages cause and
 * short ones do not.
 */
#include "engine/MIDIBufferImplementation.h"

#include "MIDITestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using Morvex::MIDIBufferImplementation;
using Morvex::MIDIMessage;
using vantor_test::MessageSnapshot;

namespace
{

// Reads by index, so the cursor is not moved and a test can call this between cursor operations.
// Each message is turned into a snapshot before the next read overwrites it.
std::vector<MessageSnapshot> contentsOf (const MIDIBufferImplementation& buffer)
{
    std::vector<MessageSnapshot> result;
    MIDIMessage out;

    for (std::uint64_t i = 0; i < buffer.getNumEvents(); ++i)
    {
        EXPECT_TRUE (buffer.getEvent (i, out));
        result.emplace_back (out);
    }

    return result;
}

// The note number serves as a label that tells events with equal times apart.
MIDIMessage noteAt (double time, std::uint8_t note = 60)
{
    return MIDIMessage (0x90, note, 100, 64, time);
}

} // namespace

TEST (MIDIBufferImplementation, InsertsByTimeKeepingTheOrderOfEqualTimes)
{
    MIDIBufferImplementation buffer (8);
    const std::vector<MIDIMessage> added { noteAt (5), noteAt (3, 61), noteAt (3, 62), noteAt (9) };

    for (const auto& m : added)
        ASSERT_TRUE (buffer.addEvent (m));

    // The two events at time 3 come first, 61 before 62 as they were added, followed by times 5
    // and 9.
    const std::vector<MessageSnapshot> expected { MessageSnapshot (added[1]), MessageSnapshot (added[2]),
                                                  MessageSnapshot (added[0]), MessageSnapshot (added[3]) };
    EXPECT_EQ (contentsOf (buffer), expected);
}

TEST (MIDIBufferImplementation, AnyOrderOfAddsReadsBackStablySorted)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random (99);

    for (int round = 0; round < 20; ++round)
    {
        MIDIBufferImplementation buffer (64);
        std::vector<MIDIMessage> added;

        for (int i = 0; i < 64; ++i)
        {
            // 64 events share only 8 possible times, so ties are frequent, and the distinct note
            // numbers expose a tie in the wrong order.
            added.push_back (noteAt ((double) (random() % 8), (std::uint8_t) i));
            ASSERT_TRUE (buffer.addEvent (added.back()));
        }

        // The standard stable sort serves as the reference: inserting one by one must give the
        // same order as sorting the whole list at once.
        std::stable_sort (added.begin(), added.end(), [] (auto& a, auto& b) { return a.getTime() < b.getTime(); });
        std::vector<MessageSnapshot> expected;
        for (auto& m : added)
            expected.emplace_back (m);

        ASSERT_EQ (contentsOf (buffer), expected);
    }
}

TEST (MIDIBufferImplementation, AFullBufferRefusesAndKeepsItsEvents)
{
    MIDIBufferImplementation buffer (256);
    EXPECT_EQ (buffer.getCapacity(), 256u);

    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE (buffer.addEvent (noteAt (i)));

    // A full buffer refuses whatever the time, and does not push out a later event to make room
    // for an earlier one.
    const auto before = contentsOf (buffer);
    EXPECT_FALSE (buffer.addEvent (noteAt (-1)));  // would go first
    EXPECT_FALSE (buffer.addEvent (noteAt (500))); // would go last
    EXPECT_EQ (buffer.getNumEvents(), 256u);
    EXPECT_EQ (contentsOf (buffer), before);

    // A default-constructed buffer has no capacity, so it refuses events until it is given some.
    MIDIBufferImplementation none;
    EXPECT_EQ (none.getCapacity(), 0u);
    EXPECT_FALSE (none.addEvent (noteAt (0)));
}

TEST (MIDIBufferImplementation, NonFiniteTimesAreRefusedAndTheOrderHolds)
{
    MIDIBufferImplementation buffer (8);
    // NaN compares false with every number, so a stored one would break the sorted order that
    // insertion relies on. The infinities are refused as well.
    const double times[] { 5.0, std::nan (""), 3.0, HUGE_VAL, -HUGE_VAL, 4.0 };
    std::vector<double> accepted;

    for (double time : times)
        if (buffer.addEvent (noteAt (time)))
            accepted.push_back (time);

    EXPECT_EQ (accepted, (std::vector<double> { 5.0, 3.0, 4.0 }));
    std::vector<double> read;
    for (const auto& event : contentsOf (buffer))
        read.push_back (event.time);
    EXPECT_EQ (read, (std::vector<double> { 3.0, 4.0, 5.0 }));
}

TEST (MIDIBufferImplementation, RemovingAnEventMovesTheLaterOnesDown)
{
    MIDIBufferImplementation buffer (8);
    const std::vector<MIDIMessage> added { noteAt (1, 61), noteAt (2, 62), noteAt (3, 63) };
    for (const auto& m : added)
        buffer.addEvent (m);

    // Valid indices are 0 to 2, so 3 is refused. Removing index 1 then leaves notes 61 and 63.
    EXPECT_FALSE (buffer.removeEvent (3));
    EXPECT_TRUE (buffer.removeEvent (1));
    EXPECT_EQ (contentsOf (buffer), (std::vector<MessageSnapshot> { MessageSnapshot (added[0]), MessageSnapshot (added[2]) }));
    EXPECT_TRUE (buffer.addEvent (noteAt (0, 60)));
    EXPECT_EQ (buffer.getNumEvents(), 3u);
}

TEST (MIDIBufferImplementation, EventsAreCopies)
{
    MIDIBufferImplementation buffer (4);
    MIDIMessage message = noteAt (2);
    buffer.addEvent (message);
    const MessageSnapshot stored (message);

    // Rewriting the original after it was added must not reach the stored event.
    message.setFourBytes (1, 0x80, 1, 1, 1, 7.0);
    EXPECT_EQ (contentsOf (buffer), std::vector<MessageSnapshot> { stored });
}

TEST (MIDIBufferImplementation, ReadingAdvancesRewindsAndClears)
{
    MIDIBufferImplementation buffer (4);
    const auto first = noteAt (1), second = noteAt (2);
    // Added in reverse, so reading also shows that the cursor follows time and not insertion.
    buffer.addEvent (second);
    buffer.addEvent (first);

    MIDIMessage current;
    ASSERT_TRUE (buffer.getCurrentEvent (current));
    EXPECT_EQ (MessageSnapshot (current), MessageSnapshot (first));
    EXPECT_TRUE (buffer.advance());
    ASSERT_TRUE (buffer.getCurrentEvent (current));
    EXPECT_EQ (MessageSnapshot (current), MessageSnapshot (second));
    // The return value tells whether an event exists at the new position. The cursor is now at 2,
    // one past the last event.
    EXPECT_FALSE (buffer.advance());

    // Failed reads through the cursor and by index must both leave the output message alone.
    const MessageSnapshot unchanged (current);
    EXPECT_FALSE (buffer.getCurrentEvent (current));
    EXPECT_FALSE (buffer.getEvent (2, current));
    EXPECT_EQ (MessageSnapshot (current), unchanged);

    buffer.rewind();
    ASSERT_TRUE (buffer.getCurrentEvent (current));
    EXPECT_EQ (MessageSnapshot (current), MessageSnapshot (first));

    buffer.advance();
    buffer.clear();
    EXPECT_EQ (buffer.getNumEvents(), 0u);
    // The cursor stays at 1 after the single advance. A caller that refills the buffer must rewind
    // as well, or it would skip the first event.
    EXPECT_EQ (buffer.getReadIndex(), 1u); // clear does not rewind
    buffer.rewind();
    EXPECT_FALSE (buffer.getCurrentEvent (current));
    EXPECT_EQ (buffer.getCapacity(), 4u);
}

TEST (MIDIBufferImplementation, SetCapacityKeepsTheEventsThatFit)
{
    MIDIBufferImplementation buffer (3);
    for (int i = 0; i < 3; ++i)
        buffer.addEvent (noteAt (i));
    const auto before = contentsOf (buffer);

    buffer.setCapacity (5);
    EXPECT_EQ (buffer.getCapacity(), 5u);
    EXPECT_EQ (contentsOf (buffer), before);
    const auto between = noteAt (0.5);
    EXPECT_TRUE (buffer.addEvent (between));
    EXPECT_EQ (buffer.getNumEvents(), 4u);

    // Shrinking drops the latest events: times 0, 0.5, 1 and 2 become 0 and 0.5.
    buffer.setCapacity (2);
    EXPECT_EQ (buffer.getNumEvents(), 2u);
    EXPECT_EQ (contentsOf (buffer), (std::vector<MessageSnapshot> { before[0], MessageSnapshot (between) }));
    EXPECT_FALSE (buffer.addEvent (noteAt (9)));

    buffer.setCapacity (0);
    EXPECT_EQ (buffer.getNumEvents(), 0u);
    EXPECT_FALSE (buffer.addEvent (noteAt (9)));
}

TEST (MIDIBufferImplementation, PreparedBufferNeverAllocatesForShortMessages)
{
    MIDIBufferImplementation buffer (256);
    MIDIMessage current, incoming;
    const std::uint8_t bytes[] { 0x90, 60, 100 };

    // Buffer and messages are created before counting starts, so just adding, reading and clearing
    // are measured.
    vantor_test::AllocationCounter counter;

    for (int block = 0; block < 4; ++block)
    {
        for (int i = 0; i < 128; ++i)
        {
            // Because 37 is odd, the times visit all of 0 to 63 in a scattered order: 0, 37, 10,
            // 47 and so on. That forces insertions in the middle.
            incoming.setData (0, bytes, 3, (double) ((i * 37) % 64)); // out of order
            buffer.addEvent (incoming);
            incoming.setFourBytes (0, 0xB0, 1, 2, 0, (double) i); // in order
            buffer.addEvent (incoming);
        }

        // Needed on each pass, because clear leaves the cursor at the end of the previous block's
        // events.
        buffer.rewind();
        int read = 0;
        while (buffer.getCurrentEvent (current))
        {
            ++read;
            buffer.advance();
        }
        // 128 passes with two events each fill the capacity of 256 exactly, so none was refused.
        EXPECT_EQ (read, 256);
        EXPECT_TRUE (buffer.getEvent (3, current));
        buffer.clear();
    }

    EXPECT_EQ (counter.count(), 0);
}

TEST (MIDIBufferImplementation, ALongMessageAllocatesOnlyWhenCopiedInOrOut)
{
    const std::vector<std::uint8_t> sysex { 0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7 };
    MIDIMessage longMessage;
    longMessage.setData (0, sysex.data(), (std::int64_t) sysex.size(), 10.0);

    MIDIBufferImplementation buffer (8);
    MIDIMessage out;

    struct Step
    {
        const char* what;
        std::function<void()> action;
        std::int64_t allocations;
    };

    // The steps share the buffer and the output message, so they must run in this order. The long
    // message has time 10, and the five short ones at 0 to 4 go before it, moving it to index 5
    // without a new allocation. Reading it there copies its bytes, which costs one.
    const std::vector<Step> steps {
        { "long message copied in", [&] { buffer.addEvent (longMessage); }, 1 },
        { "short messages moving it up", [&] { for (int i = 0; i < 5; ++i) buffer.addEvent (noteAt (i)); }, 0 },
        { "short message read", [&] { buffer.getEvent (0, out); }, 0 },
        { "long message read out", [&] { buffer.getEvent (5, out); }, 1 },
        { "short message replacing it", [&] { buffer.getEvent (1, out); }, 0 },
        { "clear and rewind", [&] { buffer.clear(); buffer.rewind(); }, 0 },
    };

    for (const auto& step : steps)
    {
        // A new counter per step keeps the counts apart, and the actions were already built before
        // it starts.
        vantor_test::AllocationCounter counter;
        step.action();
        EXPECT_EQ (counter.count(), step.allocations) << step.what;
    }

    buffer.addEvent (longMessage);
    buffer.addEvent (noteAt (0));
    // The note at time 0 goes first, so the long message is at index 1. Its bytes and its id must
    // both survive the two copies.
    ASSERT_TRUE (buffer.getEvent (1, out));
    EXPECT_EQ (vantor_test::bytesOf (out), std::vector<int> (sysex.begin(), sysex.end()));
    EXPECT_EQ (out.getId(), longMessage.getId());
}
