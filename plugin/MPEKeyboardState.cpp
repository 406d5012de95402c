/*
 * Turns the notes an MPE instrument reports into short MIDI messages for the audio thread, and
 * replays the audio thread's own events on that instrument. The listener callbacks build messages
 * with the byte helpers and pass them through queue into pending, which mergePendingEvents empties
 * into a block. In the other direction collectBlockEvents fills collected and feedInstrument
 * drains it. While it drains, feedingThread mutes the callbacks on that thread, so replayed events
 * are not queued again. Within a block, collecting has to come before merging.
 */
#include "plugin/MPEKeyboardState.h"

namespace Morvex
{
namespace
{
// Channels 1 to 16 become 0 to 15 and anything outside is clamped, so adding the result to a
// status such as 0x90 cannot spill into the message type.
juce::uint8 channelNibble (const juce::MPENote& note) noexcept
{
    const int c = note.midiChannel;
    if (c <= 0)
        return 0;
    return (juce::uint8) (c <= 16 ? c - 1 : 15);
}

juce::uint8 sevenBitVelocity (const juce::MPEValue& value) noexcept
{
    // A value of 0x4000 would shift to 128, which the mask turns into 0, so it is pinned to 127
    // instead.
    const int v = value.as14BitInt();
    return (juce::uint8) ((v & 0x4000) != 0 ? 127 : (v >> 7) & 0x7F);
}

juce::uint8 high (const juce::MPEValue& value) noexcept { return (juce::uint8) ((value.as14BitInt() >> 7) & 0x7F); }
juce::uint8 low (const juce::MPEValue& value) noexcept { return (juce::uint8) (value.as14BitInt() & 0x7F); }
} // namespace

MPEKeyboardState::MPEKeyboardState()
{
    juce::MPEZoneLayout layout;
    layout.setLowerZone (15, 48, 2);
    instrument.setZoneLayout (layout);
    instrument.addListener (this);
}

MPEKeyboardState::~MPEKeyboardState()
{
    instrument.removeListener (this);
}

void MPEKeyboardState::noteAdded (juce::MPENote note)
{
    if (note.initialNote >= 128 || isFeeding())
        return;

    const auto n = channelNibble (note);
    // The note-on goes first, then the note's starting expression. Controller 106 is 74 + 32, the
    // low half of the 14-bit timbre. Pitch bend sends its low byte first, so a centred 8192 goes
    // out as 0, 64.
    queue ({ { { (juce::uint8) (0x90 + n), (juce::uint8) (note.initialNote & 0x7F), sevenBitVelocity (note.noteOnVelocity) }, 3 },
             { { (juce::uint8) (0xD0 + n), high (note.pressure), 0 }, 2 },
             { { (juce::uint8) (0xB0 + n), 74, high (note.initialTimbre) }, 3 },
             { { (juce::uint8) (0xB0 + n), 106, low (note.initialTimbre) }, 3 },
             { { (juce::uint8) (0xE0 + n), low (note.pitchbend), high (note.pitchbend) }, 3 } });
}

void MPEKeyboardState::notePressureChanged (juce::MPENote note)
{
    if (! isFeeding())
        queue ({ { { (juce::uint8) (0xD0 + channelNibble (note)), high (note.pressure), 0 }, 2 } });
}

void MPEKeyboardState::notePitchbendChanged (juce::MPENote note)
{
    if (! isFeeding())
        queue ({ { { (juce::uint8) (0xE0 + channelNibble (note)), low (note.pitchbend), high (note.pitchbend) }, 3 } });
}

void MPEKeyboardState::noteTimbreChanged (juce::MPENote note)
{
    if (isFeeding())
        return;

    const auto n = channelNibble (note);
    queue ({ { { (juce::uint8) (0xB0 + n), 74, high (note.timbre) }, 3 },
             { { (juce::uint8) (0xB0 + n), 106, low (note.timbre) }, 3 } });
}

void MPEKeyboardState::noteReleased (juce::MPENote note)
{
    if (note.initialNote >= 128 || isFeeding())
        return;

    queue ({ { { (juce::uint8) (0x80 + channelNibble (note)), (juce::uint8) (note.initialNote & 0x7F),
                 sevenBitVelocity (note.noteOffVelocity) }, 3 } });
}

void MPEKeyboardState::queue (std::initializer_list<ShortMessage> messages)
{
    // One stamp serves the whole group, so the messages of one report stay together when the merge
    // spreads events by time.
    const auto now = juce::Time::getMillisecondCounter();

    for (const auto& m : messages)
        pending.push (m.bytes, m.size, now);
}

void MPEKeyboardState::mergePendingEvents (juce::MidiBuffer& block, int numSamples)
{
    pending.mergeInto (block, numSamples);
}

void MPEKeyboardState::collectBlockEvents (const juce::MidiBuffer& block)
{
    for (const auto event : block)
        collected.push (event.data, event.numBytes, 0);
}

void MPEKeyboardState::feedInstrument()
{
    feedingThread = juce::Thread::getCurrentThreadId();
    // The instrument calls its listeners on this thread before processNextMidiEvent returns, so
    // they find isFeeding true.
    collected.drain ([this] (const juce::uint8* bytes, int size)
                     { instrument.processNextMidiEvent (juce::MidiMessage (bytes, size, 0.0)); });
    feedingThread = nullptr;
}

bool MPEKeyboardState::isFeeding() const noexcept
{
    const auto feeder = feedingThread.load();
    return feeder != nullptr && feeder == juce::Thread::getCurrentThreadId();
}

void MPEKeyboardState::clearPendingEvents()
{
    pending.discardQueued (false);
}

void MPEKeyboardState::dropPendingEventsButNoteOffs()
{
    pending.discardQueued (true);
}

int MPEKeyboardState::getNumPendingEvents() const
{
    return pending.getNumPending();
}

int MPEKeyboardState::getNumDroppedEvents() const
{
    return pending.getNumDropped();
}

} // namespace Morvex
