#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane::plugins
{

/** Keeps components enabled while a boolean Value is true. Several components may follow one
    value; a deleted component drops out of the list. */
class EnableManager : private juce::Value::Listener, private juce::ComponentListener
{
public:
    EnableManager() = default;
    ~EnableManager() override;

    /** Binds the component to the value's source and applies the value now. */
    void add (juce::Component& component, const juce::Value& enabled);

    int size() const noexcept { return components.size(); }

private:
    void valueChanged (juce::Value&) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::Array<juce::Component*> components;
    juce::OwnedArray<juce::Value> values;

    JUCE_DECLARE_NON_COPYABLE (EnableManager)
};

} // namespace brackvane::plugins
