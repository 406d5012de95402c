#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ComponentUpdater.h"
#include "GUIComponentBuilder.h"

#include <map>
#include <memory>

namespace Morvex
{
class Controller;
}

namespace corvant
{
class ComponentTypeHandlerBase;
}

/** Holds the built GUI of one plug-in instance and routes parameter values to the components
    bound to them.

    Owns the builder with its handlers and the loaded description, so the description is parsed
    once per instance; the components are built at every opening of the editor (buildFrames)
    and deleted at every closing (clearComponents). Building, clearing and binding happen on the
    message thread while no editor is registered with the controller; parameterChanged may come
    from any thread, and the updaters deliver on the message thread.
*/
class EditorCache : public juce::Component
{
public:
    /** Registers the handlers and loads the description; builds nothing yet. */
    explicit EditorCache (Morvex::Controller& controller);
    ~EditorCache() override;

    /** Builds the description's frames into this cache and takes the size of the first one. */
    void buildFrames();

    /** Deletes the built components, ancestors first, and drops every binding. */
    void clearComponents();

    /** Takes ownership of a built component. */
    virtual void addComponent (juce::Component* component);

    virtual void unregisterComponent (juce::Component* component, int parameterId);
    virtual void unregisterComponentEverywhere (juce::Component* component);

    /** Binds the component to the id with its handler; the unbound id is ignored. */
    virtual void registerComponent (juce::Component* component, corvant::ComponentTypeHandlerBase* handler, int parameterId);

    virtual Morvex::Controller* getController() const { return &controller; }

    /** Pushes the controller's current value of every bound parameter to its components. */
    virtual void refreshAllComponents();

    /** Delivers every updater's stored value at once. */
    virtual void updateComponents();

    /** A parameter's value changed (any thread). A change of the instance the editor shows also
        reaches the controls bound to the part's prototype instance. */
    virtual void parameterChanged (int parameterId, float value);

    corvant::GUIComponentBuilder& getBuilder() noexcept { return builder; }

    int getNumBuiltComponents() const noexcept { return components.size(); }
    juce::Component* getBuiltComponent (int index) const noexcept { return components[index]; }

    /** The number of components bound to the id. */
    int getNumBindings (int parameterId) const;

private:
    Morvex::Controller& controller;
    corvant::GUIComponentBuilder builder;
    juce::OwnedArray<juce::Component> components; // descendants before their ancestors
    std::map<int, std::unique_ptr<corvant::ComponentUpdater>> updaters;

    JUCE_DECLARE_NON_COPYABLE (EditorCache)
};
