/*
 * Checks what loading older content changes in an instrument and its sounds, and whether those
 * changes are reported as such. Most tests build an OldFile, edit its stored tree to look like an
 * earlier save, and call load(), which runs the migration on a new instrument; getMasterValue then
 * tells whether the load counted as a change. The last tests, and part of the naming test, skip
 * the file and call upgradeAfterLoad or migrateInstrument directly. The two routes differ in
 * places, for example in which order of pitch bend sources they accept. Version 20 is the current
 * content version throughout.
 */
#include "DocumentTestSupport.h"

#include "model/ContentMigration.h"
#include "model/SoundDocument.h"

#include <cmath>

using namespace Morvex;
using namespace document_test;

namespace
{
constexpr int instrumentPart = 3, busPart = 4, soundPart = 5;

// Sound rows.
constexpr int version = 0, unison = 73, bendUp = 226, bendDown = 227, lfo1Level = 244, lfo2Level = 301;
// The four effect blocks start 32 rows apart, and the second number is the row's offset inside its
// block: driveMix is row 1187, for example.
constexpr int driveMix = 1182 + 5, chorusRamp = 1214 + 7, delayPan = 1246 + 12, reverbPan = 1278 + 15;
constexpr int pitchWheel = 2530, arpPath = 2527, name = 2493;

/** The stored form of an instrument with some sounds, to be edited like an older file. */
struct OldFile
{
    explicit OldFile (int numSounds)
    {
        // Starts at 1 because the instrument is constructed with one sound already in it.
        for (int i = 1; i < numSounds; ++i)
            source.insertChild (soundPart, -1, false);

        // Runs after the inserts so that the added sounds are covered too. With all assignments
        // cleared, a test sees just those it sets itself.
        for (auto* sound : childrenOfType (source, soundPart))
            for (int k = 0; k < SoundDocument::numAssignments; ++k)
                static_cast<SoundDocument*> (sound)->clearAssignment (k);

        // Gives the instrument a name so that the naming step stays out of tests that are not
        // about it.
        source.setStringValueInternal (2638, "Old Piano");
        // Taken last, as a snapshot: later edits go to the tree and do not touch the source
        // document.
        tree = source.createValueTree();
    }

    juce::ValueTree sound (int n) { return childElement (tree, "Sound", n); }

    // A juce::ValueTree is a handle to shared data, so writing through the returned copy edits the
    // file's own tree.
    void setSound (int n, int row, const juce::var& value) { setStored (sound (n), soundPart, row, value); }

    void setAssignment (int n, int k, int s1, int s2, int destination, double depth)
    {
        // An assignment takes four rows in a row: first source, second source, destination, depth.
        // Assignment 5 thus starts 20 rows after the first one.
        const auto first = SoundDocument::firstAssignmentRow + 4 * k;
        setSound (n, first, s1);
        setSound (n, first + 1, s2);
        setSound (n, first + 2, destination);
        setSound (n, first + 3, depth);
    }

    /** Loads the file into a new instrument; the load runs the migration. */
    std::unique_ptr<VantorInstrumentDocument> load()
    {
        auto doc = std::make_unique<VantorInstrumentDocument> (manager());
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_TRUE (loadTree (*doc, tree));
        return doc;
    }

    VantorInstrumentDocument source { manager() };
    juce::ValueTree tree;
};

SoundDocument& soundOf (BaseDocument& instrument, int part)
{
    // The reference belongs to the instrument, so callers must keep the loaded document alive
    // while they use it.
    auto* sound = dynamic_cast<SoundDocument*> (instrument.getChild (soundPart, part));
    EXPECT_NE (sound, nullptr);
    return *sound;
}
} // namespace

TEST (ContentMigration, CurrentContentOnlyGetsItsPerLoadResets)
{
    OldFile file (2);
    setStored (childElement (file.tree, "Bus", 1), busPart, 33, 1);   // an effect switched on
    // Marks the content as current, so no version step applies and just the resets done at each
    // load remain.
    setStored (file.tree, instrumentPart, 2603, 20);

    auto doc = file.load();
    EXPECT_EQ (doc->getMasterValue(), 0);

    EXPECT_EQ (doc->getNumChildrenOfType (0), 1);
    // In a newly built instrument the automation child comes first; after a load it is last,
    // behind the buses and sounds. It is not persistent.
    EXPECT_EQ (doc->getChild (doc->getNumChildren() - 1)->getDocumentType(), 0);
    EXPECT_FALSE (doc->getChild (doc->getNumChildren() - 1)->isPersistent());

    // Bus effects keep the switches they were saved with.
    for (auto* bus : childrenOfType (*doc, busPart))
        for (auto row : { 1, 33, 65, 97 })
            EXPECT_EQ (bus->getRealValue (row), bus->getPartIndex() == 1 && row == 33 ? 1.0f : 0.0f) << row;

    for (auto* sound : childrenOfType (*doc, soundPart))
    {
        // The per-load resets: the pitch wheel goes to its centre and the pattern path is emptied,
        // without the load counting as a change.
        EXPECT_EQ (sound->getValue (pitchWheel), 0.5f);
        EXPECT_EQ (sound->getStringValue (arpPath), "");
        EXPECT_EQ (sound->getRealValue (version), 20.0f);
    }

    EXPECT_EQ (doc->getValue (instrumentId (73)), 0.0f);

    // Loading what was saved changes nothing more.
    VantorInstrumentDocument again (manager());
    // Second round trip: if a step were not repeatable, the text saved from this copy would differ
    // from the first.
    ASSERT_TRUE (loadText (again, xmlOf (*doc)));
    EXPECT_EQ (again.getMasterValue(), 0);
    EXPECT_EQ (xmlOf (again), xmlOf (*doc));
}

TEST (ContentMigration, AnOffCentrePitchWheelIsCentredAndCountsAsAChange)
{
    OldFile file (1);
    // Stored in the 0 to 1 form, where 0.5 is the centre.
    setStored (file.tree, instrumentPart, 2530, 0.2);
    setStored (file.tree, instrumentPart, 0, 7);
    setStored (file.tree, instrumentPart, 2603, 7);

    auto doc = file.load();
    EXPECT_EQ (doc->getMasterValue(), 1);
    EXPECT_EQ (doc->getValue (instrumentId (2530)), 0.5f);
    // Because the wheel counted as a change, both version rows rise from 7 to 20. Without a
    // counted change they keep their stored values, as the next test shows.
    EXPECT_EQ (doc->getRealValue (instrumentId (0)), 20.0f);
    EXPECT_EQ (doc->getRealValue (instrumentId (2603)), 20.0f);
}

TEST (ContentMigration, OlderSoundVersionsGetTheirStepsInOrder)
{
    struct Case
    {
        int contentVersion;
        bool effectStep;
    };

    // The limit lies between 4 and 5: versions 0 to 4 get the effect step, 5 and 19 do not.
    for (const auto& c : { Case { 0, true }, Case { 2, true }, Case { 3, true }, Case { 4, true }, Case { 5, false }, Case { 19, false } })
    {
        SCOPED_TRACE ("version " + std::to_string (c.contentVersion));
        OldFile file (1);
        file.setSound (0, version, c.contentVersion);
        // This is corrected to 1 for all the versions tested and does not count as a change by
        // itself.
        file.setSound (0, unison, 0);          // below the row's minimum of 1
        file.setSound (0, driveMix, 0.3);
        file.setSound (0, chorusRamp, 0.5);
        file.setSound (0, delayPan, 0.1);
        file.setSound (0, reverbPan, 0.9);
        setStored (file.tree, instrumentPart, 0, c.contentVersion);
        setStored (file.tree, instrumentPart, 2603, 7);

        auto doc = file.load();
        auto& sound = soundOf (*doc, 0);

        // The effect step is what makes the load count as a change here; at versions 5 and 19 the
        // same edited values load with 0.
        EXPECT_EQ (doc->getMasterValue(), c.effectStep ? 1 : 0);
        EXPECT_EQ (sound.getRealValue (unison), 1.0f);
        EXPECT_FLOAT_EQ (sound.getRealValue (driveMix), c.effectStep ? 1.0f : 0.3f);
        EXPECT_FLOAT_EQ (sound.getRealValue (chorusRamp), c.effectStep ? 0.0f : 0.5f);
        EXPECT_FLOAT_EQ (sound.getRealValue (delayPan), c.effectStep ? 0.5f : 0.1f);
        EXPECT_FLOAT_EQ (sound.getRealValue (reverbPan), c.effectStep ? 0.5f : 0.9f);
        // The sound moves to version 20 even when no step applied, while the instrument's own row
        // 0 follows only a counted change: a file at version 5 ends with the sound at 20 and the
        // instrument at 5.
        EXPECT_EQ (sound.getRealValue (version), 20.0f);
        EXPECT_EQ (doc->getRealValue (instrumentId (0)), c.effectStep ? 20.0f : (float) c.contentVersion);
        EXPECT_NEAR (doc->getRealValue (instrumentId (2603)), c.effectStep ? 20.0f : 7.0f, 1.0e-3f);
    }
}

TEST (ContentMigration, APitchBendAssignmentBecomesTheBendRange)
{
    struct Case
    {
        int s1, s2;
        double depth;
        bool converted;
        float up, down;
    };

    // The range is 128 times the square of the depth, with the depth's sign kept: 0.5 gives 128 x
    // 0.25 = 32, and -0.25 gives -128 x 0.0625 = -8, which turns the bend round. The rows that are
    // not converted expect the defaults, 3 and -3.
    const Case cases[] = {
        { 8, 1, 0.5, true, 32.0f, -32.0f },
        { 8, 1, -0.25, true, -8.0f, 8.0f },
        { 8, 1, 1.0, true, 60.0f, -60.0f }, // 128 semitones, limited to the rows' range
        { 1, 8, 0.5, false, 3.0f, -3.0f },  // the instrument's loader wants this exact order
        { 8, 2, 0.5, false, 3.0f, -3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.s1) + "/" + std::to_string (c.s2) + " depth " + std::to_string (c.depth));
        OldFile file (1);
        file.setSound (0, version, 3);
        file.setAssignment (0, 5, c.s1, c.s2, 100, c.depth);

        auto doc = file.load();
        auto& sound = soundOf (*doc, 0);
        EXPECT_EQ (sound.getRealValue (bendUp), c.up);
        EXPECT_EQ (sound.getRealValue (bendDown), c.down);

        int s1, s2, destination;
        float depth;
        sound.getAssignment (5, s1, s2, destination, depth);
        // Works both ways: a converted assignment must be cleared completely, and one that was not
        // converted must still hold something.
        EXPECT_EQ (s1 == 0 && s2 == 0 && destination == 0 && depth == 0.0f, c.converted);
    }
}

TEST (ContentMigration, Version4LfoDepthsComeFromTheMacrosOfTheSelectedSound)
{
    OldFile file (2);

    // Both sounds get the same three assignments, so different results can come only from the
    // selection rows set below.
    for (int n = 0; n < 2; ++n)
    {
        file.setSound (n, version, 4);
        file.setAssignment (n, 0, 14, 88, 500, 0.5); // LFO 1 x Macro 031
        file.setAssignment (n, 1, 15, 89, 501, 0.5); // LFO 2 x Macro 032
        file.setAssignment (n, 2, 14, 89, 502, 0.5); // another pair: kept
    }

    setStored (file.tree, instrumentPart, 2619, 0);   // LFO 1 select: sound 0
    setStored (file.tree, instrumentPart, 2620, 1);   // LFO 2 select: sound 1
    setStored (file.tree, instrumentPart, 2330, 0.3); // macro 031
    setStored (file.tree, instrumentPart, 2331, 0.6); // macro 032

    auto doc = file.load();
    auto& first = soundOf (*doc, 0);
    auto& second = soundOf (*doc, 1);

    // LFO 1 selects sound 0, so that sound takes macro 031's 0.3 as its LFO 1 level and the other
    // sound gets full level. LFO 2 selects sound 1, which takes 0.6 in the same way.
    EXPECT_FLOAT_EQ (first.getRealValue (lfo1Level), 0.3f);
    EXPECT_FLOAT_EQ (first.getRealValue (lfo2Level), 1.0f);
    EXPECT_FLOAT_EQ (second.getRealValue (lfo1Level), 1.0f);
    EXPECT_FLOAT_EQ (second.getRealValue (lfo2Level), 0.6f);

    for (auto* sound : { &first, &second })
    {
        // Row 1309 is the second source of assignment 0 and row 1313 that of assignment 1: the
        // macro is replaced by source 1 in both sounds, selected or not. Row 1317, in assignment
        // 2, keeps its 89 because LFO 1 with macro 032 is not a pair the step looks for.
        EXPECT_EQ (sound->getIntValue (1309), 1);
        EXPECT_EQ (sound->getIntValue (1313), 1);
        EXPECT_EQ (sound->getIntValue (1317), 89);
    }
}

TEST (ContentMigration, UnnamedDocumentsGetNames)
{
    OldFile file (2);
    file.setSound (1, name, "");
    setStored (file.tree, instrumentPart, 2638, "");

    auto doc = file.load();
    EXPECT_EQ (doc->getName(), "Untitled Instrument");
    // Children after a load: buses 0 to 3, then the sounds; n counts every child.
    EXPECT_EQ (soundOf (*doc, 1).getStringValue (name), "Untitled Instrument6");
    // A sound that already has a name keeps it.
    EXPECT_EQ (soundOf (*doc, 0).getStringValue (name), "Default");

    SoundDocument lone (nullptr, manager(), 2);
    lone.setStringValue (name, "");
    // Any version below 20 will do here: at 20 the upgrade returns at once and the name would stay
    // empty.
    lone.setRealValue (version, 19.0f);
    juce::String report;
    lone.upgradeAfterLoad (report);
    // Without an instrument the number comes from the part index plus one, so part 2 becomes
    // "Sound 3".
    EXPECT_EQ (lone.getStringValue (name), "Sound 3");
}

TEST (ContentMigration, TheSoundsOwnMigrationCleansUpItsAssignments)
{
    auto sound = std::make_unique<SoundDocument> (nullptr, manager(), 0);

    for (int k = 0; k < SoundDocument::numAssignments; ++k)
        sound->clearAssignment (k);

    // Two assignments are duplicates when both sources, in the same order, and the destination
    // agree. Their depths are then combined as signed squares into the earlier one.
    sound->setAssignment (0, 14, 1, 100, 0.6f);
    sound->setAssignment (1, 15, 1, 100, -0.6f);
    sound->setAssignment (2, 14, 1, 100, 0.8f);  // duplicate of 0
    sound->setAssignment (3, 15, 1, 100, 0.8f);  // duplicate of 1
    sound->setAssignment (4, 1, 15, 100, 0.5f);  // the sources swapped: another key, kept
    sound->setAssignment (5, 0, 1, 100, 0.5f);   // no source: invalid
    sound->setAssignment (6, 9, 1, 0, 0.5f);     // no destination: invalid
    // Old enough for the clean-up to run, but past the versions that have steps of their own.
    sound->setRealValue (version, 10.0f);
    sound->setValue (2560, 0.7f);                // a meter
    sound->setStringValue (arpPath, "/tmp/pattern.mid");

    juce::String report;
    // The return value speaks for version steps alone: it is false although assignments are merged
    // and removed in this call.
    EXPECT_FALSE (sound->upgradeAfterLoad (report)); // no version step for version 10

    int s1, s2, destination;
    float depth;
    sound->getAssignment (0, s1, s2, destination, depth);
    EXPECT_FLOAT_EQ (depth, 1.0f);                         // sqrt (0.36 + 0.64)
    sound->getAssignment (1, s1, s2, destination, depth);
    // The signed sum is 0.28, so the depth becomes about 0.529 and changes from negative to
    // positive.
    EXPECT_NEAR (depth, std::sqrt (0.64f - 0.36f), 1.0e-6f); // signed squares: -0.36 + 0.64
    sound->getAssignment (4, s1, s2, destination, depth);
    EXPECT_EQ (std::make_tuple (s1, s2, destination), std::make_tuple (1, 15, 100));

    // Merged duplicates and invalid assignments end the same way, with all four rows at zero.
    for (int k : { 2, 3, 5, 6 })
    {
        sound->getAssignment (k, s1, s2, destination, depth);
        EXPECT_EQ (std::make_tuple (s1, s2, destination, depth), std::make_tuple (0, 0, 0, 0.0f)) << k;
    }

    EXPECT_TRUE (report.startsWith ("Sound 1\n"));
    EXPECT_TRUE (report.contains ("Removed duplicate assignment:\nLFO 1 x Max x 64"));
    EXPECT_TRUE (report.contains ("onto earlier assignment: 0\n"));
    EXPECT_TRUE (report.contains ("Removed invalid assignment: Off x Max x "));
    EXPECT_EQ (sound->getRealValue (version), 20.0f);
    EXPECT_EQ (sound->getRealValue (2560), 0.0f);
    EXPECT_EQ (sound->getStringValue (arpPath), "");

    // At the current version nothing happens at all.
    sound->setAssignment (7, 0, 1, 100, 0.5f);
    report.clear();
    EXPECT_FALSE (sound->upgradeAfterLoad (report));
    EXPECT_TRUE (report.isEmpty());
    // Assignment 7 has no first source, just like assignment 5 before, yet its destination is
    // still there because the sound is already at version 20.
    EXPECT_EQ (sound->getIntValue (1308 + 4 * 7 + 2), 100);
}

TEST (ContentMigration, TheSoundsOwnPitchBendStepTakesTheFirstMatchInEitherOrder)
{
    SoundDocument sound (nullptr, manager(), 0);

    for (int k = 0; k < SoundDocument::numAssignments; ++k)
        sound.clearAssignment (k);

    // Sources 1 and 8 in this order are refused by the instrument's loader but accepted here, and
    // the lower slot wins over the one below.
    sound.setAssignment (3, 1, 8, 100, 0.5f);
    sound.setAssignment (4, 8, 1, 100, -0.25f);
    sound.setRealValue (version, 2.0f);

    juce::String report;
    EXPECT_TRUE (sound.upgradeAfterLoad (report));
    // From assignment 3: 128 x 0.5 squared is 32. Had assignment 4 been used, the value would be
    // -8.
    EXPECT_EQ (sound.getRealValue (bendUp), 32.0f);
    EXPECT_EQ (sound.getIntValue (1308 + 4 * 3), 0);
    EXPECT_EQ (sound.getIntValue (1308 + 4 * 4), 8); // only the first match is converted
    EXPECT_TRUE (report.contains ("Pitch Bend Up/Down set to 32\n"));
    EXPECT_TRUE (report.contains ("FX 1 Drive Mix set to 100%\nFX 2 Chorus Ramp set to 0%\nFX 3 Delay Pan set to center\nFX 4 Reverb Pan set to center\n"));
}

TEST (ContentMigration, TheInstrumentReportNamesTheStepsItTook)
{
    VantorInstrumentDocument doc (manager());
    doc.setStringValueInternal (2638, "Keys");
    // The instrument and its sound each carry a version, so both are set back to 3.
    doc.setRealValue (instrumentId (0), 3.0f);
    doc.getChild (soundPart, 0)->setRealValue (version, 3.0f);

    // Starts with text in it to show that the migration appends to the report and does not replace
    // it.
    juce::String report ("earlier\n");
    EXPECT_TRUE (ContentMigration::migrateInstrument (doc, report));
    // "Sound 6" counts all children: automation and four buses come first in a newly built
    // instrument, so its first sound is the sixth child.
    EXPECT_TRUE (report.startsWith ("earlier\nKeys\nConverted from Sound Format 3 to 20\nSound 6\nFX 1 Drive Mix"));

    juce::String quiet;
    // The first run left the content at version 20, so a second one must find nothing to do and
    // write nothing.
    EXPECT_FALSE (ContentMigration::migrateInstrument (doc, quiet));
    EXPECT_TRUE (quiet.isEmpty());
}
