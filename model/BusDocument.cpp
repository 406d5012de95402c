/*
 * Gives a bus's generic effect rows the text, record and text parsing of the effect in their slot,
 * and leaves other rows to the catalogue record or the base class. A row is first located in its
 * slot, then the slot's type row is read, and type and row within the slot together select the
 * answer. The type is read anew on each call, so a row's meaning changes with its slot's type.
 */
#include "model/BusDocument.h"

#include "model/EffectSlotParameters.h"

namespace Morvex
{

BusDocument::BusDocument (BaseDocument* parent, ParameterManager* parameterManager, int part)
    : BaseDocument (parent, parameterManager, documentType, part)
{
}

juce::String BusDocument::getParameterUnit (int index)
{
    return getRecordUnit (index);
}

juce::String BusDocument::getParameterText (int index, float x)
{
    if (isStringParameter (index))
        return getStringValue (index);

    const auto& record = manager->getParameterInfo (documentType, getPartIndex(), index);
    int slot = 0, rowsPerSlot = 0, rowWithinSlot = 0, slotBase = 0;

    if (getEffectSlotLocation (index, record, slot, rowsPerSlot, rowWithinSlot, slotBase))
        return getEffectParameterText (slot, effectTypeAt (slotBase), rowWithinSlot, x);

    return BaseDocument::getParameterText (index, x);
}

float BusDocument::getValueForText (int index, const juce::String& text, float currentValue)
{
    // The kind is tested on the catalogue record, but the parsing uses the effect's record from
    // getParameterInfo, so typed text is read on the effect's own scale.
    if (! isStringParameter (index)
        && manager->getParameterInfo (documentType, getPartIndex(), index).kind == EffectSlotParameters::slotRowKind)
        return manager->textToValue (&getParameterInfo (index), text, currentValue);

    return BaseDocument::getValueForText (index, text, currentValue);
}

const ParameterInfo& BusDocument::getParameterInfo (int index)
{
    const auto& record = manager->getParameterInfo (documentType, getPartIndex(), index);
    int slot = 0, rowsPerSlot = 0, rowWithinSlot = 0, slotBase = 0;

    if (! getEffectSlotLocation (index, record, slot, rowsPerSlot, rowWithinSlot, slotBase))
        return record;

    return EffectSlotParameters::recordFor (record, effectTypeAt (slotBase), rowWithinSlot);
}

juce::String BusDocument::getEffectParameterText (int, int effectType, int rowWithinSlot, float x)
{
    return EffectSlotParameters::text (*manager, effectType, rowWithinSlot, x);
}

bool BusDocument::getEffectSlotLocation (int index, const ParameterInfo& record, int& slot, int& rowsPerSlot,
                                         int& rowWithinSlot, int& slotBase)
{
    // For other rows the output arguments stay as the caller set them.
    if (record.kind != EffectSlotParameters::slotRowKind)
        return false;

    // Generic rows start two past the slot's first row. Row 40 gives 37 / 32 = slot 1, row 5
    // within it and slotBase 32.
    const auto first = firstEffectSlotRow + 2;
    rowsPerSlot = rowsPerEffectSlot;
    slot = (index - first) / rowsPerSlot;
    rowWithinSlot = (index - first) % rowsPerSlot;
    slotBase = rowsPerSlot * slot;
    return true;
}

int BusDocument::effectTypeAt (int slotBase)
{
    // slotBase is a distance from slot 0, not a row: 32 leads to type row 32 + 1 + 1 = 34.
    return static_cast<int> (getRealValue (slotBase + firstEffectSlotRow + 1));
}

} // namespace Morvex
