#pragma once

#include "gui/lookandfeel/VrekSliderDrawing.h"

namespace brackvane_utilities
{

/** Slider drawing of the further Vrek looks A to E: their knobs, faders, bars, layouts and thumb
    radii. Angles are radians clockwise from twelve o'clock. */
namespace VrekVariantSliderDrawing
{
    /** The last scale index for a step count n: n rounded (halves to even) in B and C, floor (n)
        elsewhere. */
    int getEndIndex (VrekVariant variant, float n);

    /** Whether a scale index is major: the first, the one at "center" and the end index. */
    bool isMajorIndex (VrekVariant variant, int index, float n, float center);

    int getThumbRadius (VrekVariant variant, const juce::Slider& slider);

    juce::Slider::SliderLayout getLayout (VrekVariant variant, juce::LookAndFeel_V4& look, juce::Slider& slider);

    void drawRotary (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, juce::Slider& slider, int x, int y,
                     int width, int height, float pos, float startAngle, float endAngle);

    void drawLinear (juce::Graphics& g, VrekVariant variant, juce::LookAndFeel_V4& look, const VrekPalette& palette,
                     juce::Slider& slider, int x, int y, int width, int height, float pos, float minPos, float maxPos,
                     juce::Slider::SliderStyle style);

    /** A and B: the value text over the slider when its "showValueText" property is true. */
    void drawValueText (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, juce::Slider& slider, int x, int y,
                        int width, int height);

    /** E's meter: two-pixel bars three apart along the band inside the slider rectangle, active
        up to the thumb position. */
    struct MeterBars
    {
        juce::Rectangle<float> band;
        juce::RectangleList<float> active, inactive;
    };

    MeterBars getMeterBars (juce::Rectangle<float> slider, float pos, bool vertical);
} // namespace VrekVariantSliderDrawing

} // namespace brackvane_utilities
