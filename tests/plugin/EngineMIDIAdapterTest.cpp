/*
 * Checks how MIDI passes between a juce::MidiBuffer and two users of it. JuceMIDIBuffer wraps the
 * host's buffer by reference and is read as a cursor: getCurrentEvent gives an event, advance
 * moves on and tells whether another follows. MPEKeyboardState queues what is played on its
 * instrument, and mergePendingEvents later places the queue in a block, spaced by the time each
 * event arrived. Two tests therefore sleep for real time between events. Results are compared as
 * raw bytes and sample positions.
 */
#include "plugin/JuceMIDIBuffer.h"
#include "plugin/MPEKeyboardState.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Morvex;

namespace
{
struct Bytes
{
    int position;
    std::vector<juce::uint8> data;
};

// Copies the bytes out, since the iterator's event only points into the buffer, which the tests
// clear and refill.
std::vector<Bytes> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<Bytes> out;
    for (const auto event : buffer)
        out.push_back ({ event.samplePosition, std::vector<juce::uint8> (event.data, event.data + event.numBytes) });
    return out;
}
} // namespace

TEST (JuceMIDIBuffer, AnEmptyBufferHasNoCurrentEvent)
{
    juce::MidiBuffer host;
    JuceMIDIBuffer adapter (host);
    MIDIMessage m;
    EXPECT_FALSE (adapter.getCurrentEvent (m));
    EXPECT_FALSE (adapter.advance());
    EXPECT_EQ (adapter.getNumEvents(), 0u);
}

TEST (JuceMIDIBuffer, ReadsEventsInPlaceWithOneIdAndSkipsLongOnes)
{
    juce::MidiBuffer host;
    host.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    // Seven bytes, more than a three-byte message holds: the adapter counts this event among its
    // four but passes over it when reading, so three are expected below.
    const juce::uint8 sysex[] = { 0xF0, 0x7D, 1, 2, 3, 4, 0xF7 };
    host.addEvent (sysex, (int) sizeof (sysex), 5);
    host.addEvent (juce::MidiMessage::controllerEvent (2, 7, 99), 10);
    host.addEvent (juce::MidiMessage::noteOff (1, 60), 200);

    JuceMIDIBuffer adapter (host);
    EXPECT_EQ (adapter.getNumEvents(), 4u);

    struct Expected { double time; juce::uint8 status, data1, data2; };
    // The low four bits of a status byte hold the channel counted from zero, so controller 7 on
    // channel 2 is 0xB1.
    const Expected expected[] = { { 3.0, 0x90, 60, 100 }, { 10.0, 0xB1, 7, 99 }, { 200.0, 0x80, 60, 0 } };

    MIDIMessage m;
    std::int64_t firstId = -1;
    // Created after the host buffer is filled, so that only the reading loop is measured.
    vantor_test::AllocationCounter allocations;

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        ASSERT_TRUE (adapter.getCurrentEvent (m)) << i;
        EXPECT_EQ (m.getTime(), expected[i].time);
        EXPECT_EQ (m.getData()[0], expected[i].status);
        EXPECT_EQ (m.getData()[1], expected[i].data1);
        EXPECT_EQ (m.getData()[2], expected[i].data2);

        if (firstId < 0)
            firstId = m.getId();
        EXPECT_EQ (m.getId(), firstId);

        EXPECT_EQ (adapter.advance(), i + 1 < std::size (expected));
    }

    EXPECT_FALSE (adapter.getCurrentEvent (m));
    EXPECT_EQ (allocations.count(), 0);
}

TEST (JuceMIDIBuffer, AddEventWritesToTheHostBufferAtTheTruncatedTime)
{
    juce::MidiBuffer host;
    JuceMIDIBuffer adapter (host);
    MIDIMessage note (0x91, 64, 90, 64, 17.9);

    // The result is false although the event is written, as the next lines show, so it must not be
    // read as a failure.
    EXPECT_FALSE (adapter.addEvent (note));
    const auto events = eventsOf (host);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].position, 17);
    EXPECT_EQ (events[0].data[0], 0x91);

    adapter.clear();
    EXPECT_TRUE (host.isEmpty());
}

TEST (MPEKeyboardState, ANoteQueuesItsFiveMessagesOnItsChannel)
{
    MPEKeyboardState state;
    auto& instrument = state.getInstrument();
    instrument.noteOn (3, 60, juce::MPEValue::from7BitInt (100));

    juce::MidiBuffer block;
    state.mergePendingEvents (block, 512);
    const auto events = eventsOf (block);

    ASSERT_EQ (events.size(), 5u);
    // Channel 3 gives a low digit of 2: note on, channel pressure, two controllers, then pitch
    // bend. The order matters, as the checks below go by index.
    const juce::uint8 statuses[] = { 0x92, 0xD2, 0xB2, 0xB2, 0xE2 };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (events[i].data[0], statuses[i]) << i;
        EXPECT_EQ (events[i].position, 0);
    }

    EXPECT_EQ (events[0].data[1], 60);
    EXPECT_EQ (events[0].data[2], 100);
    EXPECT_EQ (events[2].data[1], 74);
    EXPECT_EQ (events[3].data[1], 106);
    EXPECT_EQ (state.getNumPendingEvents(), 0);

    instrument.noteOff (3, 60, juce::MPEValue::from7BitInt (40));
    block.clear();
    state.mergePendingEvents (block, 512);
    const auto offs = eventsOf (block);
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_EQ (offs[0].data[0], 0x82);
    EXPECT_EQ (offs[0].data[2], 40);
}

TEST (MPEKeyboardState, PendingEventsKeepTheirSpacingSqueezedIntoTheBlock)
{
    MPEKeyboardState state;
    auto& instrument = state.getInstrument();

    // Taken before the first event, with span read after the second, so span is never shorter than
    // the gap between them.
    const auto start = juce::Time::getMillisecondCounter();
    instrument.noteOn (2, 60, juce::MPEValue::from7BitInt (100));
    std::this_thread::sleep_for (std::chrono::milliseconds (10));
    instrument.pressure (2, juce::MPEValue::from7BitInt (50));
    const auto span = (double) (juce::Time::getMillisecondCounter() - start);

    juce::MidiBuffer block;
    state.mergePendingEvents (block, 512);
    const auto events = eventsOf (block);
    ASSERT_EQ (events.size(), 6u);
    EXPECT_EQ (events.front().position, 0);

    // The pressure change came about 10 ms later: near 10 x 512 / 11 = 465.
    const int last = events.back().position;
    // A longer gap pushes the event later, so the lower bound is fixed, at 9 x 512 / 10 = 461
    // rounded, and the upper one uses the measured span: 20 ms would allow 488. The cap of 511 is
    // the block's last sample.
    EXPECT_GE (last, (int) std::lround (9.0 * 512 / 10.0));
    EXPECT_LE (last, juce::jmin (511, (int) std::lround (span * 512 / (span + 1.0))));
}

TEST (MPEKeyboardState, EventsOlderThanHalfASecondAreDropped)
{
    MPEKeyboardState state;
    auto& instrument = state.getInstrument();
    instrument.noteOn (2, 60, juce::MPEValue::from7BitInt (100));
    EXPECT_EQ (state.getNumPendingEvents(), 5);

    std::this_thread::sleep_for (std::chrono::milliseconds (MPEKeyboardState::maximumAgeMs + 50));
    instrument.noteOff (2, 60, juce::MPEValue::from7BitInt (0));

    juce::MidiBuffer block;
    state.mergePendingEvents (block, 64);
    const auto events = eventsOf (block);
    // The five note-on messages have expired; only the fresh note-off on channel 2 is left.
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].data[0], 0x81);
}

// Host MIDI fed into the instrument shows on the keyboard but is never merged back into a block,
// while what the user plays at the same time is kept.
TEST (MPEKeyboardState, FedHostMIDIQueuesNothingAndKeepsUserEvents)
{
    MPEKeyboardState state;
    auto& instrument = state.getInstrument();
    instrument.noteOn (5, 72, juce::MPEValue::from7BitInt (90));

    juce::MidiBuffer host;
    host.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100), 0);
    state.collectBlockEvents (host);
    state.feedInstrument();

    // Note 72 from the user and note 64 from the host both sound, yet the queue still holds just
    // the user's five messages.
    EXPECT_EQ (instrument.getNumPlayingNotes(), 2);
    EXPECT_EQ (state.getNumPendingEvents(), 5);

    juce::MidiBuffer block;
    state.mergePendingEvents (block, 64);
    const auto events = eventsOf (block);
    ASSERT_EQ (events.size(), 5u);
    EXPECT_EQ (events[0].data[0], 0x94);
    EXPECT_EQ (events[0].data[1], 72);

    state.clearPendingEvents();
    instrument.noteOff (5, 72, juce::MPEValue::from7BitInt (0));
    // Drops the message queued by the note-off, so the merge below has nothing to add.
    state.clearPendingEvents();
    block.clear();
    state.mergePendingEvents (block, 64);
    EXPECT_TRUE (block.isEmpty());
}
