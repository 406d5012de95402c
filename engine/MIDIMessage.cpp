/*
 * Holds a message in four inline bytes or, when it is longer, in a heap array it owns, with data
 * pointing at whichever is current. The short setters, clear and applyForm end in setInline, which
 * first lets the array go unless reserve marked it as kept. setData and assignment use the array
 * for long messages and reuse it when it is large enough. Reading a form is split into decodeForm,
 * which checks and may refuse, and applyForm, which cannot fail, so a caller can check several
 * forms before changing anything.
 */
#include "engine/MIDIMessage.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace Morvex
{

namespace
{

std::atomic<std::int64_t> serialCounter { 0 };

std::int64_t nextId() noexcept
{
    // fetch_add returns the value before the addition, so adding 1 makes the first id 1 and leaves
    // 0 for messages built with NoId. Relaxed order is enough because only uniqueness matters; no
    // other data is published through the counter.
    return serialCounter.fetch_add (1, std::memory_order_relaxed) + 1;
}

constexpr std::uint8_t formTag[4] { 'M', 'M', '0', '4' };

void writeBigEndian (std::uint8_t* out, std::uint64_t value, int numBytes) noexcept
{
    // Fills from the last byte backwards, taking the lowest eight bits each time: 0x0102 in four
    // bytes becomes 00 00 01 02.
    for (int i = numBytes - 1; i >= 0; --i, value >>= 8)
        out[i] = (std::uint8_t) (value & 0xFF);
}

std::uint64_t readBigEndian (const std::uint8_t* in, int numBytes) noexcept
{
    std::uint64_t value = 0;

    for (int i = 0; i < numBytes; ++i)
        value = (value << 8) | in[i];

    return value;
}

bool isNoteMessage (std::uint8_t status) noexcept
{
    // The mask ignores the channel and the bit that tells note-off from note-on: 0x95 gives 0x80
    // and passes, while 0xA0 stays 0xA0 and fails.
    return (status & 0xE0) == 0x80; // 0x80..0x9F
}

} // namespace

MIDIMessage::MIDIMessage() : id (nextId()), data (inlineBytes) {}

MIDIMessage::MIDIMessage (std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint8_t fourthByte,
                          double messageTime)
    : id (nextId()), time (messageTime), data (inlineBytes), size (4), inlineBytes { status, data1, data2, fourthByte }
{
}

// data must point into this object, not at the source's bytes, so it is set here and then by the
// assignment. The reserved state is not copied.
MIDIMessage::MIDIMessage (const MIDIMessage& other) : id (other.id), data (inlineBytes)
{
    *this = other;
}

MIDIMessage& MIDIMessage::operator= (const MIDIMessage& other)
{
    if (this == &other)
        return *this;

    if (other.data != other.inlineBytes)
    {
        // Room is made before any field changes, so if the allocation throws, this message is
        // still as it was.
        makeRoom (other.size);
        std::memcpy (storage, other.data, other.size);
        data = storage;
    }
    else
    {
        releaseStorage();
    }

    id = other.id;
    tag = other.tag;
    time = other.time;
    size = other.size;
    std::memcpy (inlineBytes, other.inlineBytes, sizeof (inlineBytes));
    return *this;
}

MIDIMessage::~MIDIMessage()
{
    delete[] storage;
}

void MIDIMessage::reserve (std::uint64_t bytes)
{
    // Set ahead of the early return, so storage that is already large enough also becomes
    // permanent.
    keepsStorage = true;

    if (storage != nullptr && capacity >= bytes)
        return;

    std::unique_ptr<std::uint8_t[]> fresh (new std::uint8_t[bytes]);
    const bool holdsLong = data != inlineBytes;

    // A long message survives the move: its size is at most the old capacity, which is below the
    // new one. Pointers obtained from getData before this become invalid.
    if (holdsLong)
        std::memcpy (fresh.get(), data, size);

    delete[] storage;
    storage = fresh.release();
    capacity = bytes;

    if (holdsLong)
        data = storage;
}

void MIDIMessage::makeRoom (std::uint64_t bytes)
{
    if (storage != nullptr && capacity >= bytes)
        return;

    std::unique_ptr<std::uint8_t[]> fresh (new std::uint8_t[bytes]);
    delete[] storage;
    storage = fresh.release();
    capacity = bytes;
    // data may have pointed at the array just deleted; the caller points it at the new one once
    // that is filled.
    data = inlineBytes;
}

void MIDIMessage::clear()
{
    setInline (0, { 0, 0, 0, 0 }, 0, 0.0);
}

bool MIDIMessage::setData (std::int32_t newTag, const std::uint8_t* bytes, std::int64_t count, double newTime)
{
    if (count < 0 || count > maxSize || (count > 0 && bytes == nullptr))
    {
        setInline (newTag, { 0, 0, 0, 0 }, 0, newTime);
        return false;
    }

    if (count > 4)
    {
        if (storage != nullptr && capacity >= (std::uint64_t) count)
        {
            std::memmove (storage, bytes, (std::size_t) count); // bytes may be this message's own
        }
        else
        {
            // Copy before releasing: bytes may be this message's own storage.
            std::unique_ptr<std::uint8_t[]> fresh (new std::uint8_t[(std::size_t) count]);
            std::memcpy (fresh.get(), bytes, (std::size_t) count);
            delete[] storage;
            storage = fresh.release();
            capacity = (std::uint64_t) count;
        }

        std::memset (inlineBytes, 0, sizeof (inlineBytes));
        data = storage;
        tag = newTag;
        size = (std::uint64_t) count;
        time = newTime;
        return true;
    }

    // The bytes go through a local copy because they may lie in this message's own storage, which
    // setInline can free before it copies.
    std::uint8_t shortBytes[4] { 0, 0, 0, 0 };
    if (count > 0)
        std::memcpy (shortBytes, bytes, (std::size_t) count);

    // The size stays 3 although a fourth byte is stored: 90 3C 50 is held as 90 3C 50 40 in hex.
    if (count == 3 && isNoteMessage (shortBytes[0]))
        shortBytes[3] = 64;

    setInline (newTag, shortBytes, (std::uint64_t) count, newTime);
    return true;
}

void MIDIMessage::setFourBytes (std::int32_t newTag, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                                std::uint8_t fourthByte, double newTime) noexcept
{
    setInline (newTag, { status, data1, data2, fourthByte }, 4, newTime);
}

void MIDIMessage::setTwoBytes (std::int32_t newTag, std::uint8_t status, std::uint8_t data1, double newTime) noexcept
{
    setInline (newTag, { status, data1, 0, 0 }, 2, newTime);
}

void MIDIMessage::setOneByte (std::int32_t newTag, std::uint8_t status, double newTime) noexcept
{
    setInline (newTag, { status, 0, 0, 0 }, 1, newTime);
}

int MIDIMessage::getMessageLength (std::uint8_t status) noexcept
{
    if (status < 0x80)
        return 0;

    if (status < 0xF0)
    {
        static constexpr int byHighNibble[7] { 3, 4, 3, 3, 2, 2, 3 }; // 0x8 .. 0xE
        // The high nibble less 8 is the index: 0x93 gives 9 - 8 = 1, which is length 4.
        return byHighNibble[(status >> 4) - 8];
    }

    static constexpr int system[16] { -1, 0, 3, 2, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0 }; // 0xF0 .. 0xFF
    return system[status & 0x0F];
}

std::int64_t MIDIMessage::readFromBytes (const std::uint8_t* bytes, std::int64_t length)
{
    Form form;

    if (! decodeForm (bytes, length, form))
        return 0;

    applyForm (form);
    return formSize;
}

std::int64_t MIDIMessage::writeToBytes (std::uint8_t* buffer, std::int64_t capacity) const
{
    if (buffer == nullptr || capacity < formSize || ! fitsForm())
        return 0;

    std::uint64_t timeBits;
    // Copying the bits rather than converting the value lets the double come back exactly as it
    // was.
    std::memcpy (&timeBits, &time, sizeof (timeBits));

    std::memcpy (buffer, formTag, 4);
    writeBigEndian (buffer + 4, (std::uint64_t) id, 8);
    writeBigEndian (buffer + 12, (std::uint32_t) tag, 4);
    writeBigEndian (buffer + 16, timeBits, 8);

    // The reversal puts the status at offset 27, where decodeForm looks for it.
    for (int i = 0; i < 4; ++i)
        buffer[24 + i] = inlineBytes[3 - i];

    return formSize;
}

std::unique_ptr<std::uint8_t[]> MIDIMessage::createBytes (std::int64_t& outLength) const
{
    return createFormBytes (formSize, outLength);
}

std::unique_ptr<std::uint8_t[]> MIDIMessage::createFormBytes (std::int64_t length, std::int64_t& outLength) const
{
    std::unique_ptr<std::uint8_t[]> bytes (new std::uint8_t[(std::size_t) length]);
    // The call is virtual, so length has to be the form size of the actual class; a shorter array
    // would make writeToBytes return 0.
    outLength = writeToBytes (bytes.get(), length);

    if (outLength == 0)
        bytes.reset();

    return bytes;
}

bool MIDIMessage::decodeForm (const std::uint8_t* bytes, std::int64_t length, Form& form) noexcept
{
    if (bytes == nullptr || length < formSize || std::memcmp (bytes, formTag, 4) != 0)
        return false;

    const std::uint8_t status = bytes[27];
    const int statusLength = getMessageLength (status);

    if (statusLength < 0)
        return false; // a system-exclusive start cannot be carried in four bytes

    const auto timeBits = readBigEndian (bytes + 16, 8);
    form.id = (std::int64_t) readBigEndian (bytes + 4, 8);
    form.tag = (std::int32_t) (std::uint32_t) readBigEndian (bytes + 12, 4);
    std::memcpy (&form.time, &timeBits, sizeof (form.time));

    for (int i = 0; i < 4; ++i)
        form.bytes[i] = bytes[27 - i];

    // The form stores no size, so it is derived from the status: a three-byte note-on is read back
    // with four bytes, the fourth being the 64 that setData stored.
    form.size = (std::uint64_t) statusLength;
    return true;
}

void MIDIMessage::applyForm (const Form& form) noexcept
{
    setInline (form.tag, form.bytes, form.size, form.time);
    // setInline leaves the id alone, so the stored one is put in here; no new number is drawn from
    // the counter.
    id = form.id;
}

bool MIDIMessage::fitsForm() const noexcept
{
    // An empty message passes and is written with size 0 implied by its status byte, provided that
    // byte is below 0x80 as clear leaves it.
    return size <= 4 && inlineBytes[0] != 0xF0;
}

// source must be another message: given itself, it would end up with size 0. The reserved flags
// stay where they are and do not travel with the storage.
void MIDIMessage::takeContents (MIDIMessage& source) noexcept
{
    id = source.id;
    tag = source.tag;
    time = source.time;
    size = source.size;
    std::memcpy (inlineBytes, source.inlineBytes, sizeof (inlineBytes));

    // The storages change hands, so none is lost and none is allocated.
    const bool holdsLong = source.data != source.inlineBytes;
    std::swap (storage, source.storage);
    std::swap (capacity, source.capacity);
    // The inline case needs this object's own address, as the source's data pointer would refer to
    // bytes inside the source. The source is pointed inline too, since its old array now belongs
    // here.
    data = holdsLong ? storage : inlineBytes;
    source.data = source.inlineBytes;
    source.size = 0;
}

void MIDIMessage::releaseStorage() noexcept
{
    data = inlineBytes;

    // Reserved storage keeps its capacity, so the next long message that fits can use it without
    // allocating.
    if (! keepsStorage)
    {
        delete[] storage;
        storage = nullptr;
        capacity = 0;
    }
}

void MIDIMessage::setInline (std::int32_t newTag, const std::uint8_t (&bytes)[4], std::uint64_t newSize,
                             double newTime) noexcept
{
    // The old storage may be freed here, before the copy, so bytes must not lie inside it.
    releaseStorage();
    std::memcpy (inlineBytes, bytes, sizeof (inlineBytes));
    tag = newTag;
    size = newSize;
    time = newTime;
}

} // namespace Morvex
