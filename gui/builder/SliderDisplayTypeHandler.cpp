/*
 * Creates slider displays and adds drag sensitivity, quantisation and popup set-up to what the
 * parameter slider handler applies.
 */
#include "SliderDisplayTypeHandler.h"

#include "GUIPropertyIds.h"

#include "gui/components/SliderDisplay.h"

namespace corvant
{

SliderDisplayTypeHandler::SliderDisplayTypeHandler()
    : ParameterSliderTypeHandler ("sliderdisplay")
{
}

juce::Component* SliderDisplayTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addBoundSlider<SliderDisplay> (node, parent, 0.01, 100.0);
}

void SliderDisplayTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ParameterSliderTypeHandler::updateComponentFromState (component, node);

    auto* display = dynamic_cast<SliderDisplay*> (component);

    if (display == nullptr)
        return;

    const int pixels = node.getProperty (IDs::sensitivity, 100);
    // 200 pixels give 0.005 per pixel; 0 or a negative number gives 1.0, which also avoids
    // dividing by zero.
    display->setSensitivity (pixels >= 1 ? 1.0 / pixels : 1.0);

    const double steps = node.getProperty (quantize, 0.0);
    // 12 steps stay 12 and 0.25 becomes 1. NaN needs the separate test because it would pass
    // through jmax.
    display->setQuantisation (std::isfinite (steps) ? juce::jmax (steps, 1.0) : 1.0);

    setUpPopupDisplay (*display, node, false, false);
}

} // namespace corvant
