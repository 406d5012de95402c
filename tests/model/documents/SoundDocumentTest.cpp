/*
 * Checks rows of sound and bus documents whose meaning depends on another row: effect rows follow
 * the type of their slot, depth rows the destination of their assignment, and trigger notes the
 * type of their trigger. The documents have no parent, so rows are addressed by their local
 * numbers. Many expected texts are formatted by manager() from the record the document should have
 * picked, which tests the choice of record and not the formatting. The assignment tests start from
 * emptySound(), so that the first free assignment is known.
 */
#include "DocumentTestSupport.h"

#include "model/BusDocument.h"
#include "model/SoundDocument.h"
#include "utilities/TextHelpers.h"

using namespace Morvex;
using namespace document_test;

namespace
{
/** A sound whose 200 assignments are all free. */
std::unique_ptr<SoundDocument> emptySound()
{
    auto sound = std::make_unique<SoundDocument> (nullptr, manager(), 0);

    for (int k = 0; k < SoundDocument::numAssignments; ++k)
        sound->clearAssignment (k);

    return sound;
}
} // namespace

TEST (SoundDocument, EffectRowsTakeTheirMeaningFromTheEffectInTheSlot)
{
    SoundDocument sound (nullptr, manager(), 0);
    // The effect rows of slot 1 are numbered from 1182, so 1185 is row 03 and 1194 is row 12.
    const auto fx1Row12 = 1194, fx1Row03 = 1185;

    EXPECT_STREQ (sound.getParameterInfo (1187).name, "Sound Overdrive Mix"); // Distortion in slot 1
    EXPECT_EQ (sound.getRealValue (1187), 1.0f);

    sound.setRealValue (fx1Row03, 0.3f);
    // Changing the type also gives the rows used by the new effect its defaults, which is why row
    // 12 reads 0.5 afterwards.
    sound.setEffectSlotType (0, 5); // Delay
    EXPECT_EQ (sound.getParameterName (fx1Row12), "Sound Delay Pan");
    EXPECT_EQ (sound.getParameterDefault (fx1Row12), 0.5f);
    EXPECT_EQ (sound.getValue (fx1Row12), 0.5f);
    EXPECT_EQ (sound.getParameterUnit (1183), "ms");  // "Sound Delay Time"
    EXPECT_EQ (sound.getParameterText (1183, 0.25f), manager()->valueToText (&sound.getParameterInfo (1183), 0.25f));
    EXPECT_NE (sound.getParameterText (1183, 0.25f), "");

    const auto delayFeedback = sound.getValue (fx1Row03 + 3);
    // The filter uses rows 00 to 02, that is 1182 to 1184. Row 03 falls back to its plain slot
    // name and has no text.
    sound.setEffectSlotType (0, 4); // Filter: three rows
    EXPECT_EQ (sound.getParameterName (fx1Row03), "Sound FX1 03");
    EXPECT_EQ (sound.getParameterName (fx1Row03 - 1), "Sound Filter Resonance");
    EXPECT_EQ (sound.getValue (fx1Row03 + 3), delayFeedback); // beyond the table: kept
    EXPECT_EQ (sound.getParameterText (fx1Row03, 0.5f), "");

    int slot = -1, type = -1, base = -1;
    // The result is the offset within the slot. Slots count from 0 and lie 32 rows apart, hence
    // slot 2 and base 64.
    EXPECT_EQ (sound.getEffectSlotOfIndex (1244 + 5, slot, type, base), 5); // slot 3 holds Delay
    EXPECT_EQ (slot, 2);
    EXPECT_EQ (base, 64);
}

TEST (SoundDocument, AssignmentsAreFoundWithTheirSourcesInEitherOrder)
{
    auto sound = emptySound();
    sound->setAssignment (0, 2, 1, 108, 0.5f);
    sound->setAssignment (1, 88, 14, 244, -0.25f);
    sound->setAssignment (2, 9, 1, 100, 1.0f);

    int k = -1, first = -1;
    EXPECT_TRUE (sound->findAssignment (14, 88, 244, k, first));
    EXPECT_EQ (k, 1);
    // An assignment takes four rows from 1308 on: two sources, destination and depth. Assignment 1
    // starts at 1308 + 4 = 1312 and has its depth in 1315.
    EXPECT_EQ (first, 1312);

    // Even when nothing is found, k is filled in: it tells the caller where a new assignment can
    // go.
    EXPECT_FALSE (sound->findAssignment (14, 88, 245, k, first));
    EXPECT_EQ (k, 3); // the first free one

    // Depths are read back normalised here, but setAssignment and setAssignmentDepth take the real
    // depth.
    EXPECT_EQ (sound->getAssignmentDepth (88, 14, 244), sound->normalise (1315, -0.25f));
    EXPECT_TRUE (sound->setAssignmentDepth (14, 88, 244, 0.75f));
    int s1, s2, d;
    float depth;
    sound->getAssignment (1, s1, s2, d, depth);
    // The update named the sources the other way round; the stored order stays as it was.
    EXPECT_EQ (std::make_tuple (s1, s2, d), std::make_tuple (88, 14, 244));
    EXPECT_FLOAT_EQ (depth, 0.75f);

    sound->addOrUpdateAssignment (9, 1, 100, -0.5f); // updates assignment 2
    sound->addOrUpdateAssignment (3, 4, 5, 0.1f);    // fills assignment 3
    sound->getAssignment (2, s1, s2, d, depth);
    EXPECT_FLOAT_EQ (depth, -0.5f);
    sound->getAssignment (3, s1, s2, d, depth);
    EXPECT_EQ (std::make_tuple (s1, s2, d), std::make_tuple (3, 4, 5));

    EXPECT_TRUE (sound->removeAssignment (1, 9, 100));
    EXPECT_FALSE (sound->removeAssignment (1, 9, 100));
    EXPECT_EQ (sound->getAssignmentDepth (9, 1, 100), 0.0f);
    // Setting a depth changes existing assignments only. Creating one is left to
    // addOrUpdateAssignment.
    EXPECT_FALSE (sound->setAssignmentDepth (9, 1, 100, 0.5f));
}

TEST (SoundDocument, AFullMatrixTakesNoNewAssignment)
{
    auto sound = emptySound();

    // The destinations differ, so no two assignments are alike and none matches the one added
    // below.
    for (int k = 0; k < SoundDocument::numAssignments; ++k)
        sound->setAssignment (k, 2, 1, 300 + k, 0.5f);

    // Comparing the whole document also catches a write to any other saved row.
    const auto before = xmlOf (*sound);
    sound->addOrUpdateAssignment (14, 15, 100, 1.0f);
    EXPECT_EQ (xmlOf (*sound), before);

    int k = -1, first = -1;
    EXPECT_FALSE (sound->findAssignment (14, 15, 100, k, first));
    EXPECT_EQ (k, SoundDocument::noAssignment);
}

TEST (SoundDocument, AssignmentTextsNameSourcesDestinationsAndPitchDepths)
{
    auto sound = emptySound();
    sound->setAssignment (0, 14, 1, 108, 0.5f);
    sound->setAssignment (199, 8, 1, 100, -0.25f);
    sound->setAssignment (5, 9, 1, 73, 0.5f);

    // The percentage is the square of the depth with its sign kept: 0.5 gives 25, and -0.25 gives
    // -6.25.
    EXPECT_EQ (sound->describeAssignment (0), "LFO 1 x Max x " + juce::String (25.0) + "% > Sound Osc 1 Pitch");
    EXPECT_EQ (sound->describeAssignment (199), "Pitch Bend x Max x " + juce::String (-6.25) + "% > Sound Pitch");

    // Destination rows show the destination's name.
    EXPECT_EQ (sound->getParameterText (1310, sound->getValue (1310)), "Sound Osc 1 Pitch");

    // Depths aimed at a pitch read through the pitch destination, the last assignment included.
    for (const auto row : { 1311, 2107 })
    {
        // The destination row comes right before the depth row. Rows 1311 and 2107 are the depths
        // of assignments 0 and 199, the first and the last.
        const auto destination = sound->getIntValue (row - 1);
        const auto& pitchRecord = manager()->getParameterInfo (7, 0, destination);
        EXPECT_EQ (sound->getParameterText (row, 0.8f), manager()->valueToText (&pitchRecord, 0.8f)) << row;
    }

    const auto& ordinaryDepth = manager()->getParameterInfo (5, 0, 1331);
    EXPECT_EQ (sound->getParameterText (1331, 0.8f), manager()->valueToText (&ordinaryDepth, 0.8f));
    // Makes sure the two records format 0.8 differently; otherwise the comparisons above could not
    // tell which one was used.
    EXPECT_NE (sound->getParameterText (1311, 0.8f), sound->getParameterText (1331, 0.8f));
}

TEST (SoundDocument, TriggerNotesShowNoteNamesForKeySwitches)
{
    SoundDocument sound (nullptr, manager(), 0);
    // Triggers lie seven rows apart, so this one has its type in row 31 and its two notes in rows
    // 32 and 33.
    const auto trigger2Low = 18 + 7 * 2, trigger2Type = 17 + 7 * 2;
    // The note rows span 0 to 128, so note 60 is normalised as 0.46875.
    const auto sixty = 60.0f / 128.0f;

    sound.setRealValue (trigger2Type, 1.0f);
    EXPECT_EQ (sound.getParameterText (trigger2Low, sixty), brackvane_utilities::noteNumberToName (60));
    // The full value would be 128, which is no MIDI note, so the name is that of 127.
    EXPECT_EQ (sound.getParameterText (trigger2Low + 1, 1.0f), brackvane_utilities::noteNumberToName (127));

    sound.setRealValue (trigger2Type, 0.0f);
    EXPECT_EQ (sound.getParameterText (trigger2Low, sixty), "60");
}

TEST (BusDocument, EffectRowsTakeTheirMeaningFromTheEffectInTheSlot)
{
    BusDocument bus (nullptr, manager(), 1);
    EXPECT_EQ (bus.getParameterName (3), "Sound Overdrive Type"); // Distortion by default
    // Slot 1 of a bus has its effect rows from row 3 on, so row 18 is number 15.
    EXPECT_EQ (bus.getParameterName (18), "Bus FX1 15");           // past the distortion's 6 rows

    bus.setRealValue (2, 6.0f); // Reverb Natural in slot 1
    // The reverb's 16 rows are 3 to 18, which makes this its last one; row 20 below is already
    // outside.
    EXPECT_EQ (bus.getParameterName (18), "Sound Reverb Pan");
    EXPECT_EQ (bus.getParameterDefault (18), 0.5f);
    EXPECT_EQ (bus.getParameterUnit (8), "s");       // "Sound Reverb Decay"
    EXPECT_EQ (bus.getParameterText (8, 0.3f), manager()->valueToText (&bus.getParameterInfo (8), 0.3f));
    EXPECT_EQ (bus.getParameterText (20, 0.3f), ""); // past the reverb's 16 rows

    // Slot 2 repeats the layout 32 rows later: type in 34, effect rows from 35. The filter fills
    // 35 to 37, so 38 gets the plain slot name.
    bus.setRealValue (34, 4.0f); // Filter in slot 2
    EXPECT_EQ (bus.getParameterName (35), "Sound Filter Type");
    EXPECT_EQ (bus.getParameterName (38), "Bus FX2 03");
    // This row belongs to the slot and not to its effect, so it keeps the bus name whatever the
    // type is.
    EXPECT_EQ (bus.getParameterName (1), "Bus FX1 Active");
}
