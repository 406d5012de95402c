#pragma once

#include "SwitchRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** An invisible switch inside a container that turns its parent on or off by whether its value
    lies in a range: the common part of Visibler and Enabler, which say what on and off mean.
    Never painted, never takes the mouse. Message thread only. */
class ParameterSwitch : public juce::Component
{
public:
    /** Each setter re-applies the stored value when the setting changes. */
    virtual void setMinimum (float newMinimum);
    virtual void setMaximum (float newMaximum);
    virtual void setNormal (bool shouldBeNormal);

    /** Stores the value and applies it to the parent, if there is one. */
    virtual void setValue (float newValue);
    virtual float getValue() const { return range.value; }

    /** Re-applies the stored value. */
    virtual void refresh();

    const SwitchRange& getRange() const noexcept { return range; }

    /** A switch that gets a parent applies its stored value to it at once. */
    void parentHierarchyChanged() override { refresh(); }

    void paint (juce::Graphics&) override {}
    bool hitTest (int, int) override { return false; }

protected:
    ParameterSwitch() = default;

    /** Turns the parent on or off. */
    virtual void applyTo (juce::Component& parent, bool on) = 0;

private:
    SwitchRange range;

    JUCE_DECLARE_NON_COPYABLE (ParameterSwitch)
};

} // namespace corvant
