/*
 * Builds label sliders as parameter sliders with a few settings of their own. The inherited update
 * runs first, and this handler then adds the value text flag, font, extra height and popup choice.
 */
#include "LabelSliderTypeHandler.h"

#include "GUIPropertyIds.h"

#include "gui/components/LabelSlider.h"

namespace corvant
{

LabelSliderTypeHandler::LabelSliderTypeHandler()
    : ParameterSliderTypeHandler ("labelslider")
{
}

juce::Component* LabelSliderTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addBoundSlider<LabelSlider> (node, parent);
}

void LabelSliderTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ParameterSliderTypeHandler::updateComponentFromState (component, node);

    auto* slider = dynamic_cast<LabelSlider*> (component);

    if (slider == nullptr)
        return;

    // Written even when the attribute is missing, so false replaces an earlier true.
    slider->getProperties().set (IDs::showValueText, node.getProperty (IDs::showValueText, false));

    // Without a font attribute the slider keeps the label font it already has.
    if (node.hasProperty (IDs::font))
        slider->setLabelFont (getNamedFont (node.getProperty (IDs::font).toString()));

    slider->setExtraLabelHeight ((int) GeometricAttribute::readLength (node, extraLabelHeight, 0.0));
    setUpPopupDisplay (*slider, node, false, false);
}

} // namespace corvant
