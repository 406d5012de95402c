#pragma once

#include "model/BaseDocument.h"
#include "model/catalogue/CatalogueRows.h"

namespace Morvex
{

/** The document of one sound (part 5): its parameter values, its four effect slots, whose
    generic rows take their meaning from the effect in the slot, and its 200 modulation
    assignments (source 1, source 2, destination, depth).

    A new sound is named "Default" and holds Distortion, Chorus, Delay and Reverb Natural in its
    slots with those effects' defaults.
*/
class SoundDocument : public BaseDocument
{
public:
    static constexpr int documentType = 5;

    // Rows of the Sound part.
    static constexpr int versionRow = CatalogueRows::soundVersion;
    static constexpr int firstTriggerRow = CatalogueRows::soundTrigger00Logic;   // trigger g: 16 + 7 g .. 22 + 7 g
    static constexpr int rowsPerTrigger = CatalogueRows::soundTriggerStride;
    static constexpr int firstEffectSlotRow = CatalogueRows::soundFx1Active;     // slot s: Active 1180 + 32 s, Type 1181 + 32 s,
    static constexpr int rowsPerEffectSlot = CatalogueRows::soundFxStride;       // then 30 generic rows from 1182 + 32 s
    static constexpr int numEffectSlots = CatalogueRows::numSoundFxSlots;
    static constexpr int firstAssignmentRow = CatalogueRows::soundAssign001Source1; // assignment k: 1308 + 4 k .. 1311 + 4 k
    static constexpr int numAssignments = 200;
    static constexpr int nameRow = CatalogueRows::soundName;

    /** Means "none" where an assignment number is returned. */
    static constexpr int noAssignment = numAssignments;

    SoundDocument (BaseDocument* parent, ParameterManager* manager, int partIndex);

    /** The sound's own migration of older content (not run by the loaders; see ContentMigration). */
    bool upgradeAfterLoad (juce::String& report) override;

    juce::String getParameterUnit (int index) override;

    /** Texts that depend on other rows: depths aimed at a pitch read in semitones, destinations
        show the destination's name, effect rows the effect's text, trigger notes a note name
        when the trigger is a key switch. */
    juce::String getParameterText (int index, float normalisedValue) override;

    /** Reads a text the way getParameterText prints it: depths aimed at a pitch through the
        destination's row, effect rows through the effect's row. */
    float getValueForText (int index, const juce::String& text, float currentValue) override;

    /** The effect's record for an effect row, else the catalogue record. */
    const ParameterInfo& getParameterInfo (int index) override;

    /** Text of a value of row `rowWithinSlot` of an effect type; empty when the type has no such row. */
    virtual juce::String getEffectParameterText (int slot, int effectType, int rowWithinSlot, float normalisedValue);

    /** The slot of an effect row (from "FX Active" on), its effect type and the slot's row offset. */
    virtual int getEffectSlotOfIndex (int index, int& slot, int& effectType, int& slotBase);

    /** The effect type in a slot (0 to 3) and the slot's row offset. */
    virtual int getEffectSlotType (int slot, int& effectType, int& slotBase);

    /** Writes one assignment; depth is real (-1 to 1). */
    virtual void setAssignment (int k, int source1, int source2, int destination, float depth);

    /** Sets the four rows of an assignment to 0 (free). */
    virtual void clearAssignment (int k);

    /** Clears the assignment of these sources (either order) and destination; false when none. */
    virtual bool removeAssignment (int source1, int source2, int destination);

    /** Finds the assignment of these sources (in either order) and destination. Without one,
        k is the first free assignment (source 1 is 0) or noAssignment when all are taken. */
    virtual bool findAssignment (int source1, int source2, int destination, int& k, int& firstRow);

    /** Sets the real depth of a found assignment; false when there is none. */
    virtual bool setAssignmentDepth (int source1, int source2, int destination, float depth);

    /** Updates the matching assignment, else fills the first free one; nothing when all are taken. */
    virtual void addOrUpdateAssignment (int source1, int source2, int destination, float depth);

    /** The sources and destination (truncated) and the real depth of assignment k. */
    virtual void getAssignment (int k, int& source1, int& source2, int& destination, float& depth);

    /** The normalised depth of a found assignment; 0 when none. */
    virtual float getAssignmentDepth (int source1, int source2, int destination);

    /** "<source 1> x <source 2> x <depth>% > <destination name>", the depth shown as
        |d| d 100. A source outside the list shows as its number. */
    virtual juce::String describeAssignment (int k);

    /** Where a row with this record lies: effect rows (slots of 32, from 1182) and trigger note
        rows (triggers of 7, from 18). False for any other row. */
    virtual bool getEffectSlotLocation (int index, const ParameterInfo& record, int& slot, int& rowsPerSlot,
                                        int& rowWithinSlot, int& slotBase);

    /** Distortion, Chorus, Delay and Reverb Natural in slots 1 to 4. */
    virtual void resetEffectSlotTypes();

    /** Puts an effect type into a slot and its table's defaults into the slot's rows; rows
        beyond the table keep their values. A type without table sets only the type row. */
    virtual void setEffectSlotType (int slot, int effectType);

private:
    /** The Sound Dest record of a depth row's destination when it is a pitch; else null. */
    const ParameterInfo* pitchDepthRecord (int index, const ParameterInfo& record);
};

} // namespace Morvex
