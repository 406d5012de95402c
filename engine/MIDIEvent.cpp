/*
 * Keeps one message in the base class and the message that ends it in noteOff, and reads or writes
 * both as one block by handing each half to MIDIMessage's form code. Reading decodes both halves
 * before applying either, and writing checks both before touching the buffer, so a refusal leaves
 * nothing half done. The two note functions build the note-off from the note-on's channel and
 * note.
 */
#include "engine/MIDIEvent.h"

#include <cstring>

namespace Morvex
{

namespace
{
constexpr std::uint8_t eventTag[4] { 'M', 'E', 'v', 't' };
} // namespace

MIDIEvent::MIDIEvent() = default;

MIDIEvent::MIDIEvent (const MIDIMessage& first) : MIDIMessage (first) {}

MIDIEvent::MIDIEvent (const MIDIEvent& other) : MIDIMessage (other), noteOff (other.noteOff) {}

MIDIEvent& MIDIEvent::operator= (const MIDIEvent& other)
{
    MIDIMessage::operator= (other);
    noteOff = other.noteOff;
    return *this;
}

MIDIEvent::~MIDIEvent() = default;

void MIDIEvent::clear()
{
    MIDIMessage::clear();
    noteOff.clear();
}

std::int64_t MIDIEvent::readFromBytes (const std::uint8_t* bytes, std::int64_t length)
{
    if (bytes == nullptr || length < formSize || std::memcmp (bytes, eventTag, 4) != 0)
        return 0;

    Form first, last;

    // The halves start at offsets 4 and 32 (4 + 28), and the second ends at 60.
    if (! decodeForm (bytes + 4, MIDIMessage::formSize, first)
        || ! decodeForm (bytes + 4 + MIDIMessage::formSize, MIDIMessage::formSize, last))
        return 0;

    applyForm (first);
    noteOff.applyForm (last);
    return formSize;
}

std::int64_t MIDIEvent::writeToBytes (std::uint8_t* buffer, std::int64_t capacity) const
{
    if (buffer == nullptr || capacity < formSize || ! fitsForm() || ! noteOff.fitsForm())
        return 0;

    std::memcpy (buffer, eventTag, 4);
    // The qualified name matters: a plain call would land in this override, which returns 0 for a
    // capacity of 28.
    MIDIMessage::writeToBytes (buffer + 4, MIDIMessage::formSize);
    noteOff.writeToBytes (buffer + 4 + MIDIMessage::formSize, MIDIMessage::formSize);
    return formSize;
}

std::unique_ptr<std::uint8_t[]> MIDIEvent::createBytes (std::int64_t& outLength) const
{
    // createFormBytes calls the virtual writeToBytes, so the override above fills the array.
    return createFormBytes (formSize, outLength);
}

void MIDIEvent::setNote (std::int32_t newTag, int channel, int note, int velocity, int fourthByte,
                         int releaseVelocity, double startTime, double length)
{
    // Only the low four bits count, so channel 17 becomes 1 and the statuses are 0x91 and 0x81.
    const auto channelBits = (std::uint8_t) (channel & 0x0F);
    setFourBytes (newTag, (std::uint8_t) (0x90 | channelBits), (std::uint8_t) note, (std::uint8_t) velocity,
                  (std::uint8_t) fourthByte, startTime);

    const std::uint8_t off[3] { (std::uint8_t) (0x80 | channelBits), (std::uint8_t) note, (std::uint8_t) releaseVelocity };
    noteOff.setData (newTag, off, 3, startTime + length);
}

void MIDIEvent::setNoteOffTime (double offTime)
{
    const auto* bytes = getData();

    if (isEmpty() || (bytes[0] & 0xF0) != 0x90)
        return;

    const std::uint8_t off[3] { (std::uint8_t) (0x80 | (bytes[0] & 0x0F)), bytes[1], 64 };
    noteOff.setData (getTag(), off, 3, offTime);
}

} // namespace Morvex
