#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ComponentUpdater.h"
#include "GUIComponentBuilder.h"

#include <map>
#include <memory>
#include <vector>

namespace Morvex
{
class Controller;
}

namespace corvant
{
class ComponentTypeHandlerBase;
class PresetStepper;
class SampleDisplay;
}

/** Holds the built GUI of one plug-in instance and routes parameter values to the components
    bound to them.

    Owns the builder with its handlers and the loaded description, so the description is parsed
    once per instance; the components are built at every opening of the editor (buildFrames)
    and deleted at every closing (clearComponents). Building, clearing and binding happen on the
    message thread while no editor is registered with the controller; parameterChanged may come
    from any thread, and the updaters deliver on the message thread.

    Besides the updaters the cache keeps two lists by id: the sample displays (fed from the audio
    thread) and the components of preset-browsing handlers (stepped by command parameters).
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

    /** The samples of a rendered block for the displays bound to the id, valid only during the
        call. Audio thread: it allocates nothing and takes no lock. The shown instance also feeds
        the displays bound to the part's prototype instance. */
    virtual void feedOscilloscope (int parameterId, const float* samples, int count);

    /** The first preset browser bound to the id steps its selection back or forward. */
    virtual void stepPresetBrowser (int parameterId, bool next);

    corvant::GUIComponentBuilder& getBuilder() noexcept { return builder; }

    int getNumBuiltComponents() const noexcept { return components.size(); }
    juce::Component* getBuiltComponent (int index) const noexcept { return components[index]; }

    /** The number of components bound to the id. */
    int getNumBindings (int parameterId) const;

private:
    template <typename Target>
    struct Binding
    {
        juce::Component* component;
        Target* target;
    };

    template <typename Target>
    using BindingMap = std::map<int, std::vector<Binding<Target>>>;

    /** The same parameter of the part's prototype instance when the id belongs to the instance
        the editor shows (and differs from it); otherwise the unbound id. */
    int prototypeTwin (int parameterId) const;

    Morvex::Controller& controller;
    corvant::GUIComponentBuilder builder;
    juce::OwnedArray<juce::Component> components; // descendants before their ancestors
    std::map<int, std::unique_ptr<corvant::ComponentUpdater>> updaters;
    BindingMap<corvant::SampleDisplay> oscilloscopes;
    BindingMap<corvant::PresetStepper> presetBrowsers;

    JUCE_DECLARE_NON_COPYABLE (EditorCache)
};
