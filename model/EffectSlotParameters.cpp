/*
 * Interprets a generic effect-slot row through the parameter table of the slot's effect type,
 * bounds-checking the row before each use.
 */
#include "model/EffectSlotParameters.h"

#include "model/catalogue/Catalogue.h"

namespace Morvex
{

const ParameterInfo& EffectSlotParameters::recordFor (const ParameterInfo& slotRecord, int effectType, int rowWithinSlot)
{
    int count = 0;
    const auto* table = getEffectParameterTable (effectType, count);
    // The result may refer to slotRecord itself, so a caller must keep that record alive while
    // using it.
    return table != nullptr && rowWithinSlot >= 0 && rowWithinSlot < count ? table[rowWithinSlot] : slotRecord;
}

juce::String EffectSlotParameters::text (const ParameterManager& manager, int effectType, int rowWithinSlot, float x)
{
    int count = 0;
    const auto* table = getEffectParameterTable (effectType, count);

    if (table == nullptr || rowWithinSlot < 0 || rowWithinSlot >= count)
        return {};

    return manager.valueToText (&table[rowWithinSlot], x);
}

} // namespace Morvex
