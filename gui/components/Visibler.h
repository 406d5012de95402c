#pragma once

#include "SwitchRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** An invisible switch inside a container that shows its parent while its value lies in the range
    (normal) or outside it (not normal), and hides it otherwise. Drives page switching and the
    controls of the selected type. Never painted, never takes the mouse. Message thread only. */
class Visibler : public juce::Component
{
public:
    Visibler() = default;

    /** Each setter re-applies the stored value when the setting changes. */
    virtual void setMinimum (float newMinimum);
    virtual void setMaximum (float newMaximum);
    virtual void setNormal (bool shouldBeNormal);

    /** Kept for descriptions that ask for it; does nothing. */
    virtual void setAnimate (bool) {}

    /** Stores the value and shows or hides the parent when that changes its visibility. */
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Visibler)
};

} // namespace corvant
