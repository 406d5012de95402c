#pragma once

#include "ParameterSwitch.h"

namespace corvant
{

/** A switch that shows its parent while its value lies in the range (normal) or outside it (not
    normal), and hides it otherwise: page switching and the controls of the selected type. */
class Visibler : public ParameterSwitch
{
public:
    Visibler() = default;

    /** Kept for descriptions that ask for it; does nothing. */
    virtual void setAnimate (bool) {}

protected:
    /** Changes the parent's visibility only when it differs. */
    void applyTo (juce::Component& parent, bool on) override
    {
        if (parent.isVisible() != on)
            parent.setVisible (on);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Visibler)
};

} // namespace corvant
