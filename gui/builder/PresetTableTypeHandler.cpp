/*
 * Makes preset tables and relays their file-browser events to the controller. Each new table goes
 * into `tables` and is listened to in two ways: its browser events are forwarded with INT_MAX as
 * the load index, and its deletion takes it off the list. The destructor walks that list, so it
 * must hold live tables only.
 */
#include "PresetTableTypeHandler.h"

#include "controller/Controller.h"
#include "gui/components/CorvantFileBrowserComponent.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetTable.h"

#include <algorithm>
#include <climits>

namespace corvant
{

namespace
{
CorvantFileBrowserComponent::Listener* browserListener (Morvex::Controller* controller)
{
    // A null controller, or one that is no file-browser listener, gives null here, and the callers
    // then drop the event.
    return dynamic_cast<CorvantFileBrowserComponent::Listener*> (controller);
}
} // namespace

PresetTableTypeHandler::PresetTableTypeHandler()
    : ComponentTypeHandler ("presettable")
{
}

PresetTableTypeHandler::~PresetTableTypeHandler()
{
    for (auto* table : tables)
    {
        // The tables are not owned and may outlive the handler; left registered, they would call a
        // destroyed object.
        table->removeFileBrowserListener (this);
        table->removeComponentListener (this);
    }

    tables.clear();
}

juce::Component* PresetTableTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto* controller = getController();
    const auto library = controller != nullptr ? controller->getPresetLibrary() : nullptr;

    if (library == nullptr)
        return nullptr;

    auto table = std::make_unique<PresetTable> (*library);
    tables.push_back (table.get());
    table->addComponentListener (this);
    table->addFileBrowserListener (this);
    return addAndUpdate (std::move (table), node, parent);
}

void PresetTableTypeHandler::selectionChanged()
{
    if (auto* listener = browserListener (getController()))
        listener->selectionChanged (INT_MAX);
}

void PresetTableTypeHandler::fileClicked (const juce::File& file, const juce::MouseEvent& event)
{
    if (auto* listener = browserListener (getController()))
        listener->fileClicked (INT_MAX, file, event);
}

void PresetTableTypeHandler::fileDoubleClicked (const juce::File& file)
{
    if (auto* listener = browserListener (getController()))
        listener->fileDoubleClicked (INT_MAX, file);
}

void PresetTableTypeHandler::browserRootChanged (const juce::File& newRoot)
{
    if (auto* listener = browserListener (getController()))
        listener->browserRootChanged (INT_MAX, newRoot);
}

void PresetTableTypeHandler::componentBeingDeleted (juce::Component& component)
{
    // Matched by address alone; nothing is deregistered, as the table's listener lists go with it.
    tables.erase (std::remove (tables.begin(), tables.end(), &component), tables.end());
}

} // namespace corvant
