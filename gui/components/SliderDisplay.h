#pragma once

#include "PSlider.h"

namespace corvant
{

/** A parameter slider dragged anywhere on it, typically drawn as its value text: up or right
    raise the value by `sensitivity` per pixel, rounded to steps of 1 / quantisation when that is
    above 1. Pressing or releasing Ctrl during a drag re-anchors it, so the value never jumps. */
class SliderDisplay : public PSlider
{
public:
    SliderDisplay (Morvex::Controller* controller, int parameterIndex, double sensitivity = 0.01, double quantisation = 100.0);

    /** Value change per pixel of drag. */
    void setSensitivity (double change) noexcept { sensitivity = change; }
    double getSensitivity() const noexcept { return sensitivity; }

    /** Steps per unit that a drag's change is rounded to (none at 1 or below). */
    void setQuantisation (double steps) noexcept { quantisation = steps; }
    double getQuantisation() const noexcept { return quantisation; }

    /** The change of a drag over `distance` pixels. */
    static double dragChange (double distance, double sensitivity, double quantisation);

    /** Empty while "centerFade" is set and the value is exactly "center"; else as a PSlider. */
    juce::String getTextFromValue (double value) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void anchor (const juce::MouseEvent& e);

    juce::Point<float> anchorPosition;
    double anchorValue = 0.0, sensitivity, quantisation;
    bool anchorFine = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderDisplay)
};

} // namespace corvant
