/*
 * Checks a timed message that keeps up to four bytes inside the object and longer data in storage
 * of its own. The setters replace content, tag and time but leave the id alone, while copies and
 * reads from the 28-byte form take over the id of their source. Several tests put an allocation
 * counter around the calls, so anything that allocates for the test itself has to be built before
 * the counter starts. Snapshots compare a message as a whole, which shows partial changes after a
 * refused read.
 */
#include "engine/MIDIMessage.h"

#include "MIDITestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using Morvex::MIDIMessage;
using vantor_test::bytesOf;
using vantor_test::fourBytesOf;
using vantor_test::MessageSnapshot;

namespace
{

// Tells the two kinds of storage apart by address: inline bytes lie within the object's own
// footprint, while separately stored bytes lie elsewhere.
bool pointsInside (const MIDIMessage& m)
{
    const auto* begin = reinterpret_cast<const std::uint8_t*> (&m);
    return m.getData() >= begin && m.getData() < begin + sizeof (MIDIMessage);
}

// The expectation inside reports a failed write but does not stop the caller, which then gets the
// zero-filled array.
std::array<std::uint8_t, 28> formOf (const MIDIMessage& m)
{
    std::array<std::uint8_t, 28> form {};
    EXPECT_EQ (m.writeToBytes (form.data(), (std::int64_t) form.size()), 28);
    return form;
}

} // namespace

TEST (MIDIMessage, NewMessagesTakeConsecutiveIdsAndCopiesKeepThem)
{
    MIDIMessage a;
    MIDIMessage b (0x90, 60, 100, 64, 2.0);
    // This holds only if no other message is created between the two, since construction draws on
    // one shared counter.
    EXPECT_EQ (b.getId(), a.getId() + 1);
    EXPECT_GT (a.getId(), 0);
    EXPECT_TRUE (a.isEmpty());
    EXPECT_EQ (bytesOf (b), (std::vector<int> { 0x90, 60, 100, 64 }));
    EXPECT_EQ (b.getTag(), 0);

    MIDIMessage copy (b);
    EXPECT_EQ (MessageSnapshot (copy), MessageSnapshot (b));

    a = b;
    EXPECT_EQ (MessageSnapshot (a), MessageSnapshot (b));

    const MessageSnapshot before (a);
    // Assigning a message to itself must not drop or change the data it is about to copy.
    auto& self = a;
    a = self;
    EXPECT_EQ (MessageSnapshot (a), before);
}

TEST (MIDIMessage, IdsStayUniqueAcrossThreads)
{
    constexpr int perThread = 5000;
    // Each thread appends to its own list, so the lists need no lock; the shared source of ids is
    // the only thing under contention. They are read after the joins.
    std::vector<std::vector<std::int64_t>> ids (4);
    std::vector<std::thread> threads;

    for (auto& list : ids)
        threads.emplace_back ([&list] {
            for (int i = 0; i < perThread; ++i)
                list.push_back (MIDIMessage().getId());
        });

    for (auto& t : threads)
        t.join();

    std::vector<std::int64_t> all;
    for (auto& list : ids)
        all.insert (all.end(), list.begin(), list.end());

    // Sorting brings equal ids together, so a search for equal neighbours finds any duplicate
    // among the 20000.
    std::sort (all.begin(), all.end());
    EXPECT_EQ (std::adjacent_find (all.begin(), all.end()), all.end());
    EXPECT_EQ (all.size(), 4u * perThread);
}

TEST (MIDIMessage, SetDataFillsTheInlineBytesByKind)
{
    struct Case
    {
        std::vector<std::uint8_t> input;
        std::vector<int> expectedInline;
    };

    // A three-byte note-on or note-off gets 64 as its fourth inline byte, on any channel. Other
    // kinds get 0 there, and a fourth byte that was passed in is kept.
    const std::vector<Case> cases {
        { { 0x90, 60, 100 }, { 0x90, 60, 100, 64 } },
        { { 0x9F, 60, 100 }, { 0x9F, 60, 100, 64 } },
        { { 0x80, 60, 10 }, { 0x80, 60, 10, 64 } },
        { { 0xB0, 7, 100 }, { 0xB0, 7, 100, 0 } },
        { { 0xA0, 7, 100 }, { 0xA0, 7, 100, 0 } },
        { { 0x90, 60, 100, 0x41 }, { 0x90, 60, 100, 0x41 } },
        { { 0xC0, 5 }, { 0xC0, 5, 0, 0 } },
        { { 0xF8 }, { 0xF8, 0, 0, 0 } },
        { {}, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        MIDIMessage message (0xE0, 1, 2, 3, 9.0); // every byte set, so stale bytes would show
        const auto id = message.getId();

        // An empty vector may hand over a null pointer; with a count of 0 that is valid input and
        // still returns true.
        EXPECT_TRUE (message.setData (7, c.input.data(), (std::int64_t) c.input.size(), 4.5));
        EXPECT_EQ (message.getId(), id);
        EXPECT_EQ (message.getTag(), 7);
        EXPECT_EQ (message.getTime(), 4.5);
        // The size is the count passed in, not the filled-up form: { 0x90, 60, 100 } reports 3
        // although the fourth inline byte now holds 64.
        EXPECT_EQ (message.getSize(), c.input.size());
        EXPECT_EQ (fourBytesOf (message), c.expectedInline);
        EXPECT_EQ (message.isEmpty(), c.input.empty());
    }
}

TEST (MIDIMessage, LongMessagesOwnTheirBytesUntilReplaced)
{
    // Six bytes exceed the four inline ones, so this message has to use separate storage.
    const std::vector<std::uint8_t> sysex { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
    MIDIMessage message;
    ASSERT_TRUE (message.setData (0, sysex.data(), 6, 0.0));
    EXPECT_EQ (message.getSize(), 6u);
    EXPECT_EQ (bytesOf (message), std::vector<int> (sysex.begin(), sysex.end()));
    EXPECT_FALSE (pointsInside (message));

    MIDIMessage copy (message);
    EXPECT_EQ (bytesOf (copy), bytesOf (message));
    // Both messages own their bytes; a shared address would tie the copy to the lifetime and edits
    // of the other.
    EXPECT_NE (copy.getData(), message.getData());

    // Replacing a message by its own bytes keeps them.
    ASSERT_TRUE (message.setData (1, message.getData(), 6, 1.0));
    // The source pointer was the message's own storage, so the old bytes must stay valid until the
    // new content has been taken from them.
    EXPECT_EQ (bytesOf (message), std::vector<int> (sysex.begin(), sysex.end()));

    const std::uint8_t note[] { 0x90, 60, 100 };
    message.setData (0, note, 3, 0.0);
    EXPECT_TRUE (pointsInside (message));
    // Only three bytes are listed because the size bounds them; the filled-in fourth byte is not
    // part of the data.
    EXPECT_EQ (bytesOf (message), (std::vector<int> { 0x90, 60, 100 }));

    copy.setOneByte (0, 0xFE, 0.0);
    EXPECT_TRUE (pointsInside (copy));
    copy = message;
    EXPECT_TRUE (pointsInside (copy));
}

TEST (MIDIMessage, RefusesImpossibleLengthsWithoutAllocating)
{
    const std::uint8_t bytes[] { 0x90, 60, 100, 64 };

    struct Case
    {
        const std::uint8_t* data;
        std::int64_t count;
    };

    // Counts below zero or above the maximum are refused whatever the pointer, and a null pointer
    // is refused with any positive count here, short or long. The extreme values would expose
    // arithmetic that wraps around.
    const std::vector<Case> cases {
        { bytes, -1 },
        { bytes, std::numeric_limits<std::int64_t>::min() },
        { bytes, std::numeric_limits<std::int64_t>::max() },
        { bytes, MIDIMessage::maxSize + 1 },
        { nullptr, 3 },
        { nullptr, 100 },
    };

    for (const auto& c : cases)
    {
        MIDIMessage message (0x90, 60, 100, 64, 1.0);
        const auto id = message.getId();

        // The count starts after the message and its arguments exist, so it covers just the
        // refused call.
        vantor_test::AllocationCounter counter;
        EXPECT_FALSE (message.setData (3, c.data, c.count, 2.0)) << c.count;
        EXPECT_EQ (counter.count(), 0);

        // A refusal is not a no-op: the old note is gone and the new time is stored, while the id
        // stays.
        EXPECT_TRUE (message.isEmpty());
        EXPECT_EQ (fourBytesOf (message), (std::vector<int> { 0, 0, 0, 0 }));
        EXPECT_EQ (message.getId(), id);
        EXPECT_EQ (message.getTime(), 2.0);
    }
}

TEST (MIDIMessage, FixedSizeSettersAndClearKeepTheId)
{
    const std::vector<std::uint8_t> sysex (10, 0x11);
    MIDIMessage message;
    const auto id = message.getId();

    // Starting from ten separately stored bytes makes the next setter switch back to inline
    // storage.
    message.setData (0, sysex.data(), 10, 0.0);
    message.setFourBytes (2, 0x91, 1, 2, 3, 5.0);
    EXPECT_TRUE (pointsInside (message));
    EXPECT_EQ (bytesOf (message), (std::vector<int> { 0x91, 1, 2, 3 }));
    EXPECT_EQ (message.getTag(), 2);
    EXPECT_EQ (message.getTime(), 5.0);

    message.setTwoBytes (3, 0xC1, 9, 6.0);
    EXPECT_EQ (message.getSize(), 2u);
    // Unused inline bytes are zeroed, so nothing of the previous four-byte message (1, 2, 3)
    // remains behind the two new ones.
    EXPECT_EQ (fourBytesOf (message), (std::vector<int> { 0xC1, 9, 0, 0 }));

    message.setOneByte (4, 0xF8, 7.0);
    EXPECT_EQ (message.getSize(), 1u);
    EXPECT_EQ (fourBytesOf (message), (std::vector<int> { 0xF8, 0, 0, 0 }));
    EXPECT_EQ (message.getTag(), 4);

    message.setData (0, sysex.data(), 10, 0.0);
    message.clear();
    EXPECT_TRUE (message.isEmpty());
    EXPECT_TRUE (pointsInside (message));
    EXPECT_EQ (fourBytesOf (message), (std::vector<int> { 0, 0, 0, 0 }));
    // Unlike the setters, clearing also puts time and tag back to 0; the id is the one thing that
    // survives.
    EXPECT_EQ (message.getTime(), 0.0);
    EXPECT_EQ (message.getTag(), 0);
    EXPECT_EQ (message.getId(), id);
}

TEST (MIDIMessage, MessageLengthByStatus)
{
    // The low four bits do not matter below 0xF0. Note-on counts as 4 because the form carries its
    // extra byte, 0xF0 gives -1 as its length varies, and 0 marks values without a usable length,
    // among them data bytes below 0x80.
    const std::vector<std::pair<int, int>> cases {
        { 0x00, 0 }, { 0x7F, 0 }, { 0x80, 3 }, { 0x8F, 3 }, { 0x90, 4 }, { 0x95, 4 }, { 0xA0, 3 }, { 0xB3, 3 },
        { 0xC0, 2 }, { 0xDA, 2 }, { 0xE0, 3 }, { 0xEF, 3 }, { 0xF0, -1 }, { 0xF1, 0 }, { 0xF2, 3 }, { 0xF3, 2 },
        { 0xF6, 1 }, { 0xF7, 0 }, { 0xF8, 1 }, { 0xFA, 1 }, { 0xFB, 1 }, { 0xFC, 1 }, { 0xFE, 0 }, { 0xFF, 0 },
    };

    for (const auto& [status, length] : cases)
        EXPECT_EQ (MIDIMessage::getMessageLength ((std::uint8_t) status), length) << std::hex << status;
}

TEST (MIDIMessage, ByteFormIsBigEndianWithTheBytesReversed)
{
    MIDIMessage note (0x91, 0x64, 100, 64, 1.5);
    note.setTag (-2);
    const auto form = formOf (note);

    const auto id = (std::uint64_t) note.getId();
    std::vector<int> expected { 'M', 'M', '0', '4' };
    // Shifting by 56 first and 0 last yields the id with its highest byte in front.
    for (int shift = 56; shift >= 0; shift -= 8)
        expected.push_back ((int) ((id >> shift) & 0xFF));
    // The rest of the form: tag -2 as FF FF FF FE, time 1.5 as the double 3F F8 and six zeros,
    // then the four data bytes from last to first. The status 0x91 therefore ends up at offset 27.
    // The parts add up to 4 + 8 + 4 + 8 + 4 = 28.
    for (int b : { 0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0x40, 0x64, 0x64, 0x91 })
        expected.push_back (b);

    EXPECT_EQ (std::vector<int> (form.begin(), form.end()), expected);

    MIDIMessage copy;
    EXPECT_EQ (copy.readFromBytes (form.data(), 28), 28);
    EXPECT_EQ (MessageSnapshot (copy), MessageSnapshot (note));
}

TEST (MIDIMessage, ByteFormReadsBackWhatWasWritten)
{
    // The form carries id, tag, time and the four bytes; the size comes back from the status.
    std::vector<std::pair<MIDIMessage, std::uint64_t>> cases;
    // The second member is the size expected after reading, which can differ from the size of the
    // message written.
    cases.emplace_back (MIDIMessage (0x90, 0x3C, 0x7F, 0x40, 1.5), 4);
    cases.emplace_back (MIDIMessage (0xE5, 0x00, 0x40, 0x00, -3.25), 3);
    cases.emplace_back (MIDIMessage(), 0);
    cases.emplace_back().first.setTwoBytes (99, 0xC3, 5, 1.0e9);
    cases.back().second = 2;
    cases.emplace_back().first.setOneByte (std::numeric_limits<std::int32_t>::min(), 0xF8, 0.1);
    cases.back().second = 1;

    const std::uint8_t controller[] { 0xB2, 7, 100 }, note[] { 0x9A, 60, 1 };
    cases.emplace_back().first.setData (std::numeric_limits<std::int32_t>::max(), controller, 3, 1.0 / 3.0);
    cases.back().second = 3;
    cases.emplace_back().first.setData (0, note, 3, 8.0); // a three-byte note-on carries its fourth byte
    cases.back().second = 4;

    for (const auto& [message, size] : cases)
    {
        std::int64_t length = -1;
        // The result owns its buffer and the length comes back through the argument; -1 beforehand
        // shows that it was set.
        const auto bytes = message.createBytes (length);
        ASSERT_NE (bytes, nullptr);
        ASSERT_EQ (length, 28);

        MIDIMessage read;
        EXPECT_EQ (read.readFromBytes (bytes.get(), length), 28);
        // Reading replaces the id the new message was given at construction.
        EXPECT_EQ (read.getId(), message.getId());
        EXPECT_EQ (read.getTag(), message.getTag());
        EXPECT_EQ (read.getTime(), message.getTime());
        EXPECT_EQ (fourBytesOf (read), fourBytesOf (message));
        EXPECT_EQ (read.getSize(), size);
    }
}

TEST (MIDIMessage, CorruptOrTruncatedFormsAreRefusedAndChangeNothing)
{
    const MIDIMessage source (0x90, 60, 100, 64, 2.0);
    const auto good = formOf (source);

    using vantor_test::withByte;
    // Every case spoils one thing in an otherwise valid form. The array keeps its 28 bytes even
    // where the length claims fewer, and offset 27 is the status byte, where 0xF0 is refused
    // because its data would not fit.
    const std::vector<vantor_test::RefusedForm<28>> cases {
        { "one byte short", good, 27 },
        { "empty", good, 0 },
        { "negative length", good, -28 },
        { "most negative length", good, std::numeric_limits<std::int64_t>::min() },
        { "wrong tag", withByte (good, 3, '3'), 28 },
        { "event tag", withByte (good, 1, 'E'), 28 },
        { "system exclusive", withByte (good, 27, 0xF0), 28 },
    };

    for (const auto& c : cases)
    {
        // This target differs from the source in every field, so a reader that stored anything
        // before finishing its checks would alter the snapshot.
        MIDIMessage target (0xB0, 1, 2, 0, 9.0);
        const MessageSnapshot before (target);

        vantor_test::AllocationCounter counter;
        EXPECT_EQ (target.readFromBytes (c.form.data(), c.length), 0) << c.what;
        EXPECT_EQ (counter.count(), 0);
        EXPECT_EQ (MessageSnapshot (target), before) << c.what;
    }

    MIDIMessage target;
    EXPECT_EQ (target.readFromBytes (nullptr, 28), 0);
}

TEST (MIDIMessage, ReadingConsumesOnlyTheFormFromALongerBuffer)
{
    MIDIMessage source;
    source.setFourBytes (6, 0x90, 60, 33, 70, 4.0);
    std::vector<std::uint8_t> stream (100, 0xEE);
    ASSERT_EQ (source.writeToBytes (stream.data(), (std::int64_t) stream.size()), 28);
    // The first byte after the form still has its filler value: a larger buffer is not padded or
    // cleared.
    EXPECT_EQ (stream[28], 0xEE);

    MIDIMessage read;
    // The return value is the number of bytes consumed, not the length offered, so a caller can
    // step to whatever follows.
    EXPECT_EQ (read.readFromBytes (stream.data(), (std::int64_t) stream.size()), 28);
    EXPECT_EQ (MessageSnapshot (read), MessageSnapshot (source));
}

TEST (MIDIMessage, RandomBytesNeverCrashTheReader)
{
    // A fixed seed makes every run use the same bytes, so a failure can be repeated.
    std::mt19937 random (1234);
    std::vector<std::uint8_t> bytes (40);

    for (int i = 0; i < 5000; ++i)
    {
        for (auto& b : bytes)
            b = (std::uint8_t) random();

        // Random bytes would hardly ever hit the four-byte tag, so every second round gets it and
        // reaches the later checks.
        if (i % 2 == 0)
            std::memcpy (bytes.data(), "MM04", 4);

        // Lengths around the form's size; the buffer always holds at least that many bytes.
        const auto length = (std::int64_t) (random() % bytes.size());
        // The length lies between 0 and 39. Nothing but length, tag and status decides: id, tag
        // number and time may hold any bit pattern.
        const bool acceptable = length >= 28 && std::memcmp (bytes.data(), "MM04", 4) == 0 && bytes[27] != 0xF0;

        MIDIMessage message;
        const auto id = message.getId();
        const auto consumed = message.readFromBytes (bytes.data(), length);

        ASSERT_EQ (consumed, acceptable ? 28 : 0);
        ASSERT_LE (message.getSize(), 4u);
        if (! acceptable)
        {
            // A refused read leaves the message with the id it was constructed with.
            ASSERT_EQ (message.getId(), id);
        }
    }
}

TEST (MIDIMessage, WritingRefusesShortBuffersAndMessagesTheFormCannotCarry)
{
    std::array<std::uint8_t, 28> buffer;
    // The filler makes any partial write by the refused calls visible.
    buffer.fill (0xAA);

    const MIDIMessage note (0x90, 60, 100, 64, 0.0);
    EXPECT_EQ (note.writeToBytes (buffer.data(), 27), 0);
    EXPECT_EQ (note.writeToBytes (buffer.data(), -1), 0);
    EXPECT_EQ (note.writeToBytes (nullptr, 28), 0);
    EXPECT_TRUE (std::all_of (buffer.begin(), buffer.end(), [] (auto b) { return b == 0xAA; }));

    const std::vector<std::uint8_t> longSysex { 0xF0, 1, 2, 3, 4, 0xF7 };
    // Three bytes would fit the inline storage, so this one shows that the status 0xF0 causes the
    // refusal, not the size.
    const std::vector<std::uint8_t> shortSysex { 0xF0, 0x7E, 0xF7 };

    for (const auto* bytes : { &longSysex, &shortSysex })
    {
        MIDIMessage message;
        message.setData (0, bytes->data(), (std::int64_t) bytes->size(), 0.0);
        EXPECT_EQ (message.writeToBytes (buffer.data(), 28), 0);

        std::int64_t length = -1;
        EXPECT_EQ (message.createBytes (length), nullptr);
        // On failure the length is set to 0 rather than left at its old value.
        EXPECT_EQ (length, 0);
    }
}

TEST (MIDIMessage, ShortMessagesNeverAllocate)
{
    // Everything the calls need exists before the counter starts, so the expected zero covers the
    // message operations alone.
    MIDIMessage a (0x90, 60, 100, 64, 0.0), b;
    std::array<std::uint8_t, 28> form {};
    const std::uint8_t three[] { 0xB0, 1, 2 };

    vantor_test::AllocationCounter counter;
    MIDIMessage copy (a);
    b = a;
    b.setData (0, three, 3, 1.0);
    // A count of 1 takes just 0xB0 from the array and must drop the two data bytes of the call
    // before.
    b.setData (0, three, 1, 1.0);
    b.setFourBytes (0, 0x80, 60, 0, 64, 2.0);
    b.setTwoBytes (0, 0xD0, 5, 3.0);
    b.setOneByte (0, 0xF8, 4.0);
    b.clear();
    a.writeToBytes (form.data(), 28);
    b.readFromBytes (form.data(), 28);
    EXPECT_EQ (counter.count(), 0);
    EXPECT_EQ (b.getId(), a.getId());
    EXPECT_EQ (copy.getId(), a.getId());
}

TEST (MIDIMessage, ALongMessageAllocatesOncePerCopy)
{
    const std::vector<std::uint8_t> sysex (64, 0x22);
    // Both messages are constructed outside the counted blocks, so the first count is the storage
    // for the 64 bytes and nothing else.
    MIDIMessage source;
    MIDIMessage target;

    {
        vantor_test::AllocationCounter counter;
        source.setData (0, sysex.data(), 64, 0.0);
        EXPECT_EQ (counter.count(), 1);
    }
    {
        vantor_test::AllocationCounter counter;
        target = source;
        MIDIMessage copy (source);
        // One allocation belongs to the assignment and one to the copy construction, as neither
        // shares storage with the source.
        EXPECT_EQ (counter.count(), 2);
    }
}

TEST (MIDIMessage, AReservedMessageTakesLongMessagesWithoutAllocating)
{
    const std::vector<std::uint8_t> sysex (300, 0x33), longer (1000, 0x44);
    MIDIMessage source;
    source.setData (0, sysex.data(), 300, 2.0);
    MIDIMessage target;
    target.reserve (1000);

    // Counts one action in isolation; the vectors built by the comparisons between the calls would
    // otherwise be included.
    const auto allocations = [] (auto&& action) {
        vantor_test::AllocationCounter counter;
        action();
        return counter.count();
    };

    EXPECT_EQ (allocations ([&] { target = source; }), 0);
    EXPECT_EQ (bytesOf (target), bytesOf (source));
    // A short message moves to the inline bytes but keeps the reserved storage, which the
    // 1000-byte message after it relies on.
    EXPECT_EQ (allocations ([&] { target.setOneByte (0, 0xF8, 0.0); }), 0);
    EXPECT_TRUE (pointsInside (target));
    EXPECT_EQ (allocations ([&] { target.setData (0, longer.data(), 1000, 3.0); }), 0); // the storage stayed
    EXPECT_EQ (bytesOf (target), std::vector<int> (longer.begin(), longer.end()));
    // Source and destination overlap by 998 bytes here, so the copy has to cope with overlapping
    // ranges.
    EXPECT_EQ (allocations ([&] { target.setData (0, target.getData() + 1, 999, 4.0); }), 0); // its own bytes, shifted
    EXPECT_EQ (target.getSize(), 999u);
    EXPECT_EQ (target.getData()[998], 0x44);
}
