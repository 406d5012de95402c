/*
 * Ties the row constants of CatalogueRows to the real catalogue, so that code using a constant
 * reaches the row it means. Constants are plain indexes, and a row inserted in a table moves each
 * row after it, which the compiler can't notice. The list below pairs part and row with the
 * expected name; the first test asks the manager for each name and, for Sound rows, also looks at
 * the instrument's copy. The second test compares table sizes with the count constants and holds
 * the boundary on which the copy check rests.
 */
#include "model/CorvantParameterManager.h"
#include "model/catalogue/Catalogue.h"
#include "model/catalogue/CatalogueRows.h"

#include <gtest/gtest.h>

#include <string>

using Morvex::CorvantParameterManager;
using namespace Morvex::CatalogueRows;

namespace
{
// The aliases take their values from the manager, so the lookups follow its part numbering, and
// they keep the long list below readable. The automation entries name the first numbered slot and
// then the eight named ones, which start at row 32 after the 32 numbered slots.
constexpr int automation = CorvantParameterManager::automationPart;
// The instrument part has two ranges of rows. Those below instrumentVersion repeat the Sound rows
// at the same indexes, and the instrument's own rows start at instrumentVersion. That is why one
// instrument entry below can use a Sound constant, soundArpActive, and expect "Instrument Sound
// Arp Active".
constexpr int instrument = CorvantParameterManager::instrumentPart;
// The bus entries can be followed by number: the FX1 Active row is 1 and a slot is 32 rows long,
// so (numBusFxSlots - 1) * busFxStride adds 96 and lands on row 97, "Bus FX4 Active". The
// compressor entries name the first row of each group of four, such as 130 for RMS and 138 for
// Output.
constexpr int bus = CorvantParameterManager::busPart;
// Entries with this part are looked up twice, once in the Sound part and once in the instrument
// part. soundVersion, for example, must give "Sound Version" and then "Instrument Sound Version"
// at the same index.
constexpr int sound = CorvantParameterManager::soundPart;
// Names in this part start with "Global ", and a row's own words follow. The doubled word in
// "Global Global Author" is therefore the full expected name and must not be shortened.
constexpr int global = CorvantParameterManager::globalPart;

// One expectation, filled in by position as part, row and name. A constant added to CatalogueRows
// is checked only once it has an entry in the list, because C++ gives no way to walk the constants
// of a namespace. For a repeated group, add the first member and a far one: with soundOscStride
// one too large, Osc 1 would still match but Osc 4 would be looked up 3 rows late. The further the
// member, the more a small error in the stride shows, as with Assign 200, which lies 199 strides
// after Assign 001.
struct NamedRow
{
    // Needed beside the row because indexes start again at 0 in each part; row 0 alone could be
    // "Auto 001" or "Bus Version".
    int part;
    // Counted from 0 within the part, and often computed. Groups whose members lie apart add a
    // multiple of a stride, while members that sit side by side add a plain offset:
    // soundOsc1SampleList + 3 is Osc 4, and soundMacro001 + numMacros - 1 is the last macro, 032.
    int row;
    // Must match in full, with prefix, spacing and digits. Numbering differs between groups:
    // triggers count from 00, so one stride past "Trigger 00" is "Trigger 01", while macros count
    // from 001 and oscillators from a plain 1. The pointer refers to a string literal, so nothing
    // has to be freed.
    const char* name; // the catalogue's name of that row
};

/** Every constant of CatalogueRows with the name it stands for; a family also by a later member,
    which holds its stride. */
const NamedRow namedRows[] = {
    { automation, automationAuto001, "Auto 001" },
    { automation, automationLfo1Pos, "LFO 1 Pos" },
    { automation, automationLfo2Pos, "LFO 2 Pos" },
    { automation, automationArpActive, "Arp Active" },
    { automation, automationArpLatch, "Arp Latch" },
    { automation, automationEffectMix, "Effect Mix" },
    { automation, automationMasterVolume, "Master Volume" },
    { automation, automationLfo1Level, "LFO 1 Level" },
    { automation, automationLfo2Level, "LFO 2 Level" },

    { sound, soundVersion, "Sound Version" },
    { sound, soundLowKey, "Sound Low Key" },
    { sound, soundHighKey, "Sound High Key" },
    { sound, soundLowVel, "Sound Low Vel" },
    { sound, soundHighVel, "Sound High Vel" },
    { sound, soundTriggerDelayClockActive, "Sound Trigger Delay Clock Active" },
    { sound, soundTriggerDelayTime, "Sound Trigger Delay Time" },
    { sound, soundTriggerDelayClock, "Sound Trigger Delay Clock" },
    { sound, soundTriggerNote, "Sound Trigger Note" },
    { sound, soundTrigger00Logic, "Sound Trigger 00 Logic" },
    { sound, soundTrigger00Logic + soundTriggerStride, "Sound Trigger 01 Logic" },
    { sound, soundVoiceAssign, "Sound Voice Assign" },
    { sound, soundUnisonCount, "Sound Unison Count" },
    { sound, soundUnisonDetune, "Sound Unison Detune" },
    { sound, soundUnisonStereoSpread, "Sound Unison Stereo Spread" },
    { sound, soundUniTranspose01, "Sound Uni Transpose 01" },
    { sound, soundFmAlgorithm, "Sound FM Algorithm" },
    { sound, soundRingMod, "Sound Ring Mod" },
    { sound, soundOctave, "Sound Octave" },
    { sound, soundSemitone, "Sound Semitone" },
    { sound, soundDetune, "Sound Detune" },
    { sound, soundPitch, "Sound Pitch" },

    { sound, soundOsc1Active, "Sound Osc 1 Active" },
    { sound, soundOsc2Active, "Sound Osc 2 Active" },
    { sound, soundOsc1Active + (numOscillators - 1) * soundOscStride, "Sound Osc 4 Active" },
    { sound, soundOsc1Type, "Sound Osc 1 Type" },
    { sound, soundOsc1Level, "Sound Osc 1 Level" },
    { sound, soundOsc1Octave, "Sound Osc 1 Octave" },
    { sound, soundOsc1Semitone, "Sound Osc 1 Semitone" },
    { sound, soundOsc1Detune, "Sound Osc 1 Detune" },
    { sound, soundOsc1Pitch, "Sound Osc 1 Pitch" },
    { sound, soundOsc1SyncFrequency, "Sound Osc 1 Sync Frequency" },
    { sound, soundOsc1StartPhase, "Sound Osc 1 Start Phase" },
    { sound, soundOsc1Saturation, "Sound Osc 1 Saturation" },
    { sound, soundOsc1Asymmetry, "Sound Osc 1 Asymmetry" },
    { sound, soundOsc1Shape, "Sound Osc 1 Shape" },
    { sound, soundOsc1SampleStart, "Sound Osc 1 Sample Start" },
    { sound, soundOsc1SampleLegato, "Sound Osc 1 Sample Legato" },
    { sound, soundOsc1SamplePath, "Sound Osc 1 Sample Path" },
    { sound, soundOsc1SampleSet, "Sound Osc 1 Sample Set" },
    { sound, soundOsc1SampleKeyShift, "Sound Osc 1 Sample Key Shift" },
    { sound, soundOsc1SampleVelShift, "Sound Osc 1 Sample Vel Shift" },
    { sound, soundOscSamplePath[0], "Sound Osc 1 Sample Path" },
    { sound, soundOscSamplePath[1], "Sound Osc 2 Sample Path" },
    { sound, soundOscSamplePath[2], "Sound Osc 3 Sample Path" },
    { sound, soundOscSamplePath[3], "Sound Osc 4 Sample Path" },

    { sound, soundPitchRows[0], "Sound Pitch" },
    { sound, soundPitchRows[1], "Sound Osc 1 Pitch" },
    { sound, soundPitchRows[2], "Sound Osc 2 Pitch" },
    { sound, soundPitchRows[3], "Sound Osc 3 Pitch" },
    { sound, soundPitchRows[4], "Sound Osc 4 Pitch" },

    { sound, soundFilter1Active, "Sound Filter 1 Active" },
    { sound, soundFilter1Type, "Sound Filter 1 Type" },
    { sound, soundFilter1Cutoff, "Sound Filter 1 Cutoff" },
    { sound, soundDriveActive, "Sound Drive Active" },
    { sound, soundDriveType, "Sound Drive Type" },
    { sound, soundDriveOverdrive, "Sound Drive Overdrive" },
    { sound, soundFilter2Active, "Sound Filter 2 Active" },
    { sound, soundFilter2Type, "Sound Filter 2 Type" },
    { sound, soundFilter2Cutoff, "Sound Filter 2 Cutoff" },
    { sound, soundGlideActive, "Sound Glide Active" },
    { sound, soundGlideType, "Sound Glide Type" },
    { sound, soundGlideLegato, "Sound Glide Legato" },
    { sound, soundGlideRate, "Sound Glide Rate" },
    { sound, soundPitchBendUp, "Sound Pitch Bend Up" },
    { sound, soundPitchBendDown, "Sound Pitch Bend Down" },
    { sound, soundMute, "Sound Mute" },
    { sound, soundSolo, "Sound Solo" },
    { sound, soundVolume, "Sound Volume" },
    { sound, soundPan, "Sound Pan" },
    { sound, soundOutputBus, "Sound Output Bus" },
    { sound, soundEffectMix, "Sound Effect Mix" },
    { sound, soundSustainPedalActive, "Sound Sustain Pedal Active" },
    { sound, soundSostenutoPedalActive, "Sound Sostenuto Pedal Active" },
    { sound, soundBusEffectMix, "Sound Bus Effect Mix" },

    { sound, soundLfo1ClockActive, "Sound LFO 1 Clock Active" },
    { sound, soundLfo1MonoActive, "Sound LFO 1 Mono Active" },
    { sound, soundLfo1SlotCount, "Sound LFO 1 Slot Count" },
    { sound, soundLfo1SlotBlend, "Sound LFO 1 Slot Blend" },
    { sound, soundLfo1Level, "Sound LFO 1 Level" },
    { sound, soundLfo1StartPhase1, "Sound LFO 1 Start Phase 1" },
    { sound, soundLfo2SlotBlend, "Sound LFO 2 Slot Blend" },
    { sound, soundLfo2Level, "Sound LFO 2 Level" },
    { sound, soundLfo1ClockActive + 7 * soundLfoStride, "Sound LFO 8 Clock Active" },
    { sound, soundEnv1SustainStage, "Sound Env 1 Sustain Stage" },
    { sound, soundEnv1Trigger, "Sound Env 1 Trigger" },
    { sound, soundEnv1Trigger + 3 * soundEnvStride, "Sound Env 4 Trigger" },

    { sound, soundEqActive, "Sound EQ Active" },
    { sound, soundEqLowType, "Sound EQ Low Type" },
    { sound, soundEqLowFrequency, "Sound EQ Low Frequency" },
    { sound, soundEqLowGain, "Sound EQ Low Gain" },
    { sound, soundEqLowQuality, "Sound EQ Low Quality" },
    { sound, soundEqMid1Frequency, "Sound EQ Mid 1 Frequency" },
    { sound, soundEqMid1Gain, "Sound EQ Mid 1 Gain" },
    { sound, soundEqMid1Quality, "Sound EQ Mid 1 Quality" },
    { sound, soundEqMid2Frequency, "Sound EQ Mid 2 Frequency" },
    { sound, soundEqMid2Gain, "Sound EQ Mid 2 Gain" },
    { sound, soundEqHighType, "Sound EQ High Type" },
    { sound, soundEqHighFrequency, "Sound EQ High Frequency" },
    { sound, soundEqHighGain, "Sound EQ High Gain" },
    { sound, soundEqHighQuality, "Sound EQ High Quality" },
    { sound, soundFx1Active, "Sound FX1 Active" },
    { sound, soundFx1Type, "Sound FX1 Type" },
    { sound, soundFx1Parameter00, "Sound FX1 00" },
    { sound, soundFx1Active + (numSoundFxSlots - 1) * soundFxStride, "Sound FX4 Active" },
    { sound, soundFx1Parameter00 + (numSoundFxSlots - 1) * soundFxStride, "Sound FX4 00" },

    { sound, soundAssign001Source1, "Sound Assign 001 Source 1" },
    { sound, soundAssign001Source1 + 199 * soundAssignStride, "Sound Assign 200 Source 1" },
    { sound, soundAssign200Depth, "Sound Assign 200 Depth" },
    { sound, soundModifier001SourceA, "Sound Modifier 001 Source A" },
    { sound, soundModifier001SourceA + 31 * soundModifierStride, "Sound Modifier 032 Source A" },
    { sound, soundMacro001Polarity, "Sound Macro 001 Polarity" },
    { sound, soundMacro001, "Sound Macro 001" },
    { sound, soundMacro002, "Sound Macro 002" },
    { sound, soundMacro031, "Sound Macro 031" },
    { sound, soundMacro032, "Sound Macro 032" },
    { sound, soundMacro001 + numMacros - 1, "Sound Macro 032" },
    { sound, soundMacro001Name, "Sound Macro 001 Name" },

    { sound, soundArpActive, "Sound Arp Active" },
    { sound, soundArpLatch, "Sound Arp Latch" },
    { sound, soundArpFreeze, "Sound Arp Freeze" },
    { sound, soundArpDirection, "Sound Arp Direction" },
    { sound, soundArpClock, "Sound Arp Clock" },
    { sound, soundArpLength, "Sound Arp Length" },
    { sound, soundArpOctaveRange, "Sound Arp Octave Range" },
    { sound, soundArpRepeat, "Sound Arp Repeat" },
    { sound, soundArpMaximumNotes, "Sound Arp Maximum Notes" },
    { sound, soundArpSortOrder, "Sound Arp Sort Order" },
    { sound, soundArpVelocityMode, "Sound Arp Velocity Mode" },
    { sound, soundArpFixVelocity, "Sound Arp Fix Velocity" },
    { sound, soundArpNoteMode, "Sound Arp Note Mode" },
    { sound, soundArpLowestNote, "Sound Arp Lowest Note" },
    { sound, soundArpHighestNote, "Sound Arp Highest Note" },
    { sound, soundArpSwing, "Sound Arp Swing" },
    { sound, soundArpMidiData, "Sound Arp MIDI Data" },
    { sound, soundArpPattern, "Sound Arp Pattern" },
    { sound, soundArpPatternReset, "Sound Arp Pattern Reset" },
    { sound, soundArpStepCount, "Sound Arp Step Count" },
    { sound, soundArpRandStep, "Sound Arp Rand Step" },
    { sound, soundArpRandPosition, "Sound Arp Rand Position" },
    { sound, soundArpRandLength, "Sound Arp Rand Length" },
    { sound, soundArpRandVel, "Sound Arp Rand Vel" },
    { sound, soundArpRandCv1, "Sound Arp Rand CV1" },
    { sound, soundArpRandCv2, "Sound Arp Rand CV2" },
    { sound, soundOsc1GrainDensity, "Sound Osc 1 Grain Density" },
    { sound, soundOsc1GrainDensity + soundOscStride, "Sound Osc 2 Grain Density" },
    { sound, soundOsc1GrainWindow, "Sound Osc 1 Grain Window" },
    { sound, soundOsc1GrainPosition, "Sound Osc 1 Grain Position" },
    { sound, soundOsc1GrainSpeed, "Sound Osc 1 Grain Speed" },
    { sound, soundOsc1GrainLength, "Sound Osc 1 Grain Length" },
    { sound, soundOsc1GrainPitch, "Sound Osc 1 Grain Pitch" },
    { sound, soundOsc1GrainRamp, "Sound Osc 1 Grain Ramp" },
    { sound, soundOsc1GrainSymmetry, "Sound Osc 1 Grain Symmetry" },
    { sound, soundOsc1GrainPositionRandom, "Sound Osc 1 Grain Position Random" },
    { sound, soundOsc1GrainSpeedRandom, "Sound Osc 1 Grain Speed Random" },
    { sound, soundOsc1GrainLengthRandom, "Sound Osc 1 Grain Length Random" },
    { sound, soundOsc1GrainLengthKeytrack, "Sound Osc 1 Grain Length Keytrack" },
    { sound, soundOsc1GrainPitchRandom, "Sound Osc 1 Grain Pitch Random" },
    { sound, soundOsc1SuperWaveMix, "Sound Osc 1 Super Wave Mix" },
    { sound, soundOsc1SuperWaveDetune, "Sound Osc 1 Super Wave Detune" },
    { sound, soundOsc1SampleSetCount, "Sound Osc 1 Sample Set Count" },
    { sound, soundOsc1SampleRobbingMode, "Sound Osc 1 Sample Robbing Mode" },
    { sound, soundOsc1NoteOffTrigger, "Sound Osc 1 Note Off Trigger" },
    { sound, soundOsc1NoteOffTrigger + 3 * soundOscStride, "Sound Osc 4 Note Off Trigger" },

    { sound, soundMpeActive, "Sound MPE Active" },
    { sound, soundMpePressureToX, "Sound MPE Pressure To X" },
    { sound, soundMpeTimbreToY, "Sound MPE Timbre To Y" },
    { sound, soundName, "Sound Name" },
    { sound, soundAuthor, "Sound Author" },
    { sound, soundOsc1SampleList, "Sound Osc 1 Sample List" },
    { sound, soundOsc1SampleList + 3, "Sound Osc 4 Sample List" },
    { sound, soundOsc1SampleName, "Sound Osc 1 Sample Name" },
    { sound, soundOsc1SampleName + 3, "Sound Osc 4 Sample Name" },
    { sound, soundArpPatternPath, "Sound Arp Pattern Path" },

    { sound, soundPressure, "Sound Pressure" },
    { sound, soundPitchBend, "Sound Pitch Bend" },
    { sound, soundModWheel, "Sound Mod Wheel" },
    { sound, soundBreath, "Sound Breath" },
    { sound, soundFoot, "Sound Foot" },
    { sound, soundMidiVolume, "Sound MIDI Volume" },
    { sound, soundMidiPanning, "Sound MIDI Panning" },
    { sound, soundMidiExpression, "Sound MIDI Expression" },
    { sound, soundSustainPedal, "Sound Sustain Pedal" },
    { sound, soundSostenutoPedal, "Sound Sostenuto Pedal" },
    { sound, soundMpeTimbre, "Sound MPE Timbre" },
    { sound, soundMpePitchBend, "Sound MPE Pitch Bend" },
    { sound, soundMpePressure, "Sound MPE Pressure" },
    { sound, soundFxLevel, "Sound FX Level" },

    { sound, soundVuSum, "Sound VU Sum" },
    { sound, soundVuLeft, "Sound VU Left" },
    { sound, soundVuRight, "Sound VU Right" },
    { sound, soundLfo1Phase, "Sound LFO 1 Phase" },
    { sound, soundLfo1Output, "Sound LFO 1 Output" },
    { sound, soundLfo1SlotOutput, "Sound LFO 1 Slot Output" },
    { sound, soundCompressor1Rms, "Sound Compressor 1 RMS" },
    { sound, soundCompressor1Gain, "Sound Compressor 1 Gain" },
    { sound, soundCompressor1Output, "Sound Compressor 1 Output" },
    { sound, soundCompressor4Output, "Sound Compressor 4 Output" },
    { sound, soundOsc1SampleError, "Sound Osc 1 Sample Error" },
    { sound, soundOsc1SampleError + 3, "Sound Osc 4 Sample Error" },

    { instrument, soundArpActive, "Instrument Sound Arp Active" },
    { instrument, instrumentVersion, "Instrument Version" },
    { instrument, instrumentVoiceCount, "Instrument Voice Count" },
    { instrument, instrumentTempo, "Instrument Tempo" },
    { instrument, instrumentSyncExternal, "Instrument Sync External" },
    { instrument, instrumentTriggerNote, "Instrument Trigger Note" },
    { instrument, instrumentSoundCount, "Instrument Sound Count" },
    { instrument, instrumentSoundSelect, "Instrument Sound Select" },
    { instrument, instrumentBusSelect, "Instrument Bus Select" },
    { instrument, instrumentLfo1Select, "Instrument LFO 1 Select" },
    { instrument, instrumentLfo2Select, "Instrument LFO 2 Select" },
    { instrument, instrumentMasterTune, "Instrument Master Tune" },
    { instrument, instrumentModSeqActive, "Instrument Mod Seq Active" },
    { instrument, instrumentModSeqPattern, "Instrument Mod Seq Pattern" },
    { instrument, instrumentModSeqLoop, "Instrument Mod Seq Loop" },
    { instrument, instrumentModSeqLength, "Instrument Mod Seq Length" },
    { instrument, instrumentModSeqTrigger, "Instrument Mod Seq Trigger" },
    { instrument, instrumentModSeqPos, "Instrument Mod Seq Pos" },
    { instrument, instrumentName, "Instrument Name" },
    { instrument, instrumentPack, "Instrument Pack" },
    { instrument, instrumentAuthor, "Instrument Author" },
    { instrument, instrumentCategory, "Instrument Category" },
    { instrument, instrumentStyle, "Instrument Style" },
    { instrument, instrumentCharacter, "Instrument Character" },
    { instrument, instrumentComment, "Instrument Comment" },
    { instrument, instrumentImage, "Instrument Image" },
    { instrument, instrumentVuLeft, "Instrument VU Left" },
    { instrument, instrumentVuRight, "Instrument VU Right" },
    { instrument, instrumentAnyArpActive, "Instrument Any Arp Active" },
    { instrument, instrumentAnyArpLatched, "Instrument Any Arp Latched" },
    { instrument, instrumentAnyMpeActive, "Instrument Any MPE Active" },
    { instrument, instrumentProgress, "Instrument Progress" },

    { bus, busFx1Active, "Bus FX1 Active" },
    { bus, busFx1Active + (numBusFxSlots - 1) * busFxStride, "Bus FX4 Active" },
    { bus, busCompressor1Rms, "Bus Compressor 1 RMS" },
    { bus, busCompressor1Gain, "Bus Compressor 1 Gain" },
    { bus, busCompressor1Output, "Bus Compressor 1 Output" },

    { global, globalGlobalAuthor, "Global Global Author" },
    { global, globalMultiCpu, "Global Multi CPU" },
    { global, globalOpenGl, "Global Open GL" },
    { global, globalPublicInstrumentPath, "Global Public Instrument Path" },
    { global, globalPrivateSamplePath, "Global Private Sample Path" },
    { global, globalMpeActive, "Global MPE Active" },
    { global, globalAssignActive, "Global Assign Active" },
    { global, globalAssignOff, "Global Assign Off" },
    { global, globalAssignStatusOff, "Global Assign Status Off" },
    { global, globalAddSound, "Global Add Sound" },
    { global, globalDuplicateSound, "Global Duplicate Sound" },
    { global, globalRemoveSound, "Global Remove Sound" },
    { global, globalSaveInstrument, "Global Save Instrument" },
    { global, globalSaveSound, "Global Save Sound" },
    { global, globalLoadSound, "Global Load Sound" },
    { global, globalRefreshPublicInstrumentBrowser, "Global Refresh Public Instrument Browser" },
    { global, globalRefreshPrivateInstrumentBrowser, "Global Refresh Private Instrument Browser" },
    { global, globalPreviousInstrument, "Global Previous Instrument" },
    { global, globalNextInstrument, "Global Next Instrument" },
    { global, globalPanic, "Global Panic" },
    { global, globalCpu, "Global CPU" },
    { global, globalCpuClip, "Global CPU Clip" },
    { global, globalUsedVoices, "Global Used Voices" },
    { global, globalModSeqRecord, "Global Mod Seq Record" },
    { global, globalModSeqEngage, "Global Mod Seq Engage" },
    { global, globalModSeqClear, "Global Mod Seq Clear" },
};
} // namespace

// Looks names up through the manager, the same object that serves parameters by part and index,
// instead of reading the tables directly. When a row is inserted or removed, the entries after
// that point fail together, each showing the neighbour's name it got. A single failure points
// rather to one wrong constant or one renamed row. For a deliberate rename, change the expected
// text here as well.
TEST (CatalogueRows, EveryNamedRowHasItsNameInTheCatalogue)
{
    // Fetched once and used for the whole list, so all names come from the same manager.
    auto* manager = CorvantParameterManager::getInstance();
    // Fatal, because the loop dereferences the pointer for each entry; going on with null would
    // crash instead of reporting a failure.
    ASSERT_NE (manager, nullptr);

    // The checks inside are EXPECT, not ASSERT, so one run goes through the whole list and reports
    // every wrong entry. That makes it possible to see from which row onwards the indexes are
    // shifted.
    for (const auto& r : namedRows)
    {
        // A failed comparison shows the two texts but not where they were looked up. The trace
        // adds part and row to failures in this pass of the loop and is dropped at the end of the
        // pass, so it can't mark the next entry.
        SCOPED_TRACE (std::string (r.name) + " (part " + std::to_string (r.part) + ", row " + std::to_string (r.row) + ")");
        // toStdString gives a std::string, so the comparison with the const char* is by content
        // and not by address. The middle argument is 0 throughout this test; only part and row
        // change from entry to entry.
        EXPECT_EQ (manager->getName (r.part, 0, r.row).toStdString(), r.name);

        // The instrument's copy of a Sound row sits at the same row.
        if (r.part == sound && r.row < instrumentVersion)
        {
            // The copy's name is the Sound name with "Instrument " put in front, so "Sound Pan"
            // becomes "Instrument Sound Pan". The bound in the condition matters because the index
            // instrumentVersion already belongs to the instrument's own "Instrument Version" row;
            // from there on the two parts no longer run in parallel.
            EXPECT_EQ (manager->getName (instrument, 0, r.row).toStdString(), std::string ("Instrument ") + r.name);
        }
    }
}

// Names alone don't show where a table ends: a row appended after the last named one would leave
// the whole list above passing. These comparisons catch that. Whoever adds or removes a row must
// change the table and its count constant in the same step.
TEST (CatalogueRows, CountsMatchTheTables)
{
    // The automation table's own test expects 40 rows, so automationRowCount has to be 40 too, and
    // both places change together.
    EXPECT_EQ (Morvex::catalogue::automationTable().numRows, automationRowCount);
    // This count does double duty: it is the size of the Sound table and, through the last check,
    // the index at which the instrument's own rows begin.
    EXPECT_EQ (Morvex::catalogue::soundTable().numRows, soundRowCount);
    // Likewise tied to a literal elsewhere: the bus table's test expects 142 rows, the last of
    // them "Bus Compressor 4 Output" at 141.
    EXPECT_EQ (Morvex::catalogue::busTable().numRows, busRowCount);
    // If the Sound table grew by one row and instrumentVersion stayed, the new last Sound row
    // would have the index of "Instrument Version", and a lookup meant for its copy would reach
    // the wrong parameter.
    EXPECT_EQ (instrumentVersion, soundRowCount); // the instrument's copy of the Sound rows ends there
}
