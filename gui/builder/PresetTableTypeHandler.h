#pragma once

#include "ComponentTypeHandler.h"

#include <vector>

class PresetTable;

namespace corvant
{

/** Handler of `presettable`: a PresetTable over the controller's preset library. A click on a
    preset makes its file the controller's selected path and a double-click loads it: the
    table's file-browser events reach the controller's file-browser listener with load index
    2147483647. The handler listens to every table it made until the table goes; it owns none.
*/
class PresetTableTypeHandler : public ComponentTypeHandler,
                               public juce::FileBrowserListener,
                               public juce::ComponentListener
{
public:
    PresetTableTypeHandler();
    ~PresetTableTypeHandler() override;

    /** None without a controller or its preset library. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;

    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& event) override;
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File& newRoot) override;

    void componentBeingDeleted (juce::Component& component) override;

    int getNumTables() const noexcept { return (int) tables.size(); }

private:
    std::vector<PresetTable*> tables;
};

} // namespace corvant
