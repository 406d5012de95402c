/*
 * Checks a list of events ordered by time, in which a note-on carries its own note-off, together
 * with the iterators that play it. Messages arrive either directly in the list or in a separate
 * recording that becomes part of it when committed. Quantising, swing and the channel and tag
 * overrides are applied while iterating and leave the stored events as they were. The metronome
 * offers the same kind of iterator but computes its clicks from the beat number. Times and lengths
 * are in beats throughout.
 */
#include "engine/MIDISequence.h"
#include "engine/Metronome.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvex;

namespace
{
MIDIMessage noteOn (double time, int note, int channel = 0)
{
    return MIDIMessage ((std::uint8_t) (0x90 | channel), (std::uint8_t) note, 100, 64, time);
}

MIDIMessage noteOff (double time, int note, int channel = 0)
{
    return MIDIMessage ((std::uint8_t) (0x80 | channel), (std::uint8_t) note, 64, 64, time);
}

MIDIEvent note (double time, int note, double length)
{
    MIDIEvent event;
    event.setNote (0, 0, note, 100, 64, 64, time, length);
    return event;
}

// Takes the times in stored order without sorting, so each comparison checks the order of the list
// as well.
std::vector<double> times (const MIDISequence& sequence)
{
    std::vector<double> result;

    for (auto& event : sequence.getEvents())
        result.push_back (event.getTime());

    return result;
}
} // namespace

TEST (MIDISequence, QuantiseTimeWithGridAndSwing)
{
    MIDISequence sequence;
    struct Case { double swing, x, expected; };
    // The grid of 4 gives steps of 0.25: 1.2 * 4 = 4.8 rounds to 5 and becomes 1.25. Swing delays
    // odd steps by that share of a step, so step 1 moves from 0.25 to 0.25 + 0.5 * 0.25 = 0.375,
    // while step 2 stays at 0.5.
    const Case cases[] {
        { 0.0, 1.1, 1.0 }, { 0.0, 1.2, 1.25 }, { 0.0, 0.0, 0.0 }, { 0.0, 2.74, 2.75 },
        { 0.5, 0.25, 0.375 }, { 0.5, 0.5, 0.5 }, { 0.5, 0.75, 0.875 },
    };

    for (auto& c : cases)
    {
        sequence.setSwing (c.swing);
        EXPECT_DOUBLE_EQ (sequence.quantiseTime (c.x), c.expected) << c.swing << " " << c.x;
    }
}

TEST (MIDISequence, QuantiseEventMovesTheNoteOffAndRoundsLengths)
{
    MIDISequence sequence;
    auto event = note (1.1, 60, 0.3);
    sequence.quantiseEvent (event);
    EXPECT_DOUBLE_EQ (event.getTime(), 1.0);
    // Without a length grid the note-off moves by the same -0.1 as the note-on, from 1.4 to 1.3,
    // and the length is kept.
    EXPECT_NEAR (event.getNoteOff().getTime(), 1.3, 1e-12);

    sequence.setLengthGrid (4.0);
    auto shortNote = note (2.0, 60, 0.05); // less than one step: one step, minus 1/64 of it
    sequence.quantiseEvent (shortNote);
    // One step is 0.25 and the gap 0.0625 / 4 = 0.015625, so the note ends at 2.234375, just
    // before a note on the next step could start.
    EXPECT_DOUBLE_EQ (shortNote.getNoteOff().getTime(), 2.0 + (1.0 - 0.0625) / 4.0);
}

TEST (MIDISequence, RecordingPairsNoteOffsWithTheirNoteOns)
{
    MIDISequence sequence;
    sequence.recordMessage (noteOn (1.0, 60));
    // This arrives second but is earlier, so it has to be sorted in front of the first note.
    sequence.recordMessage (noteOn (0.5, 62));
    sequence.recordMessage (noteOff (1.5, 60, 1)); // another channel: closes nothing
    sequence.recordMessage (noteOff (2.0, 60));

    ASSERT_EQ (sequence.getRecording().size(), 2u);
    EXPECT_EQ (sequence.getRecording().front().getData()[1], 62);
    EXPECT_TRUE (MIDISequence::isOpen (sequence.getRecording().front()));
    EXPECT_EQ (sequence.getRecording().back().getNoteOff().getTime(), 2.0);
    // Recorded events are kept apart and do not count until they are committed.
    EXPECT_EQ (sequence.getNumEvents(), 0);

    // The second argument is the end that open notes are given; note 62 had no note-off and is
    // closed at 4.0.
    sequence.commitRecording (0.0, 4.0, 0.0);
    EXPECT_TRUE (sequence.getRecording().empty());
    ASSERT_EQ (sequence.getNumEvents(), 2);
    EXPECT_EQ (sequence.getEvent (0)->getNoteOff().getTime(), 4.0); // still open: ends at the end
}

TEST (MIDISequence, MergeDropsEarlyEventsAndOverlappingRestarts)
{
    MIDISequence sequence;
    // These events are inserted rather than recorded, and the merge filters them all the same. The
    // start is beat 1: 0.7 is 0.3 before it and is kept, -1.0 is 2 before it and is dropped. Note
    // 60 sounds from 1.0 to 3.0, which rules out the restart at 2.0 but not the one at 3.5.
    sequence.insertEvent (note (0.7, 50, 0.5));  // less than half a beat before 1: to 0
    sequence.insertEvent (note (-1.0, 51, 0.5)); // more than half a beat before: gone
    sequence.insertEvent (note (1.0, 60, 2.0));
    sequence.insertEvent (note (2.0, 60, 0.5));  // inside the sounding 60: gone
    sequence.insertEvent (note (3.5, 60, 0.5));  // after it ended: stays

    sequence.mergeRecording (1.0, 4.0, 0.0);
    EXPECT_EQ (times (sequence), (std::vector<double> { 0.0, 1.0, 3.5 }));
    // The event moved from 0.7 to 0 and its note-off moved along, so the length of 0.5 is
    // unchanged.
    EXPECT_DOUBLE_EQ (sequence.getEvent (0)->getNoteOff().getTime(), 0.5);
}

TEST (MIDISequence, EditsKeepTheListInTimeOrder)
{
    MIDISequence sequence;
    sequence.insertMessage (noteOn (2.0, 60));
    sequence.insertMessage (noteOn (1.0, 61));
    sequence.insertMessage (noteOn (2.0, 62)); // before the event of equal time
    // A note-off adds no event of its own; it closes the open note 60, which is why three times
    // remain.
    sequence.insertMessage (noteOff (3.0, 60));

    EXPECT_EQ (times (sequence), (std::vector<double> { 1.0, 2.0, 2.0 }));
    EXPECT_EQ (sequence.getEvent (1)->getData()[1], 62);
    EXPECT_EQ (sequence.getEvent (2)->getNoteOff().getTime(), 3.0);

    // The copy keeps its id, which is how the update finds the stored event. Its new time of 5.0
    // then requires a move to the end of the list.
    auto moved = *sequence.getEvent (0);
    moved.setTime (5.0);
    sequence.updateEvent (moved);
    EXPECT_EQ (times (sequence), (std::vector<double> { 2.0, 2.0, 5.0 }));
    EXPECT_EQ (sequence.getEvent (2)->getId(), moved.getId());

    sequence.removeEvent (moved.getId());
    EXPECT_EQ (sequence.getNumEvents(), 2);
    // An index past the end gives null instead of failing.
    EXPECT_EQ (sequence.getEvent (5), nullptr);
}

TEST (MIDISequence, EraseAndFillRepeating)
{
    MIDISequence sequence;

    for (double t : { 0.0, 0.5, 1.0, 1.5, 2.5, 3.0 })
        sequence.insertEvent (note (t, 60, 0.25));

    // The start is included and the end is not: 0.5 and 1.0 go, 1.5 stays.
    sequence.eraseRange (0.5, 1.5);
    EXPECT_EQ (times (sequence), (std::vector<double> { 0.0, 1.5, 2.5, 3.0 }));

    sequence.eraseRange (2.5, 2.5); // everything from 2.5 on
    EXPECT_EQ (times (sequence), (std::vector<double> { 0.0, 1.5 }));

    // The bar [0, 2) repeated from 2 until 7: copies at 2, 4 and 6.
    const auto originalId = sequence.getEvent (0)->getId();
    sequence.fillRepeating (0.0, 2.0, 2.0, 7.0);
    // The end of 7 limits where a copy may start, not its events: the copy at 6 brings its second
    // note to 7.5. Its note-off follows to 7.75.
    EXPECT_EQ (times (sequence), (std::vector<double> { 0.0, 1.5, 2.0, 3.5, 4.0, 5.5, 6.0, 7.5 }));
    // Copies need ids of their own, since events are updated and removed by id.
    EXPECT_NE (sequence.getEvent (2)->getId(), originalId);
    EXPECT_DOUBLE_EQ (sequence.getEvent (7)->getNoteOff().getTime(), 7.75);
}

TEST (MIDISequence, FindEventByFlags)
{
    MIDISequence sequence;
    sequence.insertMessage (noteOn (1.0, 60));
    sequence.insertMessage (noteOn (2.0, 60, 3));
    sequence.insertMessage (noteOn (3.0, 64));

    const auto id = sequence.getEvent (1)->getId();
    // The probe has its own id and a time that no event has, so a match can only come from the
    // properties named by the flags.
    MIDIMessage probe = noteOn (9.0, 60, 3);

    EXPECT_EQ (sequence.findEvent (probe, MIDISequence::sameData1)->getTime(), 1.0);
    // Two events have note 60; the direction of the search decides between the one at 1.0 and the
    // one at 2.0.
    EXPECT_EQ (sequence.findEvent (probe, MIDISequence::sameData1 | MIDISequence::searchBackwards)->getTime(), 2.0);
    EXPECT_EQ (sequence.findEvent (probe, MIDISequence::sameChannel)->getTime(), 2.0);
    EXPECT_EQ (sequence.findEvent (probe, MIDISequence::sameTime), nullptr);
    EXPECT_EQ (sequence.findEvent (*sequence.getEvent (1), MIDISequence::idOnly)->getId(), id);
}

TEST (MIDISequence, CopiesTakeNewIdsAndMovesEmptyTheSource)
{
    MIDISequence a, b;
    a.insertEvent (note (1.0, 60, 1.0));
    b.copyFrom (a);
    EXPECT_NE (b.getEvent (0)->getId(), a.getEvent (0)->getId());
    // The note-off inside an event has its own id, which must be renewed along with the outer one.
    EXPECT_NE (b.getEvent (0)->getNoteOff().getId(), a.getEvent (0)->getNoteOff().getId());

    MIDISequence c;
    const auto id = a.getEvent (0)->getId();
    c.moveFrom (a);
    EXPECT_EQ (a.getNumEvents(), 0);
    // After a move the ids can stay, because the source no longer holds the events.
    EXPECT_EQ (c.getEvent (0)->getId(), id);
}

TEST (MIDISequence, IteratorAppliesOverridesAndQuantisesNoteOns)
{
    MIDISequence sequence;
    sequence.insertEvent (note (1.1, 60, 0.5));
    sequence.insertEvent (note (2.0, 62, 0.5));
    // This note is not committed, so the iterator must start with the event at 1.1 and not with
    // this one at 0.0.
    sequence.recordMessage (noteOn (0.0, 1));
    sequence.setChannelOverride (5);
    sequence.setTagOverride (7);

    auto iterator = sequence.createIterator();
    MIDIEvent event;
    ASSERT_TRUE (iterator->getCurrent (event));
    EXPECT_EQ (event.getTime(), 1.0);
    EXPECT_EQ (event.getData()[0], 0x95);
    // The channel override has to reach the attached note-off as well; otherwise the release would
    // go to another channel than the note.
    EXPECT_EQ (event.getNoteOff().getData()[0], 0x85);
    EXPECT_EQ (event.getTag(), 7);

    // The raw form skips both quantising and overrides, which shows that the stored event is
    // unchanged.
    ASSERT_TRUE (iterator->getRaw (event));
    EXPECT_DOUBLE_EQ (event.getTime(), 1.1);
    EXPECT_EQ (event.getData()[0], 0x90);

    // Seeking goes to the first event that is not before the given time, here the one at 2.0.
    iterator->seek (1.5);
    ASSERT_TRUE (iterator->getCurrent (event));
    EXPECT_EQ (event.getData()[1], 62);
    EXPECT_FALSE (sequence.isModified());

    iterator->next();
    EXPECT_FALSE (iterator->getCurrent (event));

    iterator->seek (9.0);
    EXPECT_FALSE (iterator->getCurrent (event));
}

TEST (MIDISequence, SettingsAndTheChangedMark)
{
    MIDISequence sequence;
    EXPECT_EQ (sequence.getQuantiseGrid(), 4.0);
    EXPECT_EQ (sequence.getBeatsPerBar(), 4.0);
    EXPECT_EQ (sequence.getTagOverride(), -1);

    sequence.setMuted (true);
    EXPECT_TRUE (sequence.hasChanged());
    // The mark is reset so that the next check sees only the effect of the repeated call.
    sequence.setChanged (false);
    sequence.setMuted (true); // unchanged value: no mark
    EXPECT_FALSE (sequence.hasChanged());
}

TEST (Metronome, BarAndBeatClicks)
{
    Metronome::MetronomeIterator metronome;
    MIDIEvent click;
    std::vector<std::pair<double, int>> clicks;

    // The metronome has no last event, so the loop needs its own bound. Without a sequence it
    // assumes four beats per bar.
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE (metronome.getCurrent (click));
        clicks.push_back ({ click.getTime(), click.getData()[1] });
        EXPECT_DOUBLE_EQ (click.getNoteOff().getTime(), click.getTime() + 0.125);
        EXPECT_EQ (click.getData()[2], 96);
        metronome.next();
    }

    // The cast applies to the time before the remainder is taken: beats 0, 4 and 8 get 65 and the
    // others 60.
    for (auto& [time, noteNumber] : clicks)
        EXPECT_EQ (noteNumber, (int) time % 4 == 0 ? 65 : 60) << time;

    EXPECT_EQ (clicks[9].first, 9.0);

    // Seeking here goes back to the beat already running, 5.5 to 5.0, while the sequence iterator
    // moves on to the next event.
    metronome.seek (5.5);
    ASSERT_TRUE (metronome.getCurrent (click));
    EXPECT_EQ (click.getTime(), 5.0);
    EXPECT_EQ (click.getData()[1], 60);

    metronome.seek (8.05);
    metronome.getCurrent (click);
    EXPECT_EQ (click.getData()[1], 65);

    MIDISequence threeFour;
    threeFour.setBeatsPerBar (3.0);
    Metronome::MetronomeIterator waltz (&threeFour);
    // Beat 6 tells the two bar lengths apart: 6 % 3 = 0 makes it a bar click, whereas with four
    // beats 6 % 4 = 2 would give 60.
    waltz.seek (6.0);
    waltz.getCurrent (click);
    EXPECT_EQ (click.getData()[1], 65);
}
