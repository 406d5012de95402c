#pragma once

#include "engine/MIDIMessage.h"

namespace Morvex
{

/** A message paired with the message that ends it: as a rule a note-on and its note-off, for
    code that schedules whole notes. The note-off is empty when there is none.

    The 60-byte form: "MEvt", then the 28-byte form of the first message, then that of the
    note-off.
*/
class MIDIEvent : public MIDIMessage
{
public:
    /** An empty event; both messages take new ids. */
    MIDIEvent();

    /** The first message copied with its id; an empty note-off with a new id. */
    explicit MIDIEvent (const MIDIMessage& first);

    /** Copies both messages with their ids. */
    MIDIEvent (const MIDIEvent& other);
    MIDIEvent& operator= (const MIDIEvent& other);

    ~MIDIEvent() override;

    /** Empties both messages; their ids stay. */
    void clear() override;

    /** Reads the 60-byte form and returns 60, or returns 0 and changes nothing when length is
        below 60, the tag is not "MEvt" or either message's form is refused. */
    std::int64_t readFromBytes (const std::uint8_t* bytes, std::int64_t length) override;

    /** Writes the 60-byte form and returns 60; 0 when capacity is short or either message cannot
        be written. */
    std::int64_t writeToBytes (std::uint8_t* buffer, std::int64_t capacity) const override;

    /** A new array holding the 60-byte form; null (and 0) when it cannot be written. */
    std::unique_ptr<std::uint8_t[]> createBytes (std::int64_t& outLength) const override;

    /** Makes this the four-byte note-on (0x90 | channel, note, velocity, fourth byte) at time and
        the note-off the three-byte (0x80 | channel, note, release velocity) at time + length. */
    virtual void setNote (std::int32_t tag, int channel, int note, int velocity, int fourthByte,
                          int releaseVelocity, double time, double length);

    /** When the first message is a note-on, the note-off becomes the note-off of the same channel
        and note with velocity 64 at the given time; otherwise nothing changes. */
    void setNoteOffTime (double time);

    MIDIMessage& getNoteOff() noexcept { return noteOff; }
    const MIDIMessage& getNoteOff() const noexcept { return noteOff; }

    static constexpr std::int64_t formSize = 60;

private:
    MIDIMessage noteOff;
};

} // namespace Morvex
