#pragma once

#include "PSlider.h"

#include <vector>

namespace corvant
{

/** A parameter slider drawn as a pitch or modulation wheel seen from the front: a shaded
    cylinder whose surface rolls with the value, an indicator band, optional ribs that roll with
    it, rounded edge shading and an optional recessed well (a drop shadow `inset` pixels wide on
    both sides across the travel).

    linearBarVertical rolls up and down (values grow upwards); every other style rolls left and
    right. Lengths along the surface are in value units and are projected onto the body as on a
    cylinder: `wheelProportion` is the visible surface as a proportion of the travel (larger
    flattens the curvature).
*/
class Wheel : public PSlider
{
public:
    Wheel (Morvex::Controller* controller, int parameterIndex);

    float getInset() const noexcept { return inset; }
    float getCornerRadius() const noexcept { return cornerRadius; }
    float getWheelProportion() const noexcept { return wheelProportion; }
    float getIndicatorProportion() const noexcept { return indicatorProportion; }
    float getTickProportion() const noexcept { return tickProportion; }
    float getTickSpacing() const noexcept { return tickSpacing; }

    /** Each setter stores a changed value and repaints; the inset also rebuilds the well. */
    void setInset (float newInset);
    void setCornerRadius (float newRadius);
    void setWheelProportion (float newProportion);
    void setIndicatorProportion (float newProportion);
    void setTickProportion (float newProportion);
    void setTickSpacing (float newSpacing);

    /** The well's shadow; null while the inset is not positive. */
    const juce::Image& getWellShadow() const noexcept { return wellShadow; }

    bool isVertical() const noexcept { return getSliderStyle() == LinearBarVertical; }

    //==============================================================================
    /** Where the surface position u (0..1) shows along a body of length `length`: 0 and 1 at the
        ends, compressed towards them. Not flipped for the vertical wheel. */
    static float project (float u, float proportion, float length);

    /** The surface's brightness factor at u: 1 in the middle, darker towards the ends. */
    static float shading (float u, float proportion);

    /** The centres of the ribs at value v, below the indicator then above it; none unless the
        spacing is above 0.01. */
    static std::vector<float> ribPositions (float value, float indicatorProportion, float spacing);

    /** The extent along the travel, from the component's top (vertical) or left edge, of the
        surface band lo .. hi on a body of length `length`. */
    juce::Range<float> projectBand (float lo, float hi, float length) const;

    /** The colour with its brightness multiplied by k (capped at 1), hue, saturation and alpha
        kept. */
    static juce::Colour shade (juce::Colour colour, float k);

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    /** Stores a changed value and repaints; true when it changed. */
    bool setAndRepaint (float& member, float value);
    void rebuildWell();
    void paintBand (juce::Graphics& g, juce::Rectangle<float> body, float lo, float hi, juce::Colour start,
                    juce::Colour middle, juce::Colour end, bool withMiddle);

    juce::Image wellShadow;
    juce::Rectangle<int> wellBounds;
    float wellInset = 0.0f;
    bool wellVertical = false;
    float inset = 0.0f, cornerRadius = 0.0f, wheelProportion = 1.6f, indicatorProportion = 0.2f,
          tickProportion = 0.05f, tickSpacing = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Wheel)
};

} // namespace corvant
