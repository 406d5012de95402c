#include "plugin/MPEKeyboardState.h"
#include "controller/OnScreenKeyboardState.h"
#include "ProcessorTestKit.h"
#include "support/AllocationCounter.h"
#include "support/LockRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

using namespace Morvex;

namespace
{
struct Event
{
    int position;
    juce::uint8 status, note;
};

std::vector<Event> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<Event> out;
    for (const auto e : buffer)
        out.push_back ({ e.samplePosition, e.data[0], e.numBytes > 1 ? e.data[1] : (juce::uint8) 0 });
    return out;
}

/** The last note event per channel and key of a stream; true when every key ended off. */
struct KeyLedger
{
    void add (juce::uint8 status, juce::uint8 note)
    {
        const int type = status & 0xF0;
        if (type == 0x90 || type == 0x80)
            last[((status & 15) << 7) | note] = type;
    }

    int hanging() const
    {
        int count = 0;
        for (const auto& [key, type] : last)
            count += type == 0x90 ? 1 : 0;
        return count;
    }

    std::map<int, int> last;
};
} // namespace

// JUCE's own state forgets a note-off after 500 ms and on reset; this queue keeps it.
TEST (OnScreenKeyboardState, NoteOffsSurviveAgeAndReset)
{
    OnScreenKeyboardState state;
    juce::MidiBuffer block;

    state.noteOn (1, 60, 0.8f);
    state.processBlock (block, 64);
    ASSERT_EQ (eventsOf (block).size(), 1u);
    EXPECT_EQ (eventsOf (block)[0].status, 0x90);

    // Released while the host does not process, then the base prunes its own queue.
    state.noteOff (1, 60, 0.0f);
    std::this_thread::sleep_for (std::chrono::milliseconds (600));
    state.noteOn (2, 64, 0.5f);

    block.clear();
    state.processBlock (block, 64);
    auto events = eventsOf (block);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].status, 0x80);
    EXPECT_EQ (events[0].note, 60);
    EXPECT_EQ (events[1].status, 0x91);

    // A host reset lets the held key go, and the engine hears it.
    state.releaseAllKeys();
    EXPECT_FALSE (state.isNoteOn (2, 64));
    block.clear();
    state.processBlock (block, 64);
    events = eventsOf (block);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].status, 0x81);
    EXPECT_EQ (events[0].note, 64);

    // The block's own events change the keys shown (on the message thread) but are not sent
    // again.
    block.clear();
    block.addEvent (juce::MidiMessage::noteOn (3, 70, (juce::uint8) 90), 5);
    state.processBlock (block, 64);
    state.showBlockEvents();
    EXPECT_TRUE (state.isNoteOn (3, 70));
    EXPECT_EQ (eventsOf (block).size(), 1u);
    EXPECT_EQ (state.getNumPendingEvents(), 0);
}

TEST (OnScreenKeyboardState, AFullQueueStillSendsEveryNoteOff)
{
    OnScreenKeyboardState state;

    // Fill the queue with presses, then release every key with no room left.
    for (int i = 0; i < OnScreenKeyboardState::capacity; ++i)
        state.noteOn (1 + (i / 128) % 16, i % 128, 0.5f);

    int held = 0;
    for (int channel = 1; channel <= 16; ++channel)
        for (int note = 0; note < 128; ++note)
            if (state.isNoteOn (channel, note))
            {
                state.noteOff (channel, note, 0.0f);
                ++held;
            }

    juce::MidiBuffer block;
    block.ensureSize (64 * 1024);
    state.processBlock (block, 256);

    KeyLedger ledger;
    int noteOffs = 0;
    for (const auto& e : eventsOf (block))
    {
        ledger.add (e.status, e.note);
        noteOffs += (e.status & 0xF0) == 0x80 ? 1 : 0;
    }

    EXPECT_EQ (noteOffs, held);
    EXPECT_EQ (ledger.hanging(), 0);
    EXPECT_EQ (state.getNumPendingEvents(), 0);
}

// The MPE instrument is fed the host's events only: its own notes, merged afterwards, would
// come back as new notes (new ids, a lost slide) and outlive their note-off.
TEST (MPEKeyboardState, OwnNotesAreNotFedBackAndNoteOffsOutliveTheirAge)
{
    auto p = plugin_test::makeProcessor();
    p->prepareToPlay (48000.0, 64);
    auto& mpe = p->getMPEKeyboardState();
    auto& instrument = mpe.getInstrument();

    instrument.noteOn (3, 60, juce::MPEValue::from7BitInt (100));
    const auto id = instrument.getMostRecentNote (3).noteID;

    juce::MidiBuffer midi;
    plugin_test::render (*p, 64, midi);
    instrument.pitchbend (3, juce::MPEValue::from14BitInt (9000));
    plugin_test::render (*p, 64, midi);

    ASSERT_EQ (instrument.getNumPlayingNotes(), 1);
    EXPECT_EQ (instrument.getNote (0).noteID, id);
    EXPECT_EQ (instrument.getNote (0).pitchbend.as14BitInt(), 9000);

    // A note-off waiting longer than 500 ms is still merged, also after a host reset.
    instrument.noteOff (3, 60, juce::MPEValue::from7BitInt (0));
    std::this_thread::sleep_for (std::chrono::milliseconds (MPEKeyboardState::maximumAgeMs + 100));
    instrument.noteOn (4, 62, juce::MPEValue::from7BitInt (100));
    p->reset();

    juce::MidiBuffer block;
    mpe.mergePendingEvents (block, 64);
    const auto events = eventsOf (block);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].status, 0x82);
    EXPECT_EQ (events[0].note, 60);
}

// Thousands of notes pressed and released on both keyboards from another thread while blocks
// render: the audio thread allocates nothing and every key the engine heard ends released.
TEST (OnScreenKeyboards, NotesPlayedWhileBlocksRenderNeverHang)
{
    auto p = plugin_test::makeProcessor();
    plugin_test::loadSaw (*p);
    p->prepareToPlay (48000.0, 128);

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.ensureSize (1 << 20);
    p->processBlock (buffer, midi);

    auto& keyboard = p->getController()->getKeyboardState();
    auto& mpe = p->getMPEKeyboardState().getInstrument();

    std::atomic<bool> pressing { true };
    std::int64_t allocations = 0;
    int locks = 0;
    int blocks = 0;

    std::thread audio ([&]
    {
        vantor_test::AllocationCounter counter;
        vantor_test::LockRecorder lockRecorder;

        while (pressing.load() || blocks < 8)
        {
            if (! pressing.load())
                ++blocks;

            midi.clear();
            buffer.clear();
            p->processBlock (buffer, midi);
        }

        allocations = counter.count();
        locks = lockRecorder.count();
    });

    juce::Random random (17);

    for (int i = 0; i < 3000; ++i)
    {
        const int note = 36 + random.nextInt (48);
        const int channel = 2 + random.nextInt (15);
        keyboard.noteOn (1, note, 0.7f);
        mpe.noteOn (channel, note, juce::MPEValue::from7BitInt (90));

        if (i % 7 == 0)
        {
            std::this_thread::sleep_for (std::chrono::microseconds (200));
            p->getMPEKeyboardState().feedInstrument(); // the processor's timer
            keyboard.showBlockEvents();
        }

        keyboard.noteOff (1, note, 0.0f);
        mpe.noteOff (channel, note, juce::MPEValue::from7BitInt (0));
    }

    pressing = false;
    audio.join();
    p->getMPEKeyboardState().feedInstrument();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_EQ (mpe.getNumPlayingNotes(), 0);
    EXPECT_EQ (keyboard.getNumPendingEvents(), 0);

    // Every voice ended: the rendered tail falls silent.
    juce::MidiBuffer none;
    for (int b = 0; b < 2000 && p->getEngine()->getNumActiveVoices() > 0; ++b)
        plugin_test::render (*p, 128, none);

    EXPECT_EQ (p->getEngine()->getNumActiveVoices(), 0u);
}

// The same stream seen at the keyboards' seam: the events they add to the blocks leave no key
// of either keyboard down.
TEST (OnScreenKeyboards, TheMergedStreamLeavesNoKeyDown)
{
    OnScreenKeyboardState keyboard;
    MPEKeyboardState mpe;
    auto& instrument = mpe.getInstrument();

    juce::MidiBuffer block;
    block.ensureSize (1 << 20);
    std::vector<Event> heard;
    heard.reserve (1 << 20);
    std::atomic<bool> pressing { true };
    std::int64_t allocations = 0;
    int locks = 0;

    std::thread audio ([&]
    {
        vantor_test::AllocationCounter counter;
        int tail = 0;

        while (pressing.load() || tail++ < 4)
        {
            block.clear();

            {
                vantor_test::LockRecorder lockRecorder;
                keyboard.processBlock (block, 256);
                mpe.collectBlockEvents (block);
                mpe.mergePendingEvents (block, 256);
                locks += lockRecorder.count();
            }

            for (const auto e : block)
                if (heard.size() < heard.capacity())
                    heard.push_back ({ e.samplePosition, e.data[0], e.numBytes > 1 ? e.data[1] : (juce::uint8) 0 });

            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }

        allocations = counter.count();
    });

    juce::Random random (3);

    for (int i = 0; i < 4000; ++i)
    {
        const int note = random.nextInt (128);
        const int channel = 2 + random.nextInt (15);
        keyboard.noteOn (1 + random.nextInt (16), note, 0.5f);
        instrument.noteOn (channel, note, juce::MPEValue::from7BitInt (64));

        if (i % 2 == 0)
            keyboard.allNotesOff (0);

        instrument.noteOff (channel, note, juce::MPEValue::from7BitInt (0));

        if (i % 50 == 0)
            mpe.feedInstrument();
    }

    keyboard.allNotesOff (0);
    pressing = false;
    audio.join();
    mpe.feedInstrument();
    EXPECT_EQ (instrument.getNumPlayingNotes(), 0);

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    ASSERT_LT (heard.size(), heard.capacity());

    KeyLedger ledger;
    for (const auto& e : heard)
        ledger.add (e.status, e.note);

    EXPECT_GT (ledger.last.size(), 100u);
    EXPECT_EQ (ledger.hanging(), 0);
}
