/*
 * Checks the arpeggiator's patterns on their way from MIDI notes to steps and back to text.
 * Sequences are turned into steps by setPatternFromSequence, patterns are saved as a base-64 MIDI
 * file and loaded again, and files chosen from disk are read into that same text form. Input that
 * yields no steps must end in the default pattern, so the tests first set another pattern wherever
 * a fall-back has to be told from doing nothing.
 */
#include "engine/Arpeggiator.h"
#include "engine/ArpeggiatorPatternFile.h"

#include "tests/engine/PatternSequences.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvex;
using vantor_test::sequenceOf;

namespace
{
using Step = Arpeggiator::Step;
using Steps = std::vector<Step>;

// Type of the entry that closes a pattern; its position is where the pattern ends.
constexpr int end = Arpeggiator::endStepType;
} // namespace

namespace Morvex
{
// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of
// Arpeggiator. Elsewhere a failed comparison would print steps as raw bytes.
void PrintTo (const Arpeggiator::Step& s, std::ostream* out)
{
    *out << "{type " << s.type << " at " << s.position << " length " << s.length << " transpose " << s.transpose
         << " velocity " << s.velocityOffset << "}";
}
} // namespace Morvex

namespace
{


// Steps are in quarter notes: at 480 ticks, a note at tick 480 lasting 120 gives position 1.0 and
// length 0.25.
Steps read (const juce::MidiMessageSequence& sequence, double ticks = 480.0)
{
    Arpeggiator arp;
    arp.setPatternFromSequence (sequence, ticks);
    return arp.getPattern();
}

// Encodes with JUCE's own base-64 form, which puts the byte count and a dot in front, because
// loadText has to decode the same form.
juce::String textOf (const juce::MidiFile& file, int type = 1)
{
    juce::MemoryOutputStream out;
    file.writeTo (out, type);
    return out.getMemoryBlock().toBase64Encoding();
}

/** A pattern that is not the default one, so that a fall-back shows. */
const auto someSequence = [] { return sequenceOf ({ { 0, 240, 72, 64 }, { 480, 240, 48, 64 } }); };
} // namespace

TEST (ArpeggiatorPattern, SequencesBecomeSteps)
{
    struct Case
    {
        const char* name;
        juce::MidiMessageSequence sequence;
        Steps expected;
    };

    // Each note is tick, length, note number and velocity. Note 67 at velocity 100 becomes
    // transpose 67 - 60 = 7 and offset 100 - 64 = 36. Note 26 is a marker for type 26 - 24 = 2,
    // which holds for the steps after it too. At tick 480 it follows its step in the list and
    // still types it; at tick 20 it leaves the step at 0 as type 1. Without an end marker, the
    // last step's position is rounded up to a multiple of four, whatever its length: 4.0 stays
    // 4.0, 4.5 becomes 8.0.
    const std::vector<Case> cases {
        { "four quarter notes", sequenceOf ({ { 0, 240, 60, 64 }, { 480, 240, 60, 64 }, { 960, 240, 60, 64 }, { 1440, 240, 60, 64 } }),
          { { 1, 0.0, 0.5, 0, 0 }, { 1, 1.0, 0.5, 0, 0 }, { 1, 2.0, 0.5, 0, 0 }, { 1, 3.0, 0.5, 0, 0 }, { end, 4.0, 0.0, 0, 0 } } },
        { "transpose and velocity offset", sequenceOf ({ { 480, 120, 67, 100 } }), { { 1, 1.0, 0.25, 7, 36 }, { end, 4.0, 0.0, 0, 0 } } },
        { "no note-off: length 0", sequenceOf ({ { 480, 0, 60, 64 } }), { { 1, 1.0, 0.0, 0, 0 }, { end, 4.0, 0.0, 0, 0 } } },
        { "a type marker at a step types it", sequenceOf ({ { 0, 120, 60, 64 }, { 480, 120, 62, 64 }, { 480, 120, 26, 64 }, { 960, 120, 64, 64 } }),
          { { 1, 0.0, 0.25, 0, 0 }, { 2, 1.0, 0.25, 2, 0 }, { 2, 2.0, 0.25, 4, 0 }, { end, 4.0, 0.0, 0, 0 } } },
        { "a later type marker types what follows", sequenceOf ({ { 0, 120, 60, 64 }, { 20, 120, 26, 64 }, { 480, 120, 62, 64 } }),
          { { 1, 0.0, 0.25, 0, 0 }, { 2, 1.0, 0.25, 2, 0 }, { end, 4.0, 0.0, 0, 0 } } },
        { "the end marker drops a step at its time", sequenceOf ({ { 0, 120, 60, 64 }, { 960, 120, 62, 64 }, { 960, 120, 34, 64 }, { 1440, 120, 64, 64 } }),
          { { 1, 0.0, 0.25, 0, 0 }, { end, 2.0, 0.0, 0, 0 } } },
        { "notes below 24 and 35 are ignored", sequenceOf ({ { 0, 120, 60, 64 }, { 480, 120, 10, 64 }, { 480, 120, 35, 64 } }),
          { { 1, 0.0, 0.25, 0, 0 }, { end, 0.0, 0.0, 0, 0 } } },
        { "closed at the next multiple of four: 0", sequenceOf ({ { 0, 120, 60, 64 } }), { { 1, 0.0, 0.25, 0, 0 }, { end, 0.0, 0.0, 0, 0 } } },
        { "closed at the next multiple of four: 3.75", sequenceOf ({ { 1800, 120, 60, 64 } }), { { 1, 3.75, 0.25, 0, 0 }, { end, 4.0, 0.0, 0, 0 } } },
        { "closed at the next multiple of four: 4.0", sequenceOf ({ { 1920, 120, 60, 64 } }), { { 1, 4.0, 0.25, 0, 0 }, { end, 4.0, 0.0, 0, 0 } } },
        { "closed at the next multiple of four: 4.5", sequenceOf ({ { 2160, 120, 60, 64 } }), { { 1, 4.5, 0.25, 0, 0 }, { end, 8.0, 0.0, 0, 0 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (read (c.sequence), c.expected) << c.name;
}

TEST (ArpeggiatorPattern, SequencesWithoutStepsGiveTheDefaultPattern)
{
    struct Case
    {
        const char* name;
        juce::MidiMessageSequence sequence;
        double ticks;
    };

    // An end marker 10 ticks after the step at 0 still removes it, although 10 / 480 is about 0.02
    // quarter notes later. In the last two cases the notes are usable, and the resolution alone
    // causes the fall-back.
    const std::vector<Case> cases {
        { "empty", {}, 480.0 },
        { "the end marker first", sequenceOf ({ { 0, 120, 34, 64 }, { 480, 120, 60, 64 } }), 480.0 },
        { "the end marker removes every step", sequenceOf ({ { 0, 120, 60, 64 }, { 10, 120, 34, 64 } }), 480.0 },
        { "only markers and low notes", sequenceOf ({ { 0, 120, 24, 64 }, { 480, 120, 12, 64 }, { 960, 120, 35, 64 } }), 480.0 },
        { "ticks per quarter note of 0", someSequence(), 0.0 },
        { "negative ticks per quarter note", someSequence(), -25.0 },
    };

    for (const auto& c : cases)
    {
        Arpeggiator arp;
        // Puts a different pattern in place first; otherwise a call that left the pattern as it
        // was would pass too. The ASSERT makes sure that it does differ.
        arp.setPatternFromSequence (someSequence(), 480.0);
        ASSERT_NE (arp.getPattern(), Arpeggiator::makeDefaultPattern());
        arp.setPatternFromSequence (c.sequence, c.ticks);
        EXPECT_EQ (arp.getPattern(), Arpeggiator::makeDefaultPattern()) << c.name;
        // The closing entry is not counted: the default pattern has 16 steps, and the next test
        // finds 17 notes written for it.
        EXPECT_EQ (arp.getStepCount(), 16) << c.name;
    }
}

TEST (ArpeggiatorPattern, TheDefaultPatternIsWrittenAsSixteenNotesAndAnEndMarker)
{
    Arpeggiator arp;
    auto file = arp.createPatternFile();
    ASSERT_EQ (file.getNumTracks(), 1);
    // Ticks per quarter note. A sixteenth is 1536 / 4 = 384 ticks, the spacing and length expected
    // below.
    EXPECT_EQ (file.getTimeFormat(), 1536);

    struct Note { double tick, length; int note, velocity; };
    std::vector<Note> written;
    // Refers to a track owned by file, which must stay alive while it is read.
    const auto& track = *file.getTrack (0);

    for (int i = 0; i < track.getNumEvents(); ++i)
        if (track.getEventPointer (i)->message.isNoteOn())
            written.push_back ({ track.getEventTime (i), track.getTimeOfMatchingKeyUp (i) - track.getEventTime (i),
                                 track.getEventPointer (i)->message.getNoteNumber(),
                                 track.getEventPointer (i)->message.getVelocity() });

    ASSERT_EQ (written.size(), 17u);

    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ (written[(size_t) k].tick, 384.0 * k);
        EXPECT_EQ (written[(size_t) k].length, 384.0);
        EXPECT_EQ (written[(size_t) k].note, 60);
        EXPECT_EQ (written[(size_t) k].velocity, 64);
    }

    // 16 x 384 = 6144, four quarter notes: the end marker stands where the last sixteenth stops.
    EXPECT_EQ (written[16].tick, 6144.0);
    EXPECT_EQ (written[16].note, 34);

    // As type 0 bytes: "MThd", length 6, format 0, one track, 1536 ticks.
    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (ArpeggiatorPatternFile::saveText (arp));
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    // Guards the read of 14 bytes below: 4 for the name, 4 for the length and 6 for the header
    // itself.
    ASSERT_GE (bytes.getSize(), 14u);
    // MIDI files store numbers with the high byte first, so 0x06 0x00 is 6 x 256 = 1536.
    EXPECT_EQ (std::vector<int> (b, b + 14), (std::vector<int> { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x06, 0x00 }));
}

TEST (ArpeggiatorPattern, PatternsSurviveTheirTextForm)
{
    // The default, and one with types, transposes, offsets and a step without length.
    for (const auto& sequence : { juce::MidiMessageSequence(),
                                  sequenceOf ({ { 0, 240, 60, 64 }, { 240, 240, 67, 100 }, { 480, 120, 27, 64 }, { 480, 120, 48, 20 },
                                                { 960, 120, 24 + 5, 64 }, { 1200, 120, 72, 127 }, { 2400, 10, 34, 64 } }) })
    {
        // In the second sequence, marker 27 gives type 3 to the step at 1.0, whose note 48 at
        // velocity 20 means transpose -12 and offset -44. Marker 29 has no step at 2.0 and types
        // the one at 2.5. The end at 2400 / 480 = 5.0 has to be saved as such, since rounding up
        // from 2.5 would give 4.0.
        Arpeggiator arp;
        arp.setPatternFromSequence (sequence, 480.0);
        const auto text = ArpeggiatorPatternFile::saveText (arp);

        Arpeggiator other;
        // Neither pattern under test equals this one, so loading must really replace it.
        other.setPatternFromSequence (someSequence(), 480.0);
        EXPECT_TRUE (ArpeggiatorPatternFile::loadText (other, text));
        EXPECT_EQ (other.getPattern(), arp.getPattern());
    }
}

TEST (ArpeggiatorPattern, UnreadableTextGivesTheDefaultPattern)
{
    // Here the header counts 25 frames per second with 40 ticks each, which says nothing about
    // quarter notes, so loading is refused.
    juce::MidiFile smpte;
    smpte.setSmpteTimeFormat (25, 40);
    smpte.addTrack (someSequence());

    // A valid file with nothing in it: loading reports success and still gives the default
    // pattern.
    juce::MidiFile noTracks;
    noTracks.setTicksPerQuarterNote (480);

    // The later note is in the first track. Taking the tracks one after the other would put
    // position 1.0 before 0.0.
    juce::MidiFile twoTracks;
    twoTracks.setTicksPerQuarterNote (480);
    twoTracks.addTrack (sequenceOf ({ { 480, 240, 62, 64 } }));
    twoTracks.addTrack (sequenceOf ({ { 0, 240, 60, 64 } }));

    // What loadText returns and which pattern results are checked separately, as a successful load
    // can also end in the default pattern.
    struct Case { const char* name; juce::String text; bool read; Steps expected; };

    const std::vector<Case> cases {
        { "empty", {}, false, Arpeggiator::makeDefaultPattern() },
        { "not base-64", "hello", false, Arpeggiator::makeDefaultPattern() },
        { "not a MIDI file", juce::MemoryBlock ("RIFF0000WAVEfmt ", 16).toBase64Encoding(), false, Arpeggiator::makeDefaultPattern() },
        { "frames per second", textOf (smpte), false, Arpeggiator::makeDefaultPattern() },
        { "no tracks", textOf (noTracks), true, Arpeggiator::makeDefaultPattern() },
        { "tracks merged in time order", textOf (twoTracks), true,
          { { 1, 0.0, 0.5, 0, 0 }, { 1, 1.0, 0.5, 2, 0 }, { end, 4.0, 0.0, 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        Arpeggiator arp;
        arp.setPatternFromSequence (someSequence(), 480.0);
        EXPECT_EQ (ArpeggiatorPatternFile::loadText (arp, c.text), c.read) << c.name;
        EXPECT_EQ (arp.getPattern(), c.expected) << c.name;
    }
}

TEST (ArpeggiatorPattern, OnlyARegularFileOfBoundedSizeIsRead)
{
    const auto folder = vantor_test::makeTempFolder();
    Arpeggiator arp;
    juce::MemoryBlock bytes;
    // The pattern's text is decoded to get the plain bytes of a MIDI file for the disk; encoding
    // those bytes again gives the text expected from readChosenFile.
    bytes.fromBase64Encoding (ArpeggiatorPatternFile::saveText (arp));

    const auto pattern = folder.getChildFile ("pattern.mid");
    ASSERT_TRUE (pattern.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto link = folder.getChildFile ("link.mid");
    ASSERT_TRUE (pattern.createSymbolicLink (link, true));
    const auto large = folder.getChildFile ("large.mid");
    // One byte over the limit, filled with zeros.
    juce::MemoryBlock big ((size_t) ArpeggiatorPatternFile::maxFileSize + 1, true);
    ASSERT_TRUE (large.replaceWithData (big.getData(), big.getSize()));

    struct Case { const char* name; juce::File file; bool read; };

    // A link counts as the file it leads to. /dev/zero exists but never comes to an end, so it has
    // to be refused for what it is, not by reading until it stops.
    for (const auto& c : { Case { "regular file", pattern, true }, Case { "link to one", link, true },
                           Case { "folder", folder, false }, Case { "missing", folder.getChildFile ("none.mid"), false },
                           Case { "device", juce::File ("/dev/zero"), false }, Case { "too large", large, false } })
    {
        // A refused file must leave the caller's text as it was, which this value makes visible.
        juce::String text = "untouched";
        EXPECT_EQ (ArpeggiatorPatternFile::readChosenFile (c.file, text), c.read) << c.name;

        if (c.read)
            EXPECT_EQ (text, bytes.toBase64Encoding()) << c.name;
        else
            EXPECT_EQ (text, "untouched") << c.name;
    }
}

TEST (ArpeggiatorPattern, RealMIDIFilesGiveUsablePatterns)
{
    const juce::File folder ("/usr/share/planetblupi/music");
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.mid");

    // A missing folder gives an empty list too, so the test is skipped rather than failed on
    // machines without these files.
    if (files.isEmpty())
        GTEST_SKIP() << "planetblupi-music-midi is not installed (scripts/setup.sh installs it)";

    for (const auto& file : files)
    {
        juce::String text;
        ASSERT_TRUE (ArpeggiatorPatternFile::readChosenFile (file, text)) << file.getFileName();

        Arpeggiator arp;
        EXPECT_TRUE (ArpeggiatorPatternFile::loadText (arp, text)) << file.getFileName();

        // A pattern that ends after its steps, each step in order, at least one of them.
        const auto steps = arp.getPattern();
        // One step and the closing entry at least. It also has to hold before steps.back(), which
        // is undefined on an empty vector.
        ASSERT_GE (steps.size(), 2u) << file.getFileName();
        EXPECT_EQ (steps.back().type, end);

        // Stops before the closing entry. Writing i + 1 on the left avoids subtracting from an
        // unsigned size.
        for (size_t i = 0; i + 1 < steps.size(); ++i)
        {
            EXPECT_NE (steps[i].type, end);
            // A step may lie up to 1/32 of a quarter note behind the one after it in the list,
            // which is 15 ticks at 480 per quarter note.
            EXPECT_LE (steps[i].position, steps[i + 1].position + 0.03125);
            EXPECT_GE (steps[i].length, 0.0);
        }

        // Written and read again, the pattern keeps its steps.
        Arpeggiator again;
        ASSERT_TRUE (ArpeggiatorPatternFile::loadText (again, ArpeggiatorPatternFile::saveText (arp)));
        // Compares the number of entries and not their values: times from another resolution need
        // not fall on whole ticks at 1536 per quarter note. One tick at 480 would be 3.2 ticks
        // there.
        EXPECT_EQ (again.getPattern().size(), steps.size()) << file.getFileName();
    }
}
