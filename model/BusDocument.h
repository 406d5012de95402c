#pragma once

#include "model/BaseDocument.h"
#include "model/catalogue/CatalogueRows.h"

namespace Morvex
{

/** The document of one bus (part 4): its four effect slots, whose generic rows take their
    meaning from the effect in the slot (as a sound's do). */
class BusDocument : public BaseDocument
{
public:
    static constexpr int documentType = 4;

    // Slot s: Active 1 + 32 s, Type 2 + 32 s, generic rows 3 + 32 s .. 32 + 32 s.
    static constexpr int firstEffectSlotRow = CatalogueRows::busFx1Active;
    static constexpr int rowsPerEffectSlot = CatalogueRows::busFxStride;
    static constexpr int numEffectSlots = CatalogueRows::numBusFxSlots;

    BusDocument (BaseDocument* parent, ParameterManager* manager, int partIndex);

    juce::String getParameterUnit (int index) override;
    juce::String getParameterText (int index, float normalisedValue) override;

    /** Effect rows read through the effect's row. */
    float getValueForText (int index, const juce::String& text, float currentValue) override;

    /** The effect's record for an effect row, else the catalogue record. */
    const ParameterInfo& getParameterInfo (int index) override;

    virtual juce::String getEffectParameterText (int slot, int effectType, int rowWithinSlot, float normalisedValue);

    /** Where an effect row lies (slots of 32 from row 3); false for any other row. */
    virtual bool getEffectSlotLocation (int index, const ParameterInfo& record, int& slot, int& rowsPerSlot,
                                        int& rowWithinSlot, int& slotBase);

private:
    /** The effect type in the slot that starts at slotBase. */
    int effectTypeAt (int slotBase);
};

} // namespace Morvex
