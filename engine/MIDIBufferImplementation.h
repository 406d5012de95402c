#pragma once

#include "engine/MIDIBuffer.h"

#include <memory>

namespace Morvex
{

/** A time-ordered MIDI queue over slots constructed up front.

    addEvent inserts by time (events of equal time keep the order in which they were added) by
    exchanging slot contents, so once the slots exist, adding, reading, clearing and rewinding
    never allocate for messages of up to four bytes. A longer message allocates once, when it is
    copied into a slot without room for it (and again when read out into a message without
    room). A full buffer refuses events; a buffer with no slots accepts none, and an event whose
    time is not finite is refused, since it has no place in the time order.
*/
class MIDIBufferImplementation : public MIDIBuffer
{
public:
    /** A buffer of capacity slots (empty messages). */
    explicit MIDIBufferImplementation (std::uint64_t capacity = 0);
    ~MIDIBufferImplementation() override;

    MIDIBufferImplementation (const MIDIBufferImplementation&) = delete;
    MIDIBufferImplementation& operator= (const MIDIBufferImplementation&) = delete;

    std::uint64_t getCapacity() const override { return numSlots; }
    std::uint64_t getNumEvents() const override { return used; }
    bool getEvent (std::uint64_t index, MIDIMessage& out) const override;

    /** Inserts a copy (id included) after every event whose time is not later; false when full
        or when the time is NaN or infinite. */
    bool addEvent (const MIDIMessage& message) override;

    /** Removes event index; later events move down one slot. False when there is no such event.
        The read position stays. */
    bool removeEvent (std::uint64_t index) noexcept;

    /** Forgets the events; the slots stay and the read position is not rewound. */
    void clear() override { used = 0; }

    /** Grows or shrinks the slots to count, keeping the events that fit. Allocates: call it
        while setting up, never from the audio thread. */
    void setCapacity (std::uint64_t count);

private:
    std::unique_ptr<MIDIMessage[]> slots;
    std::uint64_t numSlots = 0;
    std::uint64_t used = 0;
};

} // namespace Morvex
