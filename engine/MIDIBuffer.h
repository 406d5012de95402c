#pragma once

#include "engine/MIDIMessage.h"

#include <cstdint>

namespace Morvex
{

/** The index-based source and sink of messages that every MIDI producer and consumer in the
    engine speaks.

    A reader calls getCurrentEvent, which fills its message and answers true while an event is
    pending, uses the event, then calls advance. Events within one buffer come in non-decreasing
    time. The base holds no events: every query answers empty and addEvent refuses.
*/
class MIDIBuffer
{
public:
    MIDIBuffer() = default;
    virtual ~MIDIBuffer() = default;

    virtual std::uint64_t getCapacity() const { return 0; }
    virtual std::uint64_t getNumEvents() const { return 0; }

    /** Copies event index into out (id included) and answers true; false leaves out unchanged. */
    virtual bool getEvent (std::uint64_t index, MIDIMessage& out) const
    {
        (void) index;
        (void) out;
        return false;
    }

    /** Stores a copy of message; false when it was not stored. */
    virtual bool addEvent (const MIDIMessage& message)
    {
        (void) message;
        return false;
    }

    virtual void clear() {}

    /** The event at the read position: getEvent (readIndex, out). */
    virtual bool getCurrentEvent (MIDIMessage& out) { return getEvent (readIndex, out); }

    /** Moves the read position on; answers whether an event is still pending. */
    virtual bool advance()
    {
        ++readIndex;
        return readIndex < getNumEvents();
    }

    virtual void rewind() { readIndex = 0; }

    std::uint64_t getReadIndex() const noexcept { return readIndex; }

protected:
    std::uint64_t readIndex = 0;
};

} // namespace Morvex
