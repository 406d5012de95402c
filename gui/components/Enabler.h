#pragma once

#include "SwitchRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** An invisible switch inside a container that enables its parent while its value lies in the
    range (normal) or outside it (not normal), and disables it otherwise. Never painted, never
    takes the mouse. Message thread only. */
class Enabler : public juce::Component
{
public:
    Enabler() = default;

    /** Each setter re-applies the stored value when the setting changes. */
    virtual void setMinimum (float newMinimum);
    virtual void setMaximum (float newMaximum);
    virtual void setNormal (bool shouldBeNormal);

    /** Stores the value and enables or disables the parent. */
    virtual void setValue (float newValue);
    virtual float getValue() const { return range.value; }

    /** Re-applies the stored value. */
    virtual void refresh();

    const SwitchRange& getRange() const noexcept { return range; }

    /** A switch that gets a parent applies its stored value to it at once. */
    void parentHierarchyChanged() override { refresh(); }

    void paint (juce::Graphics&) override {}
    bool hitTest (int, int) override { return false; }

private:
    SwitchRange range;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Enabler)
};

} // namespace corvant
