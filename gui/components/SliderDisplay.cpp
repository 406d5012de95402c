/*
 * Turns mouse drags into values measured from an anchor, not from the previous event. mouseDown()
 * sets the anchor, and mouseDrag() adds the rounded change from there to the value held at that
 * point. It does not call the base drag handler.
 */
#include "SliderDisplay.h"

#include "gui/builder/GUIPropertyIds.h"

namespace corvant
{

SliderDisplay::SliderDisplay (Morvex::Controller* controllerToUse, int parameterIndex, double sensitivityToUse, double quantisationToUse)
    : PSlider (controllerToUse, parameterIndex),
      sensitivity (sensitivityToUse),
      quantisation (quantisationToUse)
{
}

double SliderDisplay::dragChange (double distance, double sensitivityToUse, double quantisationToUse)
{
    // The change is rounded, not the resulting value: 4 pixels at 0.004 with 100 steps give 0.016,
    // rounded to 0.02, so an anchor of 0.333 moves to 0.353.
    const double change = distance * sensitivityToUse;
    return quantisationToUse > 1.0 ? std::round (change * quantisationToUse) / quantisationToUse : change;
}

juce::String SliderDisplay::getTextFromValue (double value)
{
    const auto& properties = getProperties();

    if ((bool) properties.getWithDefault (IDs::centerFade, false) && properties.contains (IDs::center)
        && value == (double) properties[IDs::center])
        return {};

    return valueTextWithLabel (value);
}

void SliderDisplay::anchor (const juce::MouseEvent& e)
{
    anchorPosition = e.position;
    anchorValue = getValue();
    anchorFine = e.mods.isCommandDown();
}

void SliderDisplay::mouseDown (const juce::MouseEvent& e)
{
    // The base handler runs first, so the anchor records the value as that handler leaves it.
    PSlider::mouseDown (e);
    anchor (e);
}

void SliderDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isCommandDown() != anchorFine)
        anchor (e);

    const auto style = getSliderStyle();
    const bool vertical = style == LinearVertical || style == LinearBarVertical || style == TwoValueVertical || style == ThreeValueVertical;
    // Screen y grows downwards, hence the swapped operands. The anchor stays put when the value
    // hits a limit, so an overshoot must be dragged back before the value moves again.
    const double distance = vertical ? anchorPosition.y - e.position.y : e.position.x - anchorPosition.x;

    // Synchronous, so every value reaches the controller inside the drag's gesture.
    setValue (juce::jlimit (0.0, 1.0, anchorValue + dragChange (distance, sensitivity, quantisation)), juce::sendNotificationSync);
}

void SliderDisplay::mouseUp (const juce::MouseEvent& e)
{
    PSlider::mouseUp (e);
}

} // namespace corvant

