/*
 * Gives a sound's rows their meaning where that depends on other rows, and manages its effect
 * slots and modulation assignments. Text and parsing first look for a depth aimed at a pitch, then
 * for effect rows, and leave the remaining rows to the manager or the base class.
 * getEffectSlotLocation turns a row into a slot and an offset, from which the slot's type row is
 * read. The assignment methods share findAssignment, which yields either a match or a free place.
 * State lives in the parameter rows, so a changed type or destination row changes how its
 * dependent rows read.
 */
#include "model/SoundDocument.h"

#include "model/ContentMigration.h"
#include "model/EffectSlotParameters.h"
#include "model/ParameterChoices.h"
#include "model/catalogue/Catalogue.h"
#include "utilities/TextHelpers.h"

#include <cmath>

namespace Morvex
{
namespace
{
constexpr int depthKind = 82, destinationKind = 91, triggerNoteKind = 146, sourceKind = 17;
constexpr int soundDestPart = 7;
constexpr int keySwitchTrigger = 1;

/** Effect types of a new sound's slots: Distortion, Chorus, Delay, Reverb Natural. */
constexpr int defaultEffectTypes[SoundDocument::numEffectSlots] = { 0, 1, 5, 6 };

bool isPitchDestination (int destination)
{
    for (auto pitch : CatalogueRows::soundPitchRows) // the sound's pitch and the four oscillators'
        if (destination == pitch)
            return true;

    return false;
}

// A source outside the list still gives readable text: its plain number.
juce::String sourceName (int source)
{
    const auto* list = getChoiceList (sourceKind);

    if (list != nullptr && source >= 0 && source < list->count)
        return juce::String::fromUTF8 ((*list)[source]);

    return juce::String (source);
}
} // namespace

SoundDocument::SoundDocument (BaseDocument* parent, ParameterManager* parameterManager, int part)
    : BaseDocument (parent, parameterManager, documentType, part)
{
    // Virtual calls made from a constructor run this class's version, not an override in a derived
    // class.
    resetEffectSlotTypes();
    setStringValue (nameRow, "Default");
}

bool SoundDocument::upgradeAfterLoad (juce::String& report)
{
    return ContentMigration::migrateSound (*this, report);
}

juce::String SoundDocument::getParameterUnit (int index)
{
    return getRecordUnit (index);
}

juce::String SoundDocument::getParameterText (int index, float x)
{
    if (isStringParameter (index))
        return getStringValue (index);

    const auto& record = manager->getParameterInfo (documentType, getPartIndex(), index);
    int slot = 0, rowsPerSlot = 0, rowWithinSlot = 0, slotBase = 0;

    // Tested before the other cases, since such a depth is printed with the destination's record
    // instead of its own.
    if (const auto* pitch = pitchDepthRecord (index, record))
        return manager->valueToText (pitch, x);

    if (record.kind == destinationKind)
        return getParameterName (static_cast<int> (ParameterInfo::fromNormalised (record, x)));

    // The record's kind must be tested first: getEffectSlotLocation also accepts trigger note
    // rows, which are handled below.
    if (record.kind == EffectSlotParameters::slotRowKind
        && getEffectSlotLocation (index, record, slot, rowsPerSlot, rowWithinSlot, slotBase))
    {
        int effectType = 0;
        getEffectSlotType (slot, effectType, slotBase);
        return getEffectParameterText (slot, effectType, rowWithinSlot, x);
    }

    if (record.kind == triggerNoteKind && getEffectSlotLocation (index, record, slot, rowsPerSlot, rowWithinSlot, slotBase))
    {
        // Splits 0..1 into 128 equal steps: 0.5 gives 64, and 1.0 would give 128 but is capped at
        // 127. A negative value or NaN fails the first test and gives 0.
        const auto note = x >= 0.0f ? std::min (static_cast<int> (std::min (x, 1.0f) * 128.0f), 127) : 0;

        // The trigger's second row decides between note name and number; for note row 25, slotBase
        // is 7 and the row read is 24.
        if (static_cast<int> (getRealValue (slotBase + firstTriggerRow + 1)) == keySwitchTrigger)
        {
            char name[brackvane_utilities::noteNameBufferSize];
            brackvane_utilities::noteNumberToNameBuffer (name, note);
            return name;
        }

        return juce::String (note);
    }

    return BaseDocument::getParameterText (index, x);
}

float SoundDocument::getValueForText (int index, const juce::String& text, float currentValue)
{
    // Text rows have no numeric value, so the current one is handed back.
    if (isStringParameter (index))
        return currentValue;

    const auto& record = manager->getParameterInfo (documentType, getPartIndex(), index);

    if (const auto* pitch = pitchDepthRecord (index, record))
        return manager->textToValue (pitch, text, currentValue);

    // Uses the overridable getParameterInfo, not the catalogue record above, so the text is read
    // with the ranges of the effect now in the slot.
    if (record.kind == EffectSlotParameters::slotRowKind)
        return manager->textToValue (&getParameterInfo (index), text, currentValue);

    return BaseDocument::getValueForText (index, text, currentValue);
}

// An assignment takes four rows with the depth last, so the remainder must be 3 and the
// destination lies one row before. Row 1315 gives 7, remainder 3, and its destination is read from
// row 1314. That number then indexes the Sound Dest part.
const ParameterInfo* SoundDocument::pitchDepthRecord (int index, const ParameterInfo& record)
{
    const auto assignmentRow = index - firstAssignmentRow;

    if (record.kind != depthKind || assignmentRow < 0 || assignmentRow >= 4 * numAssignments || assignmentRow % 4 != 3)
        return nullptr;

    const auto destination = static_cast<int> (getRealValue (index - 1));
    return isPitchDestination (destination) ? &manager->getParameterInfo (soundDestPart, 0, destination) : nullptr;
}

const ParameterInfo& SoundDocument::getParameterInfo (int index)
{
    const auto& record = manager->getParameterInfo (documentType, getPartIndex(), index);
    int slot = 0, rowsPerSlot = 0, rowWithinSlot = 0, slotBase = 0;

    if (record.kind != EffectSlotParameters::slotRowKind
        || ! getEffectSlotLocation (index, record, slot, rowsPerSlot, rowWithinSlot, slotBase))
        return record;

    // For row 1216 the slot is 1 and slotBase 32, so the type comes from row 1213.
    const auto effectType = static_cast<int> (getRealValue (slotBase + firstEffectSlotRow + 1));
    return EffectSlotParameters::recordFor (record, effectType, rowWithinSlot);
}

juce::String SoundDocument::getEffectParameterText (int, int effectType, int rowWithinSlot, float x)
{
    return EffectSlotParameters::text (*manager, effectType, rowWithinSlot, x);
}

int SoundDocument::getEffectSlotOfIndex (int index, int& slot, int& effectType, int& slotBase)
{
    // Counts from the slot's Active row, unlike getEffectSlotLocation, which counts from the first
    // generic row: 1212 is the start of slot 1 here. The index isn't checked, so it must lie
    // within the effect rows.
    slot = (index - firstEffectSlotRow) / rowsPerEffectSlot;
    slotBase = rowsPerEffectSlot * slot;
    effectType = static_cast<int> (getRealValue (slotBase + firstEffectSlotRow + 1));
    return effectType;
}

int SoundDocument::getEffectSlotType (int slot, int& effectType, int& slotBase)
{
    slotBase = rowsPerEffectSlot * slot;
    effectType = static_cast<int> (getRealValue (slotBase + firstEffectSlotRow + 1));
    return effectType;
}

void SoundDocument::setAssignment (int k, int source1, int source2, int destination, float depth)
{
    // k isn't checked; it must be 0 to 199, or the writes land on rows outside the assignments.
    const auto first = firstAssignmentRow + 4 * k;
    setRealValue (first, static_cast<float> (source1));
    setRealValue (first + 1, static_cast<float> (source2));
    setRealValue (first + 2, static_cast<float> (destination));
    setRealValue (first + 3, depth);
}

void SoundDocument::clearAssignment (int k)
{
    setAssignment (k, 0, 0, 0, 0.0f);
}

bool SoundDocument::removeAssignment (int source1, int source2, int destination)
{
    int k = 0, firstRow = 0;

    // The result must be tested, because on false k may point to a free assignment.
    if (! findAssignment (source1, source2, destination, k, firstRow))
        return false;

    clearAssignment (k);
    return true;
}

// The scan goes on past a free assignment, since a match further on takes precedence: with 0 free
// and 5 matching, k is 5. When nothing matches and nothing is free, firstRow keeps the caller's
// value.
bool SoundDocument::findAssignment (int source1, int source2, int destination, int& k, int& firstRow)
{
    k = noAssignment;

    for (int a = 0; a < numAssignments; ++a)
    {
        int s1 = 0, s2 = 0, d = 0;
        float depth = 0.0f;
        getAssignment (a, s1, s2, d, depth);

        if (d == destination && ((s1 == source1 && s2 == source2) || (s1 == source2 && s2 == source1)))
        {
            k = a;
            firstRow = firstAssignmentRow + 4 * a;
            return true;
        }

        // Testing k keeps the first free assignment; later free ones don't replace it.
        if (k == noAssignment && s1 == 0)
        {
            k = a;
            firstRow = firstAssignmentRow + 4 * a;
        }
    }

    return false;
}

bool SoundDocument::setAssignmentDepth (int source1, int source2, int destination, float depth)
{
    int k = 0, firstRow = 0;

    if (! findAssignment (source1, source2, destination, k, firstRow))
        return false;

    setRealValue (firstRow + 3, depth);
    return true;
}

void SoundDocument::addOrUpdateAssignment (int source1, int source2, int destination, float depth)
{
    int k = 0, firstRow = 0;
    // The result is ignored because a match and a free place are filled alike. A match found with
    // its sources swapped is rewritten in the caller's order.
    findAssignment (source1, source2, destination, k, firstRow);

    if (k != noAssignment)
        setAssignment (k, source1, source2, destination, depth);
}

void SoundDocument::getAssignment (int k, int& source1, int& source2, int& destination, float& depth)
{
    const auto first = firstAssignmentRow + 4 * k;
    source1 = static_cast<int> (getRealValue (first));
    source2 = static_cast<int> (getRealValue (first + 1));
    destination = static_cast<int> (getRealValue (first + 2));
    depth = getRealValue (first + 3);
}

float SoundDocument::getAssignmentDepth (int source1, int source2, int destination)
{
    int k = 0, firstRow = 0;
    // Returns the normalised value, whereas setAssignmentDepth and getAssignment work with the
    // real depth.
    return findAssignment (source1, source2, destination, k, firstRow) ? getValue (firstRow + 3) : 0.0f;
}

juce::String SoundDocument::describeAssignment (int k)
{
    int source1 = 0, source2 = 0, destination = 0;
    float depth = 0.0f;
    getAssignment (k, source1, source2, destination, depth);

    // Squares the depth but keeps its sign: 0.5 shows as 25 and -0.5 as -25.
    const auto shown = static_cast<double> (std::abs (depth) * depth * 100.0f);
    return sourceName (source1) + " x " + sourceName (source2) + " x " + juce::String (shown) + "% > "
           + getParameterName (destination);
}

// The record's kind picks the layout; the index itself isn't range-checked. Both layouts skip two
// leading rows, so slotBase is an offset to add to the first row of the block, not a row number.
// Row 25 of a trigger note gives slot 1, row 0 and slotBase 7. On false the outputs are untouched.
bool SoundDocument::getEffectSlotLocation (int index, const ParameterInfo& record, int& slot, int& rowsPerSlot,
                                           int& rowWithinSlot, int& slotBase)
{
    int first = 0;

    if (record.kind == EffectSlotParameters::slotRowKind)
    {
        rowsPerSlot = rowsPerEffectSlot;
        first = firstEffectSlotRow + 2;
    }
    else if (record.kind == triggerNoteKind)
    {
        rowsPerSlot = rowsPerTrigger;
        first = firstTriggerRow + 2;
    }
    else
    {
        return false;
    }

    slot = (index - first) / rowsPerSlot;
    rowWithinSlot = (index - first) % rowsPerSlot;
    slotBase = rowsPerSlot * slot;
    return true;
}

void SoundDocument::resetEffectSlotTypes()
{
    for (int slot = 0; slot < numEffectSlots; ++slot)
        setEffectSlotType (slot, defaultEffectTypes[slot]);
}

void SoundDocument::setEffectSlotType (int slot, int effectType)
{
    const auto typeRow = firstEffectSlotRow + 1 + rowsPerEffectSlot * slot;
    setRealValue (typeRow, static_cast<float> (effectType));

    int count = 0;
    const auto* table = getEffectParameterTable (effectType, count);

    // Slot 2 has its type in row 1245 and its defaults from 1246 on. A slot has 30 generic rows,
    // so a table longer than that would write into the next slot.
    for (int i = 0; table != nullptr && i < count; ++i)
        setRealValue (typeRow + 1 + i, table[i].defaultValue);
}

} // namespace Morvex
