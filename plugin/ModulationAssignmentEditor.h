#pragma once

#include "model/ParameterManager.h"
#include "model/catalogue/CatalogueRows.h"

#include <utility>
#include <vector>

namespace Morvex
{

class CorvantController;

/** The editing of a sound's 200 modulation assignment slots (four Sound rows each: Source 1,
    Source 2, Destination, Depth) through the controller: the pair of sources picked with the
    Global "Assign" buttons, the Sound Dest values that show and write the picked pair's depths,
    the Sound Source lists that pick an assignment of a destination, and the summary texts of
    the sources and destinations.

    Owned by the controller; message thread.
*/
class ModulationAssignmentEditor
{
public:
    explicit ModulationAssignmentEditor (CorvantController& controller);

    ModulationAssignmentEditor (const ModulationAssignmentEditor&) = delete;
    ModulationAssignmentEditor& operator= (const ModulationAssignmentEditor&) = delete;

    struct Assignment
    {
        int source1 = 0, source2 = 0, destination = 0;
        float depth = 0.5f;
    };

    static constexpr int numAssignments = 200;
    static constexpr int firstAssignmentRow = CatalogueRows::soundAssign001Source1;
    static constexpr int numSources = 96;

    /** Takes a write to the Global "Assign" buttons, "Global Assign Active", a Sound Source or a
        Sound Dest parameter; false (nothing done) for any other parameter. */
    bool routeValue (int id, const ParameterManager::DecodedId& decoded, float normalised);

    /** True with the slot of (s1, s2 in either order, d); else false with the first free slot, or
        numAssignments when there is none. */
    bool findModulationAssignment (int sound, int source1, int source2, int destination, int& slot) const;
    Assignment getModulationAssignment (int sound, int slot) const;
    bool setModulationAssignment (int sound, int source1, int source2, int destination, float depth);
    bool removeModulationAssignment (int sound, int source1, int source2, int destination);
    bool clearModulationAssignmentSlot (int sound, int slot);
    void updateModulationSummaries();
    void updateAssignSourceSelection();
    void clearAssignSources();

    /** (0, 0): the next selection update recomputes and resends everything. */
    void forgetAssignSources() noexcept { assignSource1 = assignSource2 = 0; }

    std::pair<int, int> getAssignSources() const noexcept { return { assignSource1, assignSource2 }; }

private:
    void pickAssignSource (int source, float value);
    void writeSoundDest (int destination, float value);
    void pickFromDestinationList (int destination, float value);
    void sendSoundDestValues (const std::vector<float>& values);

    CorvantController& controller;
    int assignSource1 = 0, assignSource2 = 0;
};

} // namespace Morvex
