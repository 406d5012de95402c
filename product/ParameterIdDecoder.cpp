/*
 * Turns a global parameter id into part, instance and row, optionally sending host-automation
 * slots to their targets first. decodeWithAutomation picks the target's part, instance and row,
 * builds its global id and hands that to decode, so both ways end in the same lookup and the same
 * result for an invalid id.
 */
#include "product/ParameterIdDecoder.h"

#include "model/CorvantParameterManager.h"
#include "model/ParameterManager.h"
#include "product/CorvantInstrument.h"
#include "product/CorvantSynthesizer.h"

namespace Morvex
{

namespace
{
using namespace PartNumbers;
} // namespace

ParameterIdDecoder::Decoded ParameterIdDecoder::decode (int id) const
{
    Decoded result;
    const auto decoded = parameterManager.decodeGlobalId (id);

    if (! decoded.isValid())
        return result;

    // Filled in only for a valid id, so a failed decode keeps the defaults of Decoded.
    result.globalId = id;
    result.part = decoded.part;
    result.instance = decoded.instance;
    result.index = decoded.index;
    return result;
}

ParameterIdDecoder::Decoded ParameterIdDecoder::decodeWithAutomation (int id, const CorvantInstrument* instrument) const
{
    // Ids outside the slot range are ordinary global ids and need no mapping.
    if (id < 0 || id >= numAutomationSlots)
        return decode (id);

    int part = instrumentPart, instance = 0, index = noIndex;

    // A slot of the LFO rows addresses the sound that the instrument's LFO select picks.
    const auto selectedSoundRow = [&] (int selectRow, int soundRow) {
        part = soundPart;
        // The selector's value is cut to a whole number and used as the sound's instance; -1 marks
        // that there is no instrument to ask.
        instance = instrument != nullptr ? (int) instrument->getParameter (selectRow) : -1;
        index = soundRow;
    };

    if (id < CatalogueRows::automationLfo1Pos)
    {
        // Macro slots and macro rows run in the same order: slot 5 addresses macro001Row + 5.
        index = CorvantInstrument::macro001Row + id;
    }
    else
    {
        switch (id)
        {
            case CatalogueRows::automationLfo1Pos: selectedSoundRow (CorvantInstrument::lfo1SelectRow, CatalogueRows::soundLfo1SlotBlend); break;
            case CatalogueRows::automationLfo2Pos: selectedSoundRow (CorvantInstrument::lfo2SelectRow, CatalogueRows::soundLfo2SlotBlend); break;
            case CatalogueRows::automationArpActive: index = CorvantSynthesizer::instrumentArpActiveRow; break;
            case CatalogueRows::automationArpLatch: index = CorvantSynthesizer::instrumentArpLatchRow; break;
            case CatalogueRows::automationEffectMix: index = CorvantSynthesizer::instrumentFxLevelRow; break;
            case CatalogueRows::automationMasterVolume: index = CorvantSynthesizer::instrumentVolumeRow; break;
            case CatalogueRows::automationLfo1Level: selectedSoundRow (CorvantInstrument::lfo1SelectRow, CatalogueRows::soundLfo1Level); break;
            case CatalogueRows::automationLfo2Level: selectedSoundRow (CorvantInstrument::lfo2SelectRow, CatalogueRows::soundLfo2Level); break;
            default: break;
        }
    }

    if (instance < 0)
        return {};

    // The result carries the target's global id, not the slot number that came in.
    return decode (parameterManager.getGlobalId (part, instance, index));
}

} // namespace Morvex
