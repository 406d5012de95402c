#pragma once

#include "KnobVariantLookAndFeel.h"

namespace brackvane::plugins
{

/** A product knob look with modulation: a 1.5-pixel ring, a depth arc ("modDepth",
    "modBipolar") and a dot per modulated position ("modValues"). */
class ModulationKnobLookAndFeel : public KnobVariantLookAndFeel
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

} // namespace brackvane::plugins
