#include "plugin/CommandParameters.h"

#include "model/catalogue/Catalogue.h"
#include "plugin/AudioProcessorEditor2.h"
#include "plugin/CorvantController.h"
#include "plugin/ModulationAssignmentEditor.h"
#include "plugin/SoundAndInstrumentFiles.h"

namespace Morvex
{
namespace
{
constexpr int automationPart = CorvantParameterManager::automationPart;
constexpr int instrumentPart = CorvantParameterManager::instrumentPart;
constexpr int busPart = CorvantParameterManager::busPart;
constexpr int soundPart = CorvantParameterManager::soundPart;
constexpr int globalPart = CorvantParameterManager::globalPart;

// Instrument rows
constexpr int instrumentVolumeRow = 230, firstMacroRow = 2300, arpActiveRow = 2372, arpLatchRow = 2373;
constexpr int fxLevelRow = 2542, instrumentSoundSelectRow = 2616;
constexpr int lfo1SelectRow = 2619, lfo2SelectRow = 2620;
constexpr int instrumentBusSelectRow = 2618, soundCountRow = 2615, mpeActiveRow = 2490;
constexpr int anyArpActiveRow = 2700, anyArpLatchedRow = 2701, anyMpeActiveRow = 2702;

// Sound rows
constexpr int lfo1BlendRow = 243, lfo1LevelRow = 244, lfo2BlendRow = 300, lfo2LevelRow = 301;
constexpr int firstEffectRow = 1180, firstBusEffectRow = 1, effectSlotRows = 32, numEffectSlots = 4;

// Global rows
constexpr int addSoundRow = 238, duplicateSoundRow = 239, removeSoundRow = 240, saveInstrumentRow = 241;
constexpr int saveSoundRow = 243, loadSoundRow = 244, refreshPublicBrowserRow = 251, refreshPrivateBrowserRow = 252;
constexpr int previousInstrumentRow = 257, nextInstrumentRow = 258;
} // namespace

CommandParameters::CommandParameters (CorvantController& owner, ModulationAssignmentEditor& modulationToUse,
                                      SoundAndInstrumentFiles& filesToUse)
    : controller (owner), modulation (modulationToUse), files (filesToUse)
{
    for (int type = 0; type < numEffectTypes; ++type)
    {
        int count = 0;
        const auto* table = getEffectParameterTable (type, count);

        for (int row = 0; row < juce::jmin (count, effectParameters); ++row)
        {
            const auto& r = table[row];
            const float span = r.steps > 1.0f ? r.steps : r.maximum - r.minimum;
            effectTypeValues[(size_t) type][(size_t) row] = span != 0.0f ? (r.defaultValue - r.minimum) / span : 0.0f;
        }
    }
}

void CommandParameters::valueWritten (int id, const ParameterManager::DecodedId& decoded, float normalised)
{
    // Host values reach the documents through the engine's echo; reads made while this write
    // runs see it at once.
    const auto mappedId = controller.mapToEditedInstance (id);
    writesInFlight.push_back ({ mappedId, normalised });

    if (decoded.part == soundPart)
        soundValueChanged (mappedId, decoded.instance, decoded.index, normalised);
    else if (decoded.part == busPart)
        effectSlotValueChanged (busPart, controller.getParameterManager().decodeGlobalId (mappedId).instance,
                                firstBusEffectRow, decoded.index, mappedId, normalised);
    else if (decoded.part == instrumentPart)
        instrumentValueChanged (decoded.index, normalised);
    else if (decoded.part == globalPart)
        runGlobalCommand (id, decoded.index, normalised);

    writesInFlight.pop_back();
}

float CommandParameters::currentValue (int id) const
{
    for (auto it = writesInFlight.rbegin(); it != writesInFlight.rend(); ++it)
        if (it->first == id)
            return it->second;

    return controller.getParameterValue (id);
}

void CommandParameters::mirrorToAutomation (int automationRow, float normalised)
{
    controller.BaseController::setParameterValue (controller.getParameterManager().getGlobalId (automationPart, 0, automationRow), normalised);
}

void CommandParameters::soundValueChanged (int mappedId, int writtenInstance, int row, float v)
{
    const auto lfoSelects = [this, writtenInstance] (int selectRow)
    {
        return controller.getParameterRealValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, selectRow)) == (float) writtenInstance;
    };

    const int sound = controller.getParameterManager().decodeGlobalId (mappedId).instance;

    switch (row)
    {
        case lfo1BlendRow: if (lfoSelects (lfo1SelectRow)) mirrorToAutomation (32, v); return;
        case lfo2BlendRow: if (lfoSelects (lfo2SelectRow)) mirrorToAutomation (33, v); return;
        case lfo1LevelRow: if (lfoSelects (lfo1SelectRow)) mirrorToAutomation (38, v); return;
        case lfo2LevelRow: if (lfoSelects (lfo2SelectRow)) mirrorToAutomation (39, v); return;

        case arpActiveRow:
        case arpLatchRow:
            if (v >= 0.5f)
                controller.setParameterValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, row), 1.0f);

            updateArpSummary();
            return;

        case mpeActiveRow:
            updateMpeSummary();
            return;

        default:
            break;
    }

    effectSlotValueChanged (soundPart, sound, firstEffectRow, row, mappedId, v);
}

void CommandParameters::effectSlotValueChanged (int part, int instance, int firstSlotRow, int row, int mappedId, float v)
{
    if (row < firstSlotRow || row >= firstSlotRow + numEffectSlots * effectSlotRows)
        return;

    const int slot = (row - firstSlotRow) / effectSlotRows;
    const int position = (row - firstSlotRow) % effectSlotRows;
    const int typeRow = firstSlotRow + 1 + effectSlotRows * slot;
    const auto slotId = [&] (int slotRow) { return controller.getParameterManager().getGlobalId (part, instance, slotRow); };

    if (position == 1)
    {
        // A new type takes the values last set for it; they are that type's memory already.
        const int type = (int) controller.toRealValue (mappedId, v);

        if (type >= 0 && type < numEffectTypes)
            for (int p = 0; p < effectParameters; ++p)
                controller.BaseController::setParameterValue (slotId (typeRow + 1 + p), effectTypeValues[(size_t) type][(size_t) p]);
    }
    else if (position >= 2)
    {
        const int typeId = slotId (typeRow);
        const int type = (int) controller.toRealValue (typeId, currentValue (typeId));

        if (type >= 0 && type < numEffectTypes)
            effectTypeValues[(size_t) type][(size_t) (position - 2)] = v;
    }
}

void CommandParameters::instrumentValueChanged (int row, float v)
{
    if (row >= firstMacroRow && row < firstMacroRow + 32)
        mirrorToAutomation (row - firstMacroRow, v);

    switch (row)
    {
        case arpActiveRow:             mirrorToAutomation (34, v); break;
        case arpLatchRow:              mirrorToAutomation (35, v); break;
        case fxLevelRow:               mirrorToAutomation (36, v); break;
        case instrumentVolumeRow:      mirrorToAutomation (37, v); break;

        case mpeActiveRow:
        case mpeActiveRow + 1:
        case mpeActiveRow + 2:
            for (int s = 0; s < controller.getNumSounds(); ++s)
                controller.setParameterValue (controller.soundId (s, row), 1.0f);

            updateMpeSummary();
            break;

        case instrumentSoundSelectRow:
            modulation.forgetAssignSources();
            controller.refreshDisplayForInstance (soundPart, controller.getActiveInstance (soundPart));
            break;

        case instrumentBusSelectRow:
            controller.refreshDisplayForInstance (busPart, controller.getActiveInstance (busPart));
            break;

        default:
            break;
    }
}

void CommandParameters::runGlobalCommand (int id, int row, float v)
{
    switch (row)
    {
        case addSoundRow:       addSound(); break;
        case duplicateSoundRow: duplicateActiveSound(); break;
        case removeSoundRow:    removeActiveSound(); break;

        case saveInstrumentRow:
        case saveSoundRow:
        {
            // The value is announced again once the dialog has closed.
            auto announce = [this, id, v] { controller.audioProcessorParameterChanged (nullptr, id, v); };

            if (row == saveInstrumentRow)
                files.saveInstrument (announce);
            else
                files.saveSound (controller.getActiveInstance (soundPart), announce);

            break;
        }

        case loadSoundRow:
            files.showSoundBrowser();
            break;

        case refreshPublicBrowserRow:
        case refreshPrivateBrowserRow:
            if (auto library = controller.getPresetLibrary())
                library->reload();

            controller.checkPublicLibraries();
            break;

        case previousInstrumentRow:
        case nextInstrumentRow:
            controller.withEditor ([id, next = row == nextInstrumentRow] (AudioProcessorEditor2& editor)
                                   { editor.stepPreset (id, next); });
            break;

        default:
            break;
    }
}

float CommandParameters::updateAnyOfSounds (int instrumentRow, int soundRow)
{
    float largest = 0.0f;

    for (int s = 0; s < controller.getNumSounds(); ++s)
        largest = juce::jmax (largest, currentValue (controller.soundId (s, soundRow)));

    controller.setParameterValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, instrumentRow), largest);
    return largest;
}

void CommandParameters::updateArpSummary()
{
    if (updateAnyOfSounds (anyArpActiveRow, arpActiveRow) == 0.0f)
        controller.setParameterValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, arpActiveRow), 0.0f);

    if (updateAnyOfSounds (anyArpLatchedRow, arpLatchRow) == 0.0f)
        controller.setParameterValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, arpLatchRow), 0.0f);
}

void CommandParameters::updateMpeSummary()
{
    updateAnyOfSounds (anyMpeActiveRow, mpeActiveRow);
}

void CommandParameters::updateSoundCount()
{
    const int id = controller.getParameterManager().getGlobalId (instrumentPart, 0, soundCountRow);
    const auto value = controller.toNormalisedValue (id, (float) controller.getNumSounds());

    if (currentValue (id) != value)
        controller.setParameterValue (id, value);
}

void CommandParameters::addSound()
{
    controller.publishEditedCopy ([] (BaseDocument& copy) { return copy.insertChild (soundPart, -1, false) != nullptr; });
}

void CommandParameters::duplicateActiveSound()
{
    const int active = controller.getActiveInstance (soundPart);

    controller.publishEditedCopy ([active] (BaseDocument& copy)
                                  {
                                      auto* original = copy.getChild (soundPart, active);

                                      if (original == nullptr)
                                          return false;

                                      juce::MemoryBlock stored;
                                      original->writeToMemoryBlock (stored);
                                      auto* sound = copy.insertChild (soundPart, -1, false);

                                      if (sound == nullptr)
                                          return false;

                                      const int part = sound->getPartIndex();
                                      sound->readFromMemory (stored.getData(), (int) stored.getSize());
                                      sound->setPartIndex (part);
                                      return true;
                                  });
}

void CommandParameters::removeActiveSound()
{
    const int active = controller.getActiveInstance (soundPart);

    controller.publishEditedCopy ([active] (BaseDocument& copy)
                                  {
                                      if (copy.getNumChildrenOfType (soundPart) < 2)
                                          return false;

                                      copy.removeChild (soundPart, active, true);
                                      return true;
                                  });
}

} // namespace Morvex
