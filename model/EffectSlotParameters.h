#pragma once

#include "model/ParameterManager.h"

namespace Morvex
{

/** The meaning of an effect slot's generic rows: row r of a slot that holds effect type t is
    entry r of that effect's parameter table (0 Distortion ... 8 Reverb Non-Linear), with its
    name, range, unit, steps and default. Shared by the sound's and the bus's effect slots. */
struct EffectSlotParameters
{
    /** Display kind of the generic effect-slot rows. */
    static constexpr int slotRowKind = 145;

    /** The effect's record for the row, or slotRecord when the type has no table or the table
        fewer rows. */
    static const ParameterInfo& recordFor (const ParameterInfo& slotRecord, int effectType, int rowWithinSlot);

    /** The effect's text of a normalised value; empty when the type has no such row. */
    static juce::String text (const ParameterManager& manager, int effectType, int rowWithinSlot, float normalisedValue);
};

} // namespace Morvex
