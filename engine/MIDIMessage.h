#pragma once

#include <cstdint>
#include <memory>

namespace Morvex
{

/** The engine's MIDI message: up to four bytes held inside the message, a time, an identity
    number and a tag that travels with it.

    Messages of up to four bytes never allocate, so they may be built, copied and stored on the
    audio thread. Longer ones (system exclusive) are copied into storage the message owns, which
    allocates unless the message's storage is large enough already: a message that receives
    long ones on the audio thread reserves its storage up front (`reserve`).

    Every newly constructed message takes the next number of one process-wide atomic counter as
    its id (the first message gets 1); copies keep their source's id. A note-on counts four
    bytes: the fourth is a fine pitch offset, 64 neutral, in steps of 0.02 semitone.

    The 28-byte form (big-endian): "MM04", id (int64), tag (int32), time (bit pattern of the
    double), then the four inline bytes in reverse order (fourth, data 2, data 1, status).
*/
class MIDIMessage
{
public:
    /** An empty message with a new id. */
    MIDIMessage();

    /** A four-byte message with tag 0 and a new id. */
    MIDIMessage (std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint8_t fourthByte, double time);

    /** A copy with the source's id. */
    MIDIMessage (const MIDIMessage& other);

    /** Copies everything, id included. */
    MIDIMessage& operator= (const MIDIMessage& other);

    virtual ~MIDIMessage();

    /** Frees owned storage (unless reserved) and empties the message: size, time, tag and bytes 0.
        The id stays. */
    virtual void clear();

    /** Makes the owned storage at least bytes long and keeps it for good: from then on, messages
        of up to that many bytes are set or copied into it without allocating. Allocates. */
    void reserve (std::uint64_t bytes);

    /** Reads the 28-byte form and returns 28, or returns 0 and changes nothing when length is
        below 28, the tag is not "MM04", or the status is a system-exclusive start (0xF0), which
        the form cannot carry. The size comes from getMessageLength (0 below 0x80). */
    virtual std::int64_t readFromBytes (const std::uint8_t* bytes, std::int64_t length);

    /** Writes the 28-byte form and returns 28; returns 0 when capacity is below 28 or the message
        is one the form cannot carry (longer than four bytes, or system exclusive). */
    virtual std::int64_t writeToBytes (std::uint8_t* buffer, std::int64_t capacity) const;

    /** A new array holding the 28-byte form, its length in outLength; null (and 0) when the
        message cannot be written. */
    virtual std::unique_ptr<std::uint8_t[]> createBytes (std::int64_t& outLength) const;

    /** Sets the message from raw bytes, keeping its id; tag, time and size come from the
        arguments. Count 0 empties it; three bytes of a note-off or note-on (0x80..0x9F) get 64
        as fourth byte, other short messages zeros in the unused bytes; longer messages are
        copied into owned storage (this allocates). A negative count, one above maxSize or
        missing bytes are refused: the message is left empty at the given tag and time, and
        the answer is false. A long message reuses owned storage that is large enough. */
    bool setData (std::int32_t tag, const std::uint8_t* bytes, std::int64_t count, double time);

    /** Fixed-size setters; they keep the id and release owned storage (unless reserved). */
    void setFourBytes (std::int32_t tag, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                       std::uint8_t fourthByte, double time) noexcept;
    void setTwoBytes (std::int32_t tag, std::uint8_t status, std::uint8_t data1, double time) noexcept;
    void setOneByte (std::int32_t tag, std::uint8_t status, double time) noexcept;

    std::int64_t getId() const noexcept { return id; }
    std::int32_t getTag() const noexcept { return tag; }
    void setTag (std::int32_t newTag) noexcept { tag = newTag; }

    /** In the unit of the buffer holding the message: samples into the block, or beats. */
    double getTime() const noexcept { return time; }
    void setTime (double newTime) noexcept { time = newTime; }

    /** The bytes, status first. At least four bytes are always readable. */
    const std::uint8_t* getData() const noexcept { return data; }
    std::uint8_t* getData() noexcept { return data; }

    /** Number of valid bytes; 0 means empty. */
    std::uint64_t getSize() const noexcept { return size; }
    bool isEmpty() const noexcept { return size == 0; }

    /** Bytes of a message by its status byte: 0 below 0x80, -1 for 0xF0 (variable). A note-on
        counts four. */
    static int getMessageLength (std::uint8_t status) noexcept;

    static constexpr std::int64_t formSize = 28;

    /** Largest message setData accepts, in bytes. */
    static constexpr std::int64_t maxSize = 65536;

private:
    friend class MIDIEvent;
    friend class MIDIBufferImplementation;

    struct Form
    {
        std::int64_t id;
        std::int32_t tag;
        double time;
        std::uint8_t bytes[4];
        std::uint64_t size;
    };

    static bool decodeForm (const std::uint8_t* bytes, std::int64_t length, Form& form) noexcept;
    void applyForm (const Form& form) noexcept;
    bool fitsForm() const noexcept;

    /** A new array of length bytes filled by writeToBytes; null when that writes nothing. */
    std::unique_ptr<std::uint8_t[]> createFormBytes (std::int64_t length, std::int64_t& outLength) const;

    /** A message that draws no id, for holding contents in transit. */
    struct NoId {};
    explicit MIDIMessage (NoId) noexcept : id (0), data (inlineBytes) {}

    /** Takes source's contents, id and owned storage included, without allocating; source gets
        this message's storage in exchange and is left empty (its other fields are stale). */
    void takeContents (MIDIMessage& source) noexcept;

    /** Points data at the inline bytes and frees the storage unless it is reserved. */
    void releaseStorage() noexcept;

    /** Owned storage of at least bytes (its contents are not kept); data points inline after. */
    void makeRoom (std::uint64_t bytes);
    void setInline (std::int32_t newTag, const std::uint8_t (&bytes)[4], std::uint64_t newSize, double newTime) noexcept;

    std::int64_t id;
    std::int32_t tag = 0;
    double time = 0.0;
    std::uint8_t* data;
    std::uint64_t size = 0;
    std::uint8_t inlineBytes[4] = { 0, 0, 0, 0 };
    std::uint8_t* storage = nullptr; // owned bytes of long messages; data points here or inline
    std::uint64_t capacity = 0;      // bytes of storage
    bool keepsStorage = false;       // reserved: kept when a short message replaces a long one
};

} // namespace Morvex
