#pragma once

#include "engine/MIDIBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Morvex
{

/** Lets the engine read one block of the host's MIDI in place, through the engine's own buffer
    interface, one event at a time.

    Times are sample positions in the block. Events longer than four bytes (system exclusive) are
    skipped: the engine's message would have to allocate for them, and this runs on the audio
    thread. All events read through one adapter carry the id its message drew at construction.
    rewind does not restart the reading.
*/
class JuceMIDIBuffer : public MIDIBuffer
{
public:
    explicit JuceMIDIBuffer (juce::MidiBuffer& hostBuffer);

    std::uint64_t getCapacity() const override { return 0; }
    std::uint64_t getNumEvents() const override { return (std::uint64_t) hostBuffer.getNumEvents(); }

    /** Appends the message's bytes at its time truncated toward zero; answers false, as the
        adapter stores nothing of its own. */
    bool addEvent (const MIDIMessage& message) override;

    void clear() override { hostBuffer.clear(); }

    bool getCurrentEvent (MIDIMessage& out) override;
    bool advance() override;

private:
    /** Moves currentMessage onto the next event of at most four bytes; false at the end. */
    bool readNext();

    juce::MidiBuffer& hostBuffer;
    juce::MidiBufferIterator nextEvent;
    MIDIMessage currentMessage;
};

} // namespace Morvex
