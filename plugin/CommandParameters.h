#pragma once

#include "model/ParameterManager.h"

#include <array>
#include <utility>
#include <vector>

namespace Morvex
{

class CorvantController;
class ModulationAssignmentEditor;
class SoundAndInstrumentFiles;

/** What a value written through the controller sets off once the base route has stored it: the
    mirrors into the host's Automation slots, the instrument's summaries of its sounds (arp, MPE,
    sound count), the effect slots' memory per effect type, and the Global commands (adding,
    duplicating, removing, saving and loading sounds and instruments, refreshing the libraries,
    stepping presets).

    Owned by the controller, with the modulation editing and the files it hands commands to;
    message thread.
*/
class CommandParameters
{
public:
    CommandParameters (CorvantController& controller, ModulationAssignmentEditor& modulation, SoundAndInstrumentFiles& files);

    CommandParameters (const CommandParameters&) = delete;
    CommandParameters& operator= (const CommandParameters&) = delete;

    static constexpr int numEffectTypes = 9, effectParameters = 30;

    /** The side effects of a value the base route has just stored under id. */
    void valueWritten (int id, const ParameterManager::DecodedId& decoded, float normalised);

    /** The largest value of a sound row over the current instrument's sounds (0 without
        sounds), written to the instrument row. */
    float updateAnyOfSounds (int instrumentRow, int soundRow);

    /** "Instrument Any Arp Active" / "... Latched" from the sounds; the instrument's own switch
        goes off with the last sound's. */
    void updateArpSummary();

    /** "Instrument Any MPE Active" from the sounds. */
    void updateMpeSummary();

    /** "Instrument Sound Count" := the number of sounds. */
    void updateSoundCount();

    /** Last values of the 30 effect-slot parameters per effect type (restored on type changes),
        starting from each type's defaults. */
    const std::array<std::array<float, effectParameters>, numEffectTypes>& getEffectTypeValues() const noexcept
    {
        return effectTypeValues;
    }

private:
    /** The value being written when the id is among the writes in progress, else the document's. */
    float currentValue (int id) const;
    void mirrorToAutomation (int automationRow, float normalised);
    void soundValueChanged (int mappedId, int writtenInstance, int row, float normalised);

    /** Effect slots of a sound or a bus: a new type takes the values remembered for it, and a
        parameter written is remembered for its slot's type. */
    void effectSlotValueChanged (int part, int instance, int firstSlotRow, int row, int mappedId, float normalised);
    void instrumentValueChanged (int row, float normalised);
    void runGlobalCommand (int id, int row, float normalised);
    void addSound();
    void duplicateActiveSound();
    void removeActiveSound();

    CorvantController& controller;
    ModulationAssignmentEditor& modulation;
    SoundAndInstrumentFiles& files;
    std::array<std::array<float, effectParameters>, numEffectTypes> effectTypeValues {};
    std::vector<std::pair<int, float>> writesInFlight;
};

} // namespace Morvex
