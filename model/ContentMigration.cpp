/*
 * Rewrites the rows of loaded sounds and instruments of older versions to suit the current one,
 * and notes the steps in a report. Both entry points go through migrateVersion, which picks the
 * steps from the sound's version row, so that row must not be stamped with currentVersion before
 * it has run. migrateInstrument walks its child sounds and converts each exact pitch-bend
 * assignment; migrateSound takes one sound, converts the first match and then also cleans up its
 * assignments. The steps share no state but the documents' rows and the report, and later steps
 * work on what earlier ones left.
 */
#include "model/ContentMigration.h"

#include "model/InstrumentDocument.h"
#include "model/SoundDocument.h"
#include "model/catalogue/CatalogueRows.h"

#include <cmath>
#include <cstdint>
#include <set>

namespace Morvex
{
namespace
{
// Modulation sources and destinations.
constexpr int sourceMax = 1, sourcePitchBend = 8, sourceLfo1 = 14, sourceLfo2 = 15, sourceMacro31 = 88, sourceMacro32 = 89;
constexpr int destinationSoundPitch = CatalogueRows::soundPitch;

constexpr int automationPart = 0;

/** Shared by both migrations: the effect defaults, then the pitch-bend conversion of every
    assignment (the instrument's form) or of the first one found in either order (the sound's). */
enum class PitchBendAssignments { everyExactMatch, firstFound };

// In the exact form Pitch Bend must be the first source and Max the second. If several assignments
// match, the last one decides the range, because each conversion overwrites both range rows.
void effectStepWithConversion (SoundDocument& sound, PitchBendAssignments which, juce::String& report)
{
    ContentMigration::setEffectDefaults (sound, report);

    if (which == PitchBendAssignments::firstFound)
    {
        int k = 0, firstRow = 0;

        if (sound.findAssignment (sourcePitchBend, sourceMax, destinationSoundPitch, k, firstRow))
            ContentMigration::convertPitchBend (sound, k, report);

        return;
    }

    for (int k = 0; k < SoundDocument::numAssignments; ++k)
    {
        int source1 = 0, source2 = 0, destination = 0;
        float depth = 0.0f;
        sound.getAssignment (k, source1, source2, destination, depth);

        if (source1 == sourcePitchBend && source2 == sourceMax && destination == destinationSoundPitch)
            ContentMigration::convertPitchBend (sound, k, report);
    }
}

/** The version steps; true when the effect step ran (which counts as a change). */
bool migrateVersion (SoundDocument& sound, InstrumentDocument* instrument, int soundNumber, PitchBendAssignments which,
                     juce::String& report)
{
    // The steps are alternatives, not a chain: versions below 3 get the unison fix, version 4 the
    // LFO step if there is an instrument to read from, and version 3 neither. The effect step then
    // runs for each version below 5.
    const auto version = static_cast<int> (sound.getRealValue (SoundDocument::versionRow));

    if (version >= 5)
        return false;

    if (version < 3)
        ContentMigration::fixUnison (sound, report);
    else if (version == 4 && instrument != nullptr)
        ContentMigration::updateLfoDepths (sound, *instrument, soundNumber, report);

    effectStepWithConversion (sound, which, report);
    return true;
}

void appendReport (juce::String& report, const juce::String& text)
{
    if (report.isEmpty())
        report = text;
    else
        report << text;
}
} // namespace

void ContentMigration::fixUnison (SoundDocument& sound, juce::String& report)
{
    const auto unison = sound.getRealValue (CatalogueRows::soundUnisonCount);

    if (unison < 1.0f)
    {
        // The report is written before the row changes, as it quotes both the old real count and
        // the old normalised value.
        report << "Unison Count changed from " << static_cast<int> (unison) << " to 1, normal value was "
               << juce::String (static_cast<double> (sound.getValue (CatalogueRows::soundUnisonCount))) << "\n";
        sound.setRealValue (CatalogueRows::soundUnisonCount, 1.0f);
    }
}

void ContentMigration::updateLfoDepths (SoundDocument& sound, InstrumentDocument& instrument, int soundNumber, juce::String& report)
{
    report << "LFO Depth controls updated\n";

    // The instrument's rows are addressed by global ID, base plus row. If LFO 1 Select holds 2,
    // the sound with number 2 takes the instrument's macro 31 value as its LFO 1 level, and a
    // sound with another number takes 1.
    const auto base = instrument.getGlobalParameterID (InstrumentDocument::documentType, 0, 0);
    auto levelFor = [&] (int selectRow, int macroRow) {
        return static_cast<int> (instrument.getRealValue (base + selectRow)) == soundNumber ? instrument.getRealValue (base + macroRow) : 1.0f;
    };

    sound.setRealValue (CatalogueRows::soundLfo1Level, levelFor (CatalogueRows::instrumentLfo1Select, CatalogueRows::soundMacro031));
    sound.setRealValue (CatalogueRows::soundLfo2Level, levelFor (CatalogueRows::instrumentLfo2Select, CatalogueRows::soundMacro032));

    // The level row now carries the macro's value, so Max replaces the macro as second source;
    // otherwise the macro would scale the LFO a second time. Just this source order is matched.
    for (int k = 0; k < SoundDocument::numAssignments; ++k)
    {
        const auto first = SoundDocument::firstAssignmentRow + 4 * k;
        const auto source1 = sound.getIntValue (first);
        const auto source2 = sound.getIntValue (first + 1);

        if ((source1 == sourceLfo1 && source2 == sourceMacro31) || (source1 == sourceLfo2 && source2 == sourceMacro32))
            sound.setRealValue (first + 1, static_cast<float> (sourceMax));
    }
}

// Overwrites the chosen row whatever it holds, so it must not run on sounds whose users could
// already set these parameters; migrateVersion calls it for versions below 5. Slots with an effect
// type not listed in the switch stay as they are.
void ContentMigration::setEffectDefaults (SoundDocument& sound, juce::String& report)
{
    struct EffectDefault
    {
        int rowWithinSlot;
        float value;
        const char* what;
    };

    // The records are static, so the returned pointer stays valid after the lambda returns.
    auto defaultFor = [] (int effectType) -> const EffectDefault* {
        static const EffectDefault drive { 5, 1.0f, " Drive Mix set to 100%\n" };
        static const EffectDefault chorus { 7, 0.0f, " Chorus Ramp set to 0%\n" };
        static const EffectDefault delay { 12, 0.5f, " Delay Pan set to center\n" };
        static const EffectDefault reverb { 15, 0.5f, " Reverb Pan set to center\n" };

        switch (effectType)
        {
            case 0:  return &drive;
            case 1:  return &chorus;
            case 5:  return &delay;
            case 6:
            case 7:
            case 8:  return &reverb;
            default: return nullptr;
        }
    };

    for (int s = 1; s <= SoundDocument::numEffectSlots; ++s)
    {
        int effectType = 0, slotBase = 0;
        sound.getEffectSlotType (s - 1, effectType, slotBase);

        if (const auto* fix = defaultFor (effectType))
        {
            // Slots count from 1 here for the report, hence s - 1. The first generic row lies two
            // past the slot's first row, and rowWithinSlot counts from there.
            const auto first = SoundDocument::firstEffectSlotRow + 2 + SoundDocument::rowsPerEffectSlot * (s - 1);
            sound.setRealValue (first + fix->rowWithinSlot, fix->value);
            report << "FX " << s << fix->what;
        }
    }
}

void ContentMigration::convertPitchBend (SoundDocument& sound, int k, juce::String& report)
{
    const auto first = SoundDocument::firstAssignmentRow + 4 * k;
    // The depth must be read before the rows are cleared below. It acts as a signed square: 0.125
    // gives 0.125 * 0.125 * 128 = 2 semitones up and -2 down, and -0.25 gives -8 up and 8 down.
    // The report cuts off the fraction; the rows get the full value.
    const auto depth = sound.getRealValue (first + 3);
    const auto semitones = std::abs (depth) * depth * 128.0f;

    report << "Pitch Bend Up/Down set to " << static_cast<int> (semitones) << "\n";

    // The destination row goes last, so while it is still set, both sources and the depth are
    // already 0.
    for (auto row : { first, first + 1, first + 3, first + 2 })
        sound.setRealValue (row, 0.0f);

    sound.setRealValue (CatalogueRows::soundPitchBendUp, semitones);
    sound.setRealValue (CatalogueRows::soundPitchBendDown, -semitones);
}

void ContentMigration::cleanUpAssignments (SoundDocument& sound, juce::String& report)
{
    std::set<std::int64_t> seen;

    for (int k = 0; k < SoundDocument::numAssignments; ++k)
    {
        int source1 = 0, source2 = 0, destination = 0;
        float depth = 0.0f;
        sound.getAssignment (k, source1, source2, destination, depth);

        // One zero among the three is enough. The text is taken before clearing, while the rows
        // still hold the assignment, and its key never enters the set.
        if (source1 == 0 || source2 == 0 || destination == 0)
        {
            report << "Removed invalid assignment: " << sound.describeAssignment (k) << "\n";
            sound.clearAssignment (k);
            continue;
        }

        // Widened to 64 bits before shifting, as a 32-bit shift would not fit an int. The sources
        // sit in separate places, so 8 with 1 and 1 with 8 give different keys and are not
        // duplicates of each other.
        const auto key = (static_cast<std::int64_t> (source1) << 32) + (static_cast<std::int64_t> (source2) << 16) + destination;

        if (seen.insert (key).second)
            continue;

        int j = 0, firstRow = 0;
        sound.findAssignment (source1, source2, destination, j, firstRow);

        int s1 = 0, s2 = 0, d = 0;
        float earlierDepth = 0.0f;
        sound.getAssignment (j, s1, s2, d, earlierDepth);

        // Depths act as signed squares, so the squares are added and the root taken with the sum's
        // sign. Depths 0.6 and 0.8 give 0.36 + 0.64 = 1, so 1; -0.5 and 0.3 give -0.25 + 0.09 =
        // -0.16, so -0.4.
        const auto sum = std::abs (earlierDepth) * earlierDepth + std::abs (depth) * depth;
        const auto combined = sum >= 0.0f ? std::sqrt (sum) : -std::sqrt (-sum);
        sound.setRealValue (firstRow + 3, combined);

        report << "Removed duplicate assignment:\n" << sound.describeAssignment (k) << "\nand accumulated depth: "
               << juce::String (static_cast<double> (combined)) << " onto earlier assignment: " << j << "\n";
        sound.clearAssignment (k);
    }
}

bool ContentMigration::migrateSound (SoundDocument& sound, juce::String& report)
{
    // The result speaks for the version steps alone: a sound at version 7 is still cleaned up and
    // stamped, and the call returns false.
    if (static_cast<int> (sound.getRealValue (SoundDocument::versionRow)) == currentVersion)
        return false;

    const auto part = sound.getPartIndex();
    report << "Sound " << (part + 1) << "\n";

    // The cast gives null for a sound whose parent is not an instrument, and the LFO step is then
    // skipped.
    const auto changed = migrateVersion (sound, dynamic_cast<InstrumentDocument*> (sound.getParent()), part,
                                         PitchBendAssignments::firstFound, report);

    // Must follow the version steps, which can create work for it: once macro 31 has become Max,
    // an LFO 1 assignment may equal another one to the same destination, and the two are folded
    // here.
    cleanUpAssignments (sound, report);

    if (sound.getStringValue (SoundDocument::nameRow).isEmpty())
        sound.setStringValue (SoundDocument::nameRow, "Sound " + juce::String (part + 1));

    sound.setStringValue (CatalogueRows::soundArpPatternPath, {});

    // The meters, from VU Sum to Compressor 4 Output.
    for (int row = CatalogueRows::soundVuSum; row <= CatalogueRows::soundCompressor4Output; ++row)
        sound.setRealValue (row, 0.0f);

    sound.setRealValue (SoundDocument::versionRow, static_cast<float> (currentVersion));
    return changed;
}

bool ContentMigration::migrateInstrument (InstrumentDocument& instrument, juce::String& report)
{
    auto changed = false;

    // Done before the loop below, so that the children it walks include the new one.
    if (instrument.getNumChildrenOfType (automationPart) == 0)
        instrument.insertChild (automationPart, 0, false);

    // The instrument's plain getters and setters are given base plus row here, its Internal ones
    // the bare row. The old version is read now because the report needs it after the rows may
    // have been stamped.
    const auto base = instrument.getGlobalParameterID (InstrumentDocument::documentType, 0, 0);
    const auto oldVersion = instrument.getRealValue (base + InstrumentDocument::versionRow);

    if (instrument.getStringValueInternal (InstrumentDocument::nameRow).isEmpty())
        instrument.setStringValueInternal (InstrumentDocument::nameRow, "Untitled Instrument");

    const auto pitchWheelDefault = instrument.getParameterDefault (base + InstrumentDocument::pitchBendRow);

    // A wheel saved away from its default counts as a change by itself, even if no sound needs a
    // version step.
    if (instrument.getValue (base + InstrumentDocument::pitchBendRow) != pitchWheelDefault)
    {
        instrument.setValue (base + InstrumentDocument::pitchBendRow, pitchWheelDefault);
        changed = true;
    }

    instrument.setValueInternal (CatalogueRows::soundUnisonCount, 0.0f);

    // Lines are gathered in a text of their own, so that an instrument without changes adds
    // nothing to the caller's report.
    const auto name = instrument.getStringValueInternal (InstrumentDocument::nameRow);
    juce::String own;
    own << name << "\n"
        << "Converted from Sound Format " << static_cast<int> (oldVersion) << " to " << currentVersion << "\n";

    for (int position = 0; position < instrument.getNumChildren(); ++position)
    {
        auto* child = instrument.getChild (position);
        // Counts children of all types, so it may differ from the sound's part index plus 1, which
        // migrateSound reports. An unnamed sound at position 1 of "Bass" becomes "Bass2".
        const auto n = position + 1;

        if (auto* sound = dynamic_cast<SoundDocument*> (child))
        {
            sound->setValue (CatalogueRows::soundPitchBend, pitchWheelDefault);
            own << "Sound " << n << "\n";

            // The instrument's LFO select rows name sounds 0 to 3: the sound's part index.
            if (migrateVersion (*sound, &instrument, sound->getPartIndex(), PitchBendAssignments::everyExactMatch, own))
                changed = true;

            if (sound->getStringValue (SoundDocument::nameRow).isEmpty())
                sound->setStringValue (SoundDocument::nameRow, name + juce::String (n));

            sound->setStringValue (CatalogueRows::soundArpPatternPath, {});
            sound->setRealValue (SoundDocument::versionRow, static_cast<float> (currentVersion));
        }
    }

    // The sounds were stamped in the loop in any case; the instrument's two version rows are
    // stamped on a change alone.
    if (changed)
    {
        instrument.setRealValue (base + InstrumentDocument::versionRow, static_cast<float> (currentVersion));
        instrument.setRealValue (base + InstrumentDocument::instrumentVersionRow, static_cast<float> (currentVersion));
        appendReport (report, own);
    }

    return changed;
}

} // namespace Morvex
