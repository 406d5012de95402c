#pragma once

#include "ParameterSwitch.h"

namespace corvant
{

/** A switch that enables its parent while its value lies in the range (normal) or outside it
    (not normal), and disables it otherwise. */
class Enabler : public ParameterSwitch
{
public:
    Enabler() = default;

protected:
    void applyTo (juce::Component& parent, bool on) override { parent.setEnabled (on); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Enabler)
};

} // namespace corvant
