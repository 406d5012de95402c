/*
 * Tests an event that is itself a message and also owns a matching note-off message. Setting a
 * note fills both, while setting a note-off time rebuilds just the second, and only when the first
 * is a note-on. The byte form joins a four-byte tag and the two messages into 60 bytes. Reading it
 * back must either restore both messages or change nothing.
 */
#include "engine/MIDIEvent.h"

#include "MIDITestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

using Morvex::MIDIEvent;
using Morvex::MIDIMessage;
using vantor_test::bytesOf;
using vantor_test::MessageSnapshot;

namespace
{

// Compares both halves, since comparing the events as messages would ignore their note-offs.
void expectSameEvent (const MIDIEvent& a, const MIDIEvent& b)
{
    EXPECT_EQ (MessageSnapshot (a), MessageSnapshot (b));
    EXPECT_EQ (MessageSnapshot (a.getNoteOff()), MessageSnapshot (b.getNoteOff()));
}

MIDIEvent makeNote()
{
    MIDIEvent event;
    // Tag 5, channel 2, note 60, velocity 100, fourth byte 65, release velocity 30, start 1.25 and
    // length 0.5. The values differ so that a swapped argument shows.
    event.setNote (5, 2, 60, 100, 65, 30, 1.25, 0.5);
    return event;
}

} // namespace

TEST (MIDIEvent, TakesTheFirstMessageWithItsIdAndANewNoteOff)
{
    const MIDIMessage first (0x90, 60, 100, 64, 3.0);
    const MIDIEvent event (first);
    EXPECT_EQ (MessageSnapshot (event), MessageSnapshot (first));
    EXPECT_TRUE (event.getNoteOff().isEmpty());
    // The copied message keeps its id, while the note-off gets a new, later one.
    EXPECT_GT (event.getNoteOff().getId(), first.getId());

    const MIDIEvent fresh;
    // A default event takes two consecutive ids, its own first and then that of its note-off.
    EXPECT_EQ (fresh.getNoteOff().getId(), fresh.getId() + 1);

    MIDIEvent copy (event);
    expectSameEvent (copy, event);

    MIDIEvent assigned;
    assigned = makeNote();
    MIDIEvent again;
    again = assigned;
    expectSameEvent (again, assigned);
}

TEST (MIDIEvent, SetNoteBuildsTheNoteOnAndItsNoteOff)
{
    const auto event = makeNote();
    // The status byte joins 0x90 with channel 2, giving 0x92, and the note-off uses 0x82 in the
    // same way.
    EXPECT_EQ (bytesOf (event), (std::vector<int> { 0x92, 60, 100, 65 }));
    EXPECT_EQ (event.getTime(), 1.25);
    EXPECT_EQ (event.getTag(), 5);

    const auto& off = event.getNoteOff();
    EXPECT_EQ (bytesOf (off), (std::vector<int> { 0x82, 60, 30 }));
    // The note-off has 64 in its fourth byte and does not take over the 65 of the note-on.
    EXPECT_EQ (off.getData()[3], 64);
    // The end time is start plus length: 1.25 + 0.5 = 1.75.
    EXPECT_EQ (off.getTime(), 1.75);
    EXPECT_EQ (off.getTag(), 5);
}

TEST (MIDIEvent, NoteOffTimeAppliesOnlyToNoteOns)
{
    auto event = makeNote();
    const auto offId = event.getNoteOff().getId();
    event.setNoteOffTime (4.0);
    // The release velocity 30 is replaced by 64, because only a time is given here. The note-off
    // object is reused, so its id stays.
    EXPECT_EQ (bytesOf (event.getNoteOff()), (std::vector<int> { 0x82, 60, 64 }));
    EXPECT_EQ (event.getNoteOff().getTime(), 4.0);
    EXPECT_EQ (event.getNoteOff().getId(), offId);

    MIDIEvent controller (MIDIMessage (0xB0, 7, 100, 0, 1.0));
    controller.setNoteOffTime (4.0);
    EXPECT_TRUE (controller.getNoteOff().isEmpty());

    MIDIEvent empty;
    empty.setNoteOffTime (4.0);
    EXPECT_TRUE (empty.getNoteOff().isEmpty());
}

TEST (MIDIEvent, ClearEmptiesBothAndKeepsTheIds)
{
    auto event = makeNote();
    // Read before clearing, because the test compares the ids across the call.
    const auto id = event.getId(), offId = event.getNoteOff().getId();

    event.clear();
    EXPECT_TRUE (event.isEmpty());
    EXPECT_TRUE (event.getNoteOff().isEmpty());
    EXPECT_EQ (event.getId(), id);
    EXPECT_EQ (event.getNoteOff().getId(), offId);
}

TEST (MIDIEvent, ByteFormHoldsBothMessageFormsAndReadsBack)
{
    const auto event = makeNote();
    std::int64_t length = 0;
    const auto bytes = event.createBytes (length);
    ASSERT_NE (bytes, nullptr);
    // 4 tag bytes plus two messages of 28 bytes each, so the note-off starts at offset 32.
    ASSERT_EQ (length, 60);
    EXPECT_EQ (std::memcmp (bytes.get(), "MEvt", 4), 0);

    std::array<std::uint8_t, 28> first {}, last {};
    // The qualified call writes the first message alone. Unqualified, it would pick the event's
    // own version, which needs 60 bytes.
    event.MIDIMessage::writeToBytes (first.data(), 28);
    event.getNoteOff().writeToBytes (last.data(), 28);
    EXPECT_EQ (std::memcmp (bytes.get() + 4, first.data(), 28), 0);
    EXPECT_EQ (std::memcmp (bytes.get() + 32, last.data(), 28), 0);

    MIDIEvent read;
    EXPECT_EQ (read.readFromBytes (bytes.get(), 60), 60);
    expectSameEvent (read, event);

    MIDIEvent lone;
    // An event with an empty note-off must survive the round trip too.
    lone.setTwoBytes (1, 0xC0, 3, 2.0);
    std::array<std::uint8_t, 64> buffer {};
    ASSERT_EQ (lone.writeToBytes (buffer.data(), 64), 60);
    // 64 bytes are offered, but the result is the 60 that were used, so a reader can step on to
    // whatever follows.
    EXPECT_EQ (read.readFromBytes (buffer.data(), 64), 60);
    expectSameEvent (read, lone);
}

TEST (MIDIEvent, CorruptOrTruncatedFormsAreRefusedAndChangeNothing)
{
    std::array<std::uint8_t, 60> good {};
    ASSERT_EQ (makeNote().writeToBytes (good.data(), 60), 60);

    using vantor_test::withByte;
    // Offsets 4 to 31 belong to the first message and 32 to 59 to the note-off. In the last two
    // cases the first message is intact, so the note-off has to be checked before anything is
    // stored.
    const std::vector<vantor_test::RefusedForm<60>> cases {
        { "one byte short", good, 59 },
        { "only the first message", good, 32 },
        { "negative length", good, -1 },
        { "most negative length", good, std::numeric_limits<std::int64_t>::min() },
        { "wrong tag", withByte (good, 0, 'X'), 60 },
        { "message tag in place of the event tag", withByte (good, 1, 'M'), 60 },
        { "first message corrupt", withByte (good, 4, 'X'), 60 },
        { "note-off corrupt", withByte (good, 35, 'X'), 60 },
        { "note-off system exclusive", withByte (good, 59, 0xF0), 60 },
    };

    for (const auto& c : cases)
    {
        // The target starts with content unlike the valid form, so even a partly applied read
        // would show.
        MIDIEvent target (MIDIMessage (0xB0, 1, 2, 0, 9.0));
        const MIDIEvent before (target);

        vantor_test::AllocationCounter counter;
        EXPECT_EQ (target.readFromBytes (c.form.data(), c.length), 0) << c.what;
        EXPECT_EQ (counter.count(), 0);
        expectSameEvent (target, before);
    }

    MIDIEvent target;
    EXPECT_EQ (target.readFromBytes (nullptr, 60), 0);
}

TEST (MIDIEvent, WritingRefusesShortBuffersAndLongMessages)
{
    std::array<std::uint8_t, 60> buffer {};
    // 59 bytes is one short of the full form, and nothing is written in part: the result is 0.
    EXPECT_EQ (makeNote().writeToBytes (buffer.data(), 59), 0);
    EXPECT_EQ (makeNote().writeToBytes (nullptr, 60), 0);

    const std::vector<std::uint8_t> sysex { 0xF0, 1, 2, 3, 4, 0xF7 };
    auto event = makeNote();
    // Only the note-off is long here, yet the whole event is refused, since the fixed form has no
    // room for its six bytes.
    event.getNoteOff().setData (0, sysex.data(), 6, 0.0);
    EXPECT_EQ (event.writeToBytes (buffer.data(), 60), 0);

    // Starts at -1, so the check below shows that a failed call sets the length to 0.
    std::int64_t length = -1;
    EXPECT_EQ (event.createBytes (length), nullptr);
    EXPECT_EQ (length, 0);
}
