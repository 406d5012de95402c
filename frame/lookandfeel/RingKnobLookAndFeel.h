#pragma once

#include "KnobVariantLookAndFeel.h"

namespace brackvane::plugins
{

/** A product knob look: a 3-pixel ring with its value arc around a shaded knob with a pointer. */
class RingKnobLookAndFeel : public KnobVariantLookAndFeel
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

} // namespace brackvane::plugins
