/*
 * Turns one written parameter value into its follow-up work. valueWritten pushes the write on a
 * stack, branches on the part it belongs to, and pops it at the end. Sound and bus rows feed the
 * per-type effect memory, sound and instrument rows feed the Automation mirrors and summaries, and
 * Global rows run commands. currentValue reads that stack before the document, so the summaries
 * already count a write the document may not show yet. Follow-up writes take two routes:
 * BaseController::setParameterValue called by its qualified name bypasses the controller's
 * override, while controller.setParameterValue goes through it. Commands that add or remove sounds
 * edit a copy of the document and report whether it changed.
 */
#include "plugin/CommandParameters.h"

#include "model/catalogue/Catalogue.h"
#include "model/catalogue/CatalogueRows.h"
#include "plugin/AudioProcessorEditor2.h"
#include "plugin/CorvantController.h"
#include "plugin/ModulationAssignmentEditor.h"
#include "plugin/SoundAndInstrumentFiles.h"
#include "product/CorvantSynthesizer.h"

namespace Morvex
{
namespace
{
using namespace PartNumbers;

// One walk serves the effect slots of sounds and buses.
static_assert (CatalogueRows::numBusFxSlots == CatalogueRows::numSoundFxSlots
               && CatalogueRows::busFxStride == CatalogueRows::soundFxStride);
} // namespace

// Fills the memory with normalised defaults, so the first change to a type already has values to
// apply. The three references are kept, so their objects must outlive this one.
CommandParameters::CommandParameters (CorvantController& owner, ModulationAssignmentEditor& modulationToUse,
                                      SoundAndInstrumentFiles& filesToUse)
    : controller (owner), modulation (modulationToUse), files (filesToUse)
{
    for (int type = 0; type < numEffectTypes; ++type)
    {
        int count = 0;
        const auto* table = getEffectParameterTable (type, count);

        // A table longer than effectParameters is cut off. For a shorter one the remaining entries
        // keep the 0 they got from the array's initialiser.
        for (int row = 0; row < juce::jmin (count, effectParameters); ++row)
        {
            const auto& r = table[row];
            // A row with more than one step is scaled by its step count, otherwise by its range.
            // With minimum 0, default 3 and 4 steps the result is 0.75; with minimum 20, maximum
            // 120, default 45 and no steps it is 0.25. A zero span gives 0 instead of a division
            // by zero.
            const float span = r.steps > 1.0f ? r.steps : r.maximum - r.minimum;
            effectTypeValues[(size_t) type][(size_t) row] = span != 0.0f ? (r.defaultValue - r.minimum) / span : 0.0f;
        }
    }
}

// Sound and bus rows are handled under the mapped id, whereas Global commands get the id as
// written. The LFO mirroring also needs the written instance, which is why soundValueChanged
// receives both.
void CommandParameters::valueWritten (int id, const ParameterManager::DecodedId& decoded, float normalised)
{
    // Host values reach the documents through the engine's echo; reads made while this write
    // runs see it at once.
    const auto mappedId = controller.mapToEditedInstance (id);
    // Must come before the dispatch, because the handlers below read values back through
    // currentValue. It is a stack because a handler's own controller writes can bring control back
    // here before this call has finished.
    writesInFlight.push_back ({ mappedId, normalised });

    if (decoded.part == soundPart)
        soundValueChanged (mappedId, decoded.instance, decoded.index, normalised);
    else if (decoded.part == busPart)
        effectSlotValueChanged (busPart, controller.getParameterManager().decodeGlobalId (mappedId).instance,
                                CatalogueRows::busFx1Active, decoded.index, mappedId, normalised);
    else if (decoded.part == instrumentPart)
        instrumentValueChanged (decoded.index, normalised);
    else if (decoded.part == globalPart)
        runGlobalCommand (id, decoded.index, normalised);

    // Nested calls have removed their own entries by now, so the last entry is the one pushed
    // above. An early return added before this line would leave a stale value that hides the
    // document's.
    writesInFlight.pop_back();
}

float CommandParameters::currentValue (int id) const
{
    // Searches from the newest entry, so when the same id is written again inside its own write,
    // the inner value wins.
    for (auto it = writesInFlight.rbegin(); it != writesInFlight.rend(); ++it)
        if (it->first == id)
            return it->second;

    return controller.getParameterValue (id);
}

// Uses the base route on purpose: the mirrored value is stored without passing through the
// controller's override, so a mirror sets off no further side effects from there.
void CommandParameters::mirrorToAutomation (int automationRow, float normalised)
{
    controller.BaseController::setParameterValue (controller.getParameterManager().getGlobalId (automationPart, 0, automationRow), normalised);
}

void CommandParameters::soundValueChanged (int mappedId, int writtenInstance, int row, float v)
{
    // An LFO row is mirrored to its Automation slot when the instrument's LFO select picks this sound.
    const auto mirrorWhenSelected = [this, writtenInstance, v] (int selectRow, int automationRow)
    {
        // The select's real value is compared exactly with a whole instance number. It is the
        // instance from the id as written, not the mapped one that the effect slots use.
        if (controller.getParameterRealValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, selectRow)) == (float) writtenInstance)
            mirrorToAutomation (automationRow, v);
    };

    const int sound = controller.getParameterManager().decodeGlobalId (mappedId).instance;

    switch (row)
    {
        case CatalogueRows::soundLfo1SlotBlend: mirrorWhenSelected (CatalogueRows::instrumentLfo1Select, CatalogueRows::automationLfo1Pos); return;
        case CatalogueRows::soundLfo2SlotBlend: mirrorWhenSelected (CatalogueRows::instrumentLfo2Select, CatalogueRows::automationLfo2Pos); return;
        case CatalogueRows::soundLfo1Level: mirrorWhenSelected (CatalogueRows::instrumentLfo1Select, CatalogueRows::automationLfo1Level); return;
        case CatalogueRows::soundLfo2Level: mirrorWhenSelected (CatalogueRows::instrumentLfo2Select, CatalogueRows::automationLfo2Level); return;

        case CatalogueRows::soundArpActive:
        case CatalogueRows::soundArpLatch:
            // Sound and instrument share these row numbers, so the same row addresses the
            // instrument's switch. Switching one sound on switches the instrument on at once;
            // switching one off changes nothing here, since another sound may still be on. The
            // summary below decides that case.
            if (v >= 0.5f)
                controller.setParameterValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, row), 1.0f);

            // Runs while this write is still on the stack, so the sound's new value is counted
            // even if the document still holds the old one.
            updateArpSummary();
            return;

        case CatalogueRows::soundMpeActive:
            updateMpeSummary();
            return;

        default:
            break;
    }

    // Reached by rows without a case above. Most of the filtering is left to the callee, which
    // ignores rows outside the effect slots.
    effectSlotValueChanged (soundPart, sound, CatalogueRows::soundFx1Active, row, mappedId, v);
}

void CommandParameters::effectSlotValueChanged (int part, int instance, int firstSlotRow, int row, int mappedId, float v)
{
    // The upper bound is exclusive: it is the first row after the last slot. The sound constants
    // serve buses too, as the static_assert above requires.
    if (row < firstSlotRow || row >= firstSlotRow + CatalogueRows::numSoundFxSlots * CatalogueRows::soundFxStride)
        return;

    // A slot is a run of rows: position 0 is its active switch, 1 its type, and 2 onwards its
    // parameters. With a stride of 32, say, a row 37 past the first is slot 1, position 5, so it
    // is parameter 3, and its type row lies 33 past the first.
    const int slot = (row - firstSlotRow) / CatalogueRows::soundFxStride;
    const int position = (row - firstSlotRow) % CatalogueRows::soundFxStride;
    const int typeRow = firstSlotRow + 1 + CatalogueRows::soundFxStride * slot;
    const auto slotId = [&] (int slotRow) { return controller.getParameterManager().getGlobalId (part, instance, slotRow); };

    if (position == 1)
    {
        // A new type takes the values last set for it; they are that type's memory already.
        const int type = (int) controller.toRealValue (mappedId, v);

        // A type outside the table leaves the slot's parameters as they are. The writes take the
        // base route, so they do not come back through this class to be remembered again.
        if (type >= 0 && type < numEffectTypes)
            for (int p = 0; p < effectParameters; ++p)
                controller.BaseController::setParameterValue (slotId (typeRow + 1 + p), effectTypeValues[(size_t) type][(size_t) p]);
    }
    else if (position >= 2)
    {
        const int typeId = slotId (typeRow);
        // Reads the type through currentValue, so a parameter written while a type change is in
        // progress is filed under the new type.
        const int type = (int) controller.toRealValue (typeId, currentValue (typeId));

        // The index position - 2 has to stay below effectParameters, which holds as long as the
        // stride is at most 32. The memory belongs to the type, not the slot: two slots of the
        // same type share it, and the latest write wins.
        if (type >= 0 && type < numEffectTypes)
            effectTypeValues[(size_t) type][(size_t) (position - 2)] = v;
    }
}

void CommandParameters::instrumentValueChanged (int row, float v)
{
    // Macros map to the Automation rows from 0 upwards, so the third macro goes to row 2.
    if (row >= CatalogueRows::soundMacro001 && row < CatalogueRows::soundMacro001 + CatalogueRows::numMacros)
        mirrorToAutomation (row - CatalogueRows::soundMacro001, v);

    switch (row)
    {
        case CatalogueRows::soundArpActive: mirrorToAutomation (CatalogueRows::automationArpActive, v); break;
        case CatalogueRows::soundArpLatch:  mirrorToAutomation (CatalogueRows::automationArpLatch, v); break;
        case CatalogueRows::soundFxLevel:   mirrorToAutomation (CatalogueRows::automationEffectMix, v); break;
        case CatalogueRows::soundVolume:    mirrorToAutomation (CatalogueRows::automationMasterVolume, v); break;

        case CatalogueRows::soundMpeActive:
        case CatalogueRows::soundMpePressureToX:
        case CatalogueRows::soundMpeTimbreToY:
            for (int s = 0; s < controller.getNumSounds(); ++s)
                controller.setParameterValue (controller.soundId (s, row), 1.0f);

            updateMpeSummary();
            break;

        case CatalogueRows::instrumentSoundSelect:
            // Forgets the assign sources before the display is refreshed for the newly selected
            // sound.
            modulation.forgetAssignSources();
            controller.refreshDisplayForInstance (soundPart, controller.getActiveInstance (soundPart));
            break;

        case CatalogueRows::instrumentBusSelect:
            controller.refreshDisplayForInstance (busPart, controller.getActiveInstance (busPart));
            break;

        default:
            break;
    }
}

// Writing a command's row is what runs it: no case tests v, so a write of 0 triggers the command
// as well. v is passed on solely for the announcement after a save.
void CommandParameters::runGlobalCommand (int id, int row, float v)
{
    switch (row)
    {
        case CatalogueRows::globalZoomSpeedFactor: controller.applyZoomSpeedFactor(); break;
        case CatalogueRows::globalAddSound:       addSound(); break;
        case CatalogueRows::globalDuplicateSound: duplicateActiveSound(); break;
        case CatalogueRows::globalRemoveSound:    removeActiveSound(); break;

        case CatalogueRows::globalSaveInstrument:
        case CatalogueRows::globalSaveSound:
        {
            // The value is announced again once the dialog has closed.
            auto announce = [this, id, v] { controller.audioProcessorParameterChanged (nullptr, id, v); };

            if (row == CatalogueRows::globalSaveInstrument)
                files.saveInstrument (announce);
            else
                files.saveSound (controller.getActiveInstance (soundPart), announce);

            break;
        }

        case CatalogueRows::globalLoadSound:
            files.showSoundBrowser();
            break;

        case CatalogueRows::globalRefreshPublicInstrumentBrowser:
        case CatalogueRows::globalRefreshPrivateInstrumentBrowser:
            // The preset library may be absent; the public libraries are checked in either case.
            if (auto library = controller.getPresetLibrary())
                library->reload();

            controller.checkPublicLibraries();
            break;

        case CatalogueRows::globalPreviousInstrument:
        case CatalogueRows::globalNextInstrument:
            // The row is turned into a direction in the capture, true for next and false for
            // previous.
            controller.withEditor ([id, next = row == CatalogueRows::globalNextInstrument] (AudioProcessorEditor2& editor)
                                   { editor.stepPreset (id, next); });
            break;

        case ContentLibraryCommands::selectContentFileRow:
            controller.getContentCommands().selectContentFile();
            break;

        case ContentLibraryCommands::cancelContentInstallRow:
            controller.getContentCommands().cancelContentInstall();
            break;

        default:
            // Rows that are no folder command return false and end here without effect.
            if (controller.getContentCommands().selectContentPath (row))
                controller.checkPublicLibraries();
            break;
    }
}

float CommandParameters::updateAnyOfSounds (int instrumentRow, int soundRow)
{
    float largest = 0.0f;

    // Goes through currentValue so that a write in progress counts. With stored values 0, 0, 0 and
    // the second sound just being set to 1, the result is 1.
    for (int s = 0; s < controller.getNumSounds(); ++s)
        largest = juce::jmax (largest, currentValue (controller.soundId (s, soundRow)));

    controller.setParameterValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, instrumentRow), largest);
    return largest;
}

void CommandParameters::updateArpSummary()
{
    // This can switch the instrument off but never on; switching on happens in soundValueChanged.
    // Active and latched are judged separately, so one can go off while the other stays on.
    if (updateAnyOfSounds (CatalogueRows::instrumentAnyArpActive, CatalogueRows::soundArpActive) == 0.0f)
        controller.setParameterValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, CatalogueRows::soundArpActive), 0.0f);

    if (updateAnyOfSounds (CatalogueRows::instrumentAnyArpLatched, CatalogueRows::soundArpLatch) == 0.0f)
        controller.setParameterValue (controller.getParameterManager().getGlobalId (instrumentPart, 0, CatalogueRows::soundArpLatch), 0.0f);
}

void CommandParameters::updateMpeSummary()
{
    updateAnyOfSounds (CatalogueRows::instrumentAnyMpeActive, CatalogueRows::soundMpeActive);
}

void CommandParameters::updateSoundCount()
{
    const int id = controller.getParameterManager().getGlobalId (instrumentPart, 0, CatalogueRows::instrumentSoundCount);
    const auto value = controller.toNormalisedValue (id, (float) controller.getNumSounds());

    // Skips the write when the count is unchanged, so callers can call this freely without setting
    // off another round of side effects.
    if (currentValue (id) != value)
        controller.setParameterValue (id, value);
}

namespace
{
// The engine builds only so many sounds, and a load keeps no more: a sound past them would play
// nothing and be gone at the next load.
bool hasRoomForASound (const BaseDocument& document)
{
    const auto* manager = document.getParameterManager();
    // Without a parameter manager the limit is unknown, and the answer is no. The comparison is
    // strict: with a limit of 8, a seventh sound leaves room and an eighth does not.
    return manager != nullptr && document.getNumChildrenOfType (soundPart) < CorvantSynthesizer::buildLimit (*manager, soundPart);
}
} // namespace

void CommandParameters::addSound()
{
    // Room is tested before the insert, so a full document is left untouched and false is
    // returned.
    controller.publishEditedCopy ([] (BaseDocument& copy)
                                  { return hasRoomForASound (copy) && copy.insertChild (soundPart, -1, false) != nullptr; });
}

void CommandParameters::duplicateActiveSound()
{
    const int active = controller.getActiveInstance (soundPart);

    controller.publishEditedCopy ([active] (BaseDocument& copy)
                                  {
                                      auto* original = copy.getChild (soundPart, active);

                                      // Both conditions are checked before anything is changed, so
                                      // a false return leaves the copy as it was.
                                      if (original == nullptr || ! hasRoomForASound (copy))
                                          return false;

                                      // The original is written out before the insert, so its
                                      // pointer is not needed once the list of children has
                                      // changed.
                                      juce::MemoryBlock stored;
                                      original->writeToMemoryBlock (stored);
                                      auto* sound = copy.insertChild (soundPart, -1, false);

                                      if (sound == nullptr)
                                          return false;

                                      // The stored bytes describe the original, part index
                                      // included, so the new sound's own index is saved before the
                                      // read and put back after it. Without this the two sounds
                                      // could claim the same index.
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
                                      // The last sound cannot be removed: with one left, this
                                      // returns false and the copy stays unchanged.
                                      if (copy.getNumChildrenOfType (soundPart) < 2)
                                          return false;

                                      copy.removeChild (soundPart, active, true);
                                      return true;
                                  });
}

} // namespace Morvex
