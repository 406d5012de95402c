#include "plugin/MPEKeyboardState.h"

#include "plugin/OnScreenKeyboardState.h"

#include <cmath>
#include <limits>

namespace Morvex
{
namespace
{
juce::uint8 channelNibble (const juce::MPENote& note) noexcept
{
    const int c = note.midiChannel;
    if (c <= 0)
        return 0;
    return (juce::uint8) (c <= 16 ? c - 1 : 15);
}

juce::uint8 sevenBitVelocity (const juce::MPEValue& value) noexcept
{
    const int v = value.as14BitInt();
    return (juce::uint8) ((v & 0x4000) != 0 ? 127 : (v >> 7) & 0x7F);
}

juce::uint8 high (const juce::MPEValue& value) noexcept { return (juce::uint8) ((value.as14BitInt() >> 7) & 0x7F); }
juce::uint8 low (const juce::MPEValue& value) noexcept { return (juce::uint8) (value.as14BitInt() & 0x7F); }

// Enough for a few seconds of busy playing; the queue never holds more than 500 ms.
constexpr int pendingBytesReserved = 16384;
} // namespace

MPEKeyboardState::MPEKeyboardState()
{
    pendingEvents.ensureSize (pendingBytesReserved);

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
    const juce::ScopedLock sl (lock);
    const auto now = (int) juce::Time::getMillisecondCounter();

    for (const auto& m : messages)
        pendingEvents.addEvent (m.bytes, m.size, now);

    if (pendingEvents.getFirstEventTime() < now - maximumAgeMs)
        keepOnlyNoteOffs (now - maximumAgeMs);
}

void MPEKeyboardState::keepOnlyNoteOffs (int before)
{
    // A note-off whose note-on reached a block must still reach one, however late.
    juce::MidiBuffer kept;

    for (const auto event : pendingEvents)
        if (event.samplePosition >= before || (event.numBytes == 3 && (event.data[0] & 0xF0) == 0x80))
            kept.addEvent (event.data, event.numBytes, event.samplePosition);

    pendingEvents.swapWith (kept);
    pendingEvents.ensureSize (pendingBytesReserved);
}

void MPEKeyboardState::mergePendingEvents (juce::MidiBuffer& block, int numSamples)
{
    const juce::ScopedLock sl (lock);

    if (! pendingEvents.isEmpty() && numSamples > 0)
    {
        const double first = pendingEvents.getFirstEventTime();
        const double last = pendingEvents.getLastEventTime();

        for (const auto event : pendingEvents)
            block.addEvent (event.data, event.numBytes, spreadOverBlock (event.samplePosition, first, last, numSamples));
    }

    pendingEvents.clear();
}

void MPEKeyboardState::collectBlockEvents (const juce::MidiBuffer& block)
{
    for (const auto event : block)
    {
        if (event.numBytes <= 0 || event.numBytes > 3)
            continue;

        const auto scope = collectedFifo.write (1);

        if (scope.blockSize1 == 0)
            return;

        auto& slot = collected[(size_t) scope.startIndex1];
        slot = { (juce::uint8) event.numBytes, 0, 0, 0 };
        std::copy (event.data, event.data + event.numBytes, slot.begin() + 1);
    }
}

void MPEKeyboardState::feedInstrument()
{
    feedingThread = juce::Thread::getCurrentThreadId();

    for (;;)
    {
        const auto scope = collectedFifo.read (1);

        if (scope.blockSize1 == 0)
            break;

        const auto& slot = collected[(size_t) scope.startIndex1];
        instrument.processNextMidiEvent (juce::MidiMessage (slot.data() + 1, slot[0], 0.0));
    }

    feedingThread = nullptr;
}

bool MPEKeyboardState::isFeeding() const noexcept
{
    const auto feeder = feedingThread.load();
    return feeder != nullptr && feeder == juce::Thread::getCurrentThreadId();
}

void MPEKeyboardState::clearPendingEvents()
{
    const juce::ScopedLock sl (lock);
    pendingEvents.clear();
}

void MPEKeyboardState::dropPendingEventsButNoteOffs()
{
    const juce::ScopedLock sl (lock);
    keepOnlyNoteOffs (std::numeric_limits<int>::max());
}

int MPEKeyboardState::getNumPendingEvents() const
{
    const juce::ScopedLock sl (lock);
    return pendingEvents.getNumEvents();
}

} // namespace Morvex
