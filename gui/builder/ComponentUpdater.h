#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace Morvex
{
class Controller;
}

namespace corvant
{

class ComponentTypeHandlerBase;

/** Delivers the value of one parameter to the components bound to it, always on the message
    thread: at once when updated there, otherwise through one posted message that hands over the
    latest value (bursts merge into one delivery). */
class ComponentUpdater : private juce::AsyncUpdater
{
public:
    ComponentUpdater() = default;
    ~ComponentUpdater() override;

    /** Stores the latest controller, id and value (any thread) and delivers them. */
    void update (Morvex::Controller* controller, int parameterId, float value);

    /** Binds a component; a component already bound keeps its first handler. */
    void addBinding (juce::Component* component, ComponentTypeHandlerBase* handler);
    void removeBinding (juce::Component* component);

    int getNumBindings() const noexcept { return (int) bindings.size(); }

    /** Whether an update stored a value yet. */
    bool holdsValue() const;

    /** Calls every binding's handler with the latest stored controller, id and value. */
    void handleAsyncUpdate() override;

private:
    struct Latest
    {
        Morvex::Controller* controller = nullptr;
        int parameterId = 0;
        float value = 0.0f;
        bool set = false;
    };

    Latest readLatest() const;

    mutable juce::SpinLock latestLock; // the delivery reads id and value as one pair
    Latest latest;
    std::vector<std::pair<juce::Component*, ComponentTypeHandlerBase*>> bindings;

    JUCE_DECLARE_NON_COPYABLE (ComponentUpdater)
};

} // namespace corvant
