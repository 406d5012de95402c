#include "engine/Arpeggiator.h"

#include "tests/engine/PatternSequences.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

using namespace Morvex;
using vantor_test::sequenceOf;

namespace
{
struct Played
{
    double beats;
    bool on;
    int channel, note, velocity;
};

/** An arpeggiator at 48 kHz and 120 bpm (24000 samples per beat, so step times are exact),
    enabled, omni, with a reader that takes its events as the synthesizer does. */
struct ArpFixture : ::testing::Test
{
    Arpeggiator arp;

    void SetUp() override
    {
        arp.prepare (48000.0f, 256);
        arp.setParameter (27, 1.0f); // omni, as the sound sets it
        arp.setEnabled (true);
    }

    bool press (int note, int velocity = 100, int channel = 0)
    {
        return arp.offerMessage (MIDIMessage ((std::uint8_t) (0x90 | channel), (std::uint8_t) note, (std::uint8_t) velocity, 64, 0.0));
    }

    bool release (int note, int channel = 0)
    {
        return arp.offerMessage (MIDIMessage ((std::uint8_t) (0x80 | channel), (std::uint8_t) note, 64, 0, 0.0));
    }

    bool controller (int number, int value, int channel = 0)
    {
        return arp.offerMessage (MIDIMessage ((std::uint8_t) (0xB0 | channel), (std::uint8_t) number, (std::uint8_t) value, 0, 0.0));
    }

    /** The next count events, their times in beats; the position does not move. */
    std::vector<Played> take (int count)
    {
        std::vector<Played> played;
        MIDIMessage m;

        while (count-- > 0 && arp.getCurrentEvent (m))
        {
            const auto* d = m.getData();
            played.push_back ({ arp.getPosition() + m.getTime() / arp.getSamplesPerBeat(), (d[0] & 0xF0) == 0x90,
                                d[0] & 0x0F, d[1], d[2] });
            arp.advance();
        }

        return played;
    }

    /** The note numbers of the next count note-ons. */
    std::vector<int> noteOns (int count)
    {
        std::vector<int> notes;

        for (int guard = 0; guard < 10 * count && (int) notes.size() < count; ++guard)
        {
            const auto e = take (1);

            if (e.empty())
                break;

            if (e[0].on)
                notes.push_back (e[0].note);
        }

        return notes;
    }

    /** The next note-on. */
    Played nextNoteOn()
    {
        for (int guard = 0; guard < 100; ++guard)
        {
            const auto e = take (1);

            if (e.empty())
                break;

            if (e[0].on)
                return e[0];
        }

        ADD_FAILURE() << "no note-on";
        return {};
    }
};

} // namespace

TEST (Arpeggiator, Defaults)
{
    Arpeggiator arp;
    EXPECT_DOUBLE_EQ (arp.getSamplesPerBeat(), 22050.0);
    EXPECT_EQ (arp.getStepCount(), 16);

    const auto pattern = arp.getPattern();
    ASSERT_EQ (pattern.size(), 17u);
    EXPECT_EQ (pattern.back().type, Arpeggiator::endStepType);
    EXPECT_DOUBLE_EQ (pattern.back().position, 4.0);
    EXPECT_EQ (pattern, Arpeggiator::makeDefaultPattern());
    EXPECT_FALSE (arp.isEnabled());

    // Disabled, it takes nothing.
    EXPECT_FALSE (arp.offerMessage (MIDIMessage (0x90, 60, 100, 64, 0.0)));
}

TEST_F (ArpFixture, DirectionsPlayTheirNoteOrders)
{
    struct Case
    {
        const char* name;
        int direction, range;
        std::vector<int> keys, expected;
        int maximumNotes = 16;
    };

    const std::vector<Case> cases {
        { "up", Arpeggiator::up, 1, { 60, 64, 67 }, { 60, 64, 67, 72, 76, 79, 60, 64, 67 } },
        { "down", Arpeggiator::down, 0, { 60, 64, 67 }, { 60, 67, 64, 60, 67, 64, 60 } },
        { "alt 2", Arpeggiator::alternate2, 1, { 60, 64, 67 }, { 60, 64, 67, 72, 76, 79, 79, 76, 72, 67, 64, 60, 60, 64 } },
        { "alt 1", Arpeggiator::alternate1, 1, { 60, 64, 67 }, { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64, 67 } },
        { "cascade", Arpeggiator::cascade, 0, { 60, 62, 64, 65 }, { 60, 62, 60, 64, 62, 65, 64, 65, 60, 62, 60 } },
        // With a window of the newest two, the run that began below it ends before it turns into it.
        { "up, two notes", Arpeggiator::up, 0, { 60, 62, 64, 65 }, { 60, 62, 64, 65, 64, 65, 64 }, 2 },
    };

    for (const auto& c : cases)
    {
        arp.setEnabled (false);
        arp.setDirection (c.direction);
        arp.setOctaveRange (c.range);
        arp.setMaximumNotes (c.maximumNotes);
        arp.setEnabled (true);
        take (100); // what the last case left

        for (int key : c.keys)
            press (key);

        EXPECT_EQ (noteOns ((int) c.expected.size()), c.expected) << c.name;
    }
}

TEST_F (ArpFixture, SortOrdersPickByPitch)
{
    struct Case { int order; std::vector<int> expected; };

    for (const auto& c : { Case { Arpeggiator::asPlayed, { 67, 60, 64, 67 } }, Case { Arpeggiator::ascending, { 67, 64, 67, 60 } },
                           Case { Arpeggiator::descending, { 67, 64, 60, 67 } } })
    {
        arp.setEnabled (false);
        arp.setSortOrder (c.order);
        arp.setEnabled (true);
        take (100);

        for (int key : { 67, 60, 64 })
            press (key);

        EXPECT_EQ (noteOns (4), c.expected) << c.order; // the first note sounds before the others arrive
    }
}

TEST_F (ArpFixture, ChordStepsSoundTheirNotesAtOneTime)
{
    arp.setDirection (Arpeggiator::chord1Octave);

    for (int key : { 60, 64, 67 })
        press (key);

    std::map<double, std::vector<int>> byTime;

    for (const auto& e : take (60))
        if (e.on)
            byTime[e.beats].push_back (e.note);

    // Once running, every step holds the three notes, and steps are a sixteenth apart.
    for (double step : { 0.25, 0.5, 0.75, 1.0 })
    {
        auto notes = byTime[step];
        std::sort (notes.begin(), notes.end());
        EXPECT_EQ (notes, (std::vector<int> { 60, 64, 67 })) << step;
    }
}

TEST_F (ArpFixture, NoteNumbersWrapIntoTheMIDIRange)
{
    struct Case { int result, expected; };

    for (auto c : { Case { 128, 116 }, Case { 139, 127 }, Case { 140, 116 }, Case { -1, 11 }, Case { -12, 0 }, Case { 100, 100 } })
    {
        arp.setEnabled (false);
        // The root note shifts the played key: key + 60 - root.
        const int key = 64;
        arp.setRootNote (60 + key - c.result);
        arp.setEnabled (true);
        take (100);
        press (key);
        EXPECT_EQ (nextNoteOn().note, c.expected) << c.result;
    }
}

TEST_F (ArpFixture, NoteModesMapIntoTheRange)
{
    struct Case { int mode, low, high, key, expected; };

    const std::vector<Case> cases {
        { Arpeggiator::noteModeOff, 60, 72, 50, 50 },
        { Arpeggiator::noteModeFix, 60, 72, 50, 60 },
        { Arpeggiator::noteModeClip, 60, 72, 50, 60 },
        { Arpeggiator::noteModeClip, 60, 72, 80, 72 },
        { Arpeggiator::noteModeFoldOctave, 60, 72, 50, 62 },
        { Arpeggiator::noteModeFoldOctave, 60, 72, 87, 63 },
        { Arpeggiator::noteModeFoldRange, 60, 71, 75, 63 },
        // A range of no width folds nowhere: it clips.
        { Arpeggiator::noteModeFoldRange, 70, 60, 50, 70 },
        { Arpeggiator::noteModeFoldRange, 70, 60, 90, 60 },
        { Arpeggiator::noteModeFoldRange, 70, 69, 90, 69 },
    };

    for (const auto& c : cases)
    {
        arp.setEnabled (false);
        arp.setParameter (24, (float) c.mode);
        arp.setParameter (25, (float) c.low);
        arp.setParameter (26, (float) c.high);
        arp.setEnabled (true);
        take (100);
        press (c.key);
        EXPECT_EQ (nextNoteOn().note, c.expected) << "mode " << c.mode << " key " << c.key;
    }
}

TEST_F (ArpFixture, VelocitiesTakeTheStepOffsetAndStayInRange)
{
    struct Case { int stepVelocity, keyVelocity, mode, fixed, expected; };

    // The step velocity is the pattern note's; its offset is velocity - 64.
    for (auto c : { Case { 84, 120, 0, 0, 127 }, Case { 1, 10, 0, 0, 1 }, Case { 64, 90, 0, 0, 90 }, Case { 64, 30, 1, 96, 96 },
                    Case { 54, 30, 1, 96, 86 } })
    {
        arp.setEnabled (false);
        arp.setPatternFromSequence (sequenceOf ({ { 0, 120, 60, c.stepVelocity } }), 480.0);
        arp.setVelocityMode (c.mode);
        arp.setFixVelocity (c.fixed);
        arp.setEnabled (true);
        take (100);
        press (60, c.keyVelocity);
        EXPECT_EQ (nextNoteOn().velocity, c.expected) << c.stepVelocity << " on " << c.keyVelocity;
    }
}

TEST_F (ArpFixture, SwingDelaysTheOffbeatSixteenths)
{
    for (auto [swing, expected] : { std::pair { 0.5f, std::vector<double> { 0.0, 0.375, 0.5, 0.875, 1.0 } },
                                    std::pair { 0.0f, std::vector<double> { 0.0, 0.25, 0.5, 0.75, 1.0 } } })
    {
        arp.setEnabled (false);
        arp.setParameter (13, swing);
        arp.setEnabled (true);
        take (100);
        press (60);

        std::vector<double> times;
        for (int i = 0; i < 5; ++i)
            times.push_back (nextNoteOn().beats);

        EXPECT_EQ (times, expected) << swing;
    }
}

TEST_F (ArpFixture, LatchKeepsTheArpeggioAndTheNextKeyReplacesIt)
{
    arp.setLatch (true);

    for (int key : { 60, 64, 67 })
        press (key);

    for (int key : { 60, 64, 67 })
        EXPECT_TRUE (release (key));

    EXPECT_EQ (arp.getNumNotes(), 3);
    EXPECT_EQ (noteOns (4), (std::vector<int> { 60, 64, 67, 60 }));

    arp.advancePosition (30000); // 1.25 beats rendered
    press (62);
    EXPECT_EQ (arp.getNumNotes(), 1);
    EXPECT_DOUBLE_EQ (arp.getPosition(), 1.25); // the time runs on
    EXPECT_EQ (noteOns (2), (std::vector<int> { 62, 62 }));

    // Latch off with no key held: the notes go, the pending note-offs still go out.
    release (62);
    arp.setLatch (false);
    EXPECT_EQ (arp.getNumNotes(), 0);

    const auto rest = take (20);
    ASSERT_FALSE (rest.empty());
    for (const auto& e : rest)
        EXPECT_FALSE (e.on);
    EXPECT_EQ (arp.getNumPendingNoteOffs(), 0);
}

TEST_F (ArpFixture, TakesOnlyItsChannelNotesAndPedals)
{
    arp.setParameter (27, 0.0f); // omni off, channel 0
    EXPECT_TRUE (press (60));
    EXPECT_FALSE (release (60, 3));  // another channel
    EXPECT_FALSE (release (61));     // a note it does not hold
    EXPECT_FALSE (controller (1, 100));
    EXPECT_FALSE (controller (64, 127, 3));

    EXPECT_TRUE (controller (66, 127));
    EXPECT_FALSE (arp.getSustain());
    EXPECT_TRUE (controller (64, 64));
    EXPECT_TRUE (arp.getSustain());

    EXPECT_TRUE (release (60)); // held by the pedal
    EXPECT_EQ (arp.getNumNotes(), 1);
    EXPECT_TRUE (controller (64, 0));
    EXPECT_EQ (arp.getNumNotes(), 0);

    // Pitch bend and system messages pass.
    EXPECT_FALSE (arp.offerMessage (MIDIMessage (0xE0, 0, 64, 0, 0.0)));
    MIDIMessage clockTick;
    const std::uint8_t tick = 0xF8;
    clockTick.setData (0, &tick, 1, 0.0);
    EXPECT_FALSE (arp.offerMessage (clockTick));
    EXPECT_DOUBLE_EQ (arp.getPosition(), 0.0);

    arp.setParameter (6, 1.0f); // clock follow: a tick moves a 24th of a beat
    arp.offerMessage (clockTick);
    EXPECT_DOUBLE_EQ (arp.getPosition(), 1.0 / 24.0);
}

TEST_F (ArpFixture, TheSeventeenthKeyDropsTheOldest)
{
    for (int key = 40; key < 57; ++key)
        press (key);

    EXPECT_EQ (arp.getNumNotes(), 16);
    take (2); // the first note, 40, sounded before the others came

    const auto notes = noteOns (32);
    EXPECT_EQ (std::count (notes.begin(), notes.end(), 40), 0);
    EXPECT_EQ (std::count (notes.begin(), notes.end(), 56), 2);
}

TEST_F (ArpFixture, FreezeHoldsTheArpeggioAndTransposesItByNewKeys)
{
    for (int key : { 60, 64, 67 })
        press (key);

    arp.setFreeze (true);
    for (int key : { 60, 64, 67 })
        release (key);
    EXPECT_EQ (arp.getNumNotes(), 3);

    EXPECT_TRUE (press (62)); // taken, not played itself
    EXPECT_EQ (arp.getNumNotes(), 3);
    // The first C was due before the key came; the steps after it move up two semitones.
    EXPECT_EQ (noteOns (4), (std::vector<int> { 60, 66, 69, 62 }));

    EXPECT_TRUE (release (62));
    EXPECT_EQ (noteOns (3), (std::vector<int> { 66, 69, 62 }));

    arp.setFreeze (false);
    EXPECT_EQ (arp.getNumNotes(), 0);
}

TEST_F (ArpFixture, ReleasingSeveralEntriesAtOnceKeepsPlayingHeldNotes)
{
    arp.setDirection (Arpeggiator::down);
    for (int key : { 60, 64, 67 })
        press (key);
    press (67, 100, 1); // the same key again, on another channel

    EXPECT_EQ (noteOns (2), (std::vector<int> { 60, 67 })); // the next step down would be the first 67
    EXPECT_TRUE (release (67));                             // removes both entries
    EXPECT_EQ (arp.getNumNotes(), 2);

    for (int note : noteOns (6))
        EXPECT_TRUE (note == 60 || note == 64) << note;
}

TEST_F (ArpFixture, EventTimesAreSamplesFromThePosition)
{
    Arpeggiator other; // at 44100 Hz: 22050 samples per beat
    other.setParameter (27, 1.0f);
    other.setEnabled (true);
    other.offerMessage (MIDIMessage (0x90, 60, 100, 64, 0.0));
    MIDIMessage m;

    // Notes at every sixteenth, each note-off before the next note-on: the 11th event is the
    // note-on at 1.25 beats.
    for (int i = 0; i < 10; ++i)
        other.advance();

    other.setPosition (1.0);
    ASSERT_TRUE (other.getCurrentEvent (m));
    EXPECT_EQ (m.getData()[0], 0x90);
    EXPECT_EQ (m.getTime(), 5512.0);

    // A late event has a negative offset.
    other.setPosition (1.5);
    ASSERT_TRUE (other.getCurrentEvent (m));
    EXPECT_EQ (m.getTime(), -5512.0);
}

TEST_F (ArpFixture, ARandomLengthNeverHangsANote)
{
    arp.setParameter (11, 1.0f); // random length: up to a whole pattern unit either way
    arp.setGate (0.25);
    press (60);

    // Every note-off follows a note-on of the same note.
    int sounding = 0;
    for (const auto& e : take (400))
    {
        sounding += e.on ? 1 : -1;
        ASSERT_GE (sounding, 0);
    }
}

TEST_F (ArpFixture, ARestartKeepsThePendingNoteOffsNearNow)
{
    arp.setLatch (true);
    arp.setGate (4.0); // notes a beat long: several overlap
    press (60);
    release (60);

    Played last {};
    while (last.beats < 8.0)
        last = nextNoteOn();
    arp.setPosition (last.beats);
    ASSERT_GT (arp.getNumPendingNoteOffs(), 1);

    arp.setLatch (false); // no key held: the notes go, their note-offs are pending
    press (72);           // a fresh start at time 0

    int endedSoon = 0;

    for (const auto& e : take (40))
        if (! e.on && e.note == 60)
            endedSoon += e.beats <= 1.0 ? 1 : 0; // not eight beats later

    EXPECT_GE (endedSoon, 3);
}

TEST_F (ArpFixture, PatternStepCountsAndTypes)
{
    // Steps at 0, 0.5 and 3; end at 4.
    arp.setPatternFromSequence (sequenceOf ({ { 0, 240, 60, 64 }, { 240, 240, 62, 64 }, { 1440, 240, 64, 64 } }), 480.0);
    ASSERT_EQ (arp.getStepCount(), 3);
    press (48);

    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back (nextNoteOn().beats);
    EXPECT_EQ (times, (std::vector<double> { 0.0, 0.5, 3.0, 4.0, 4.5 }));

    // Two steps: the loop ends where the third would start.
    arp.setEnabled (false);
    arp.setStepCount (2);
    arp.setEnabled (true);
    take (100);
    press (48);
    times.clear();
    for (int i = 0; i < 5; ++i)
        times.push_back (nextNoteOn().beats);
    EXPECT_EQ (times, (std::vector<double> { 0.0, 0.5, 3.0, 3.5, 6.0 }));

    // Step transposes: 60 + 2 for the second step.
    arp.setStepCount (0);
    EXPECT_EQ (arp.getStepCount(), 3);
}

TEST_F (ArpFixture, PatternsWithoutLengthStillMoveOnAndThePhaseStaysFinite)
{
    // One step at 0: the pattern closes at 0, and each round moves one pattern unit on.
    arp.setPatternFromSequence (sequenceOf ({ { 0, 120, 60, 64 } }), 480.0);
    ASSERT_DOUBLE_EQ (arp.getPattern().back().position, 0.0);
    EXPECT_DOUBLE_EQ (arp.getPatternPhase(), -1.0); // no notes
    press (60);

    std::vector<double> times;
    for (int i = 0; i < 3; ++i)
        times.push_back (nextNoteOn().beats);
    EXPECT_EQ (times, (std::vector<double> { 0.0, 1.0, 2.0 }));
    EXPECT_DOUBLE_EQ (arp.getPatternPhase(), 0.0);

    // The default pattern: a beat into its four.
    arp.resetPattern();
    arp.setPosition (1.0);
    EXPECT_DOUBLE_EQ (arp.getPatternPhase(), 0.25);

    // A tempo or clock of zero would make times infinite: they are ignored.
    arp.setTempo (0.0);
    arp.setClock (0.0);
    EXPECT_DOUBLE_EQ (arp.getTempo(), 120.0);
    EXPECT_DOUBLE_EQ (arp.getClock(), 1.0);
    EXPECT_DOUBLE_EQ (arp.getSamplesPerBeat(), 24000.0);
}

TEST_F (ArpFixture, AnArpeggiatedPhraseDoesNotAllocate)
{
    arp.setDirection (Arpeggiator::alternate1);
    arp.setOctaveRange (2);
    arp.setParameter (11, 0.5f);
    arp.setParameter (12, 0.5f);
    arp.setParameter (13, 0.3f);

    vantor_test::AllocationCounter counter;
    MIDIMessage m;

    for (int bar = 0; bar < 20; ++bar)
    {
        for (int key : { 60, 63, 67, 70 })
            arp.offerMessage (MIDIMessage (0x90, (std::uint8_t) (key + bar % 5), 100, 64, 0.0));

        for (int block = 0; block < 200; ++block)
        {
            while (arp.getCurrentEvent (m) && m.getTime() < 256.0)
                arp.advance();

            arp.advancePosition (256);
        }

        for (int key : { 60, 63, 67, 70 })
            arp.offerMessage (MIDIMessage (0x80, (std::uint8_t) (key + bar % 5), 64, 0, 0.0));

        arp.setDirection (bar % 8);
    }

    EXPECT_EQ (counter.count(), 0);
}

TEST_F (ArpFixture, APatternReplacedWhileItPlaysIsReadWhole)
{
    arp.setDirection (Arpeggiator::up);
    for (int key : { 60, 64, 67 })
        press (key);

    std::atomic<bool> done { false };
    std::thread loader ([this, &done] {
        for (int i = 0; i < 300; ++i)
        {
            if (i % 2 == 0)
                arp.resetPattern();
            else
                arp.setPatternFromSequence (sequenceOf ({ { 0, 100, 72, 64 }, { 480, 100, 48, 64 } }), 480.0);
        }
        done = true;
    });

    MIDIMessage m;
    int events = 0;

    while (! done || events < 1000)
    {
        ASSERT_TRUE (arp.getCurrentEvent (m));
        const int note = m.getData()[1];
        // Default steps play the keys, the other pattern moves them an octave either way.
        EXPECT_TRUE (note == 60 || note == 64 || note == 67 || note == 48 || note == 52 || note == 55 || note == 72
                     || note == 76 || note == 79)
            << note;
        arp.advance();
        ++events;
    }

    loader.join();
}
