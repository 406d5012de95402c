/*
 * Creates ImageSlider components through the parameter slider base, which also applies the shared
 * slider attributes on each update. The pictures for the normal, over and down states are then
 * read from the node and passed on together.
 */
#include "ImageSliderTypeHandler.h"

#include "GUIPropertyIds.h"

#include "gui/components/ImageSlider.h"

namespace corvant
{

ImageSliderTypeHandler::ImageSliderTypeHandler()
    : ParameterSliderTypeHandler ("imageslider")
{
}

juce::Component* ImageSliderTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addBoundSlider<ImageSlider> (node, parent);
}

void ImageSliderTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ParameterSliderTypeHandler::updateComponentFromState (component, node);

    auto* slider = dynamic_cast<ImageSlider*> (component);

    if (slider == nullptr)
        return;

    // These helpers each read one attribute by name. Without the attribute, opacity is 1 and the
    // overlay is transparent black.
    auto image = [&node] (const juce::Identifier& name) { return getNamedImage (node.getProperty (name).toString()); };
    auto opacity = [&node] (const juce::Identifier& name) { return (float) node.getProperty (name, 1.0f); };
    auto overlay = [&node] (const juce::Identifier& name)
    {
        return node.hasProperty (name) ? getNamedColour (node.getProperty (name).toString(), juce::Colours::transparentBlack)
                                       : juce::Colours::transparentBlack;
    };

    // Arguments go by position as image, opacity and overlay for each state, so swapping two
    // states would still compile.
    slider->setImages (image (normalImage), opacity (normalImageOpacity), overlay (normalImageColourOverlay),
                       image (overImage), opacity (overImageOpacity), overlay (overImageColourOverlay),
                       image (downImage), opacity (downImageOpacity), overlay (downImageColourOverlay),
                       (float) node.getProperty (hitTestAlphaThreshold, 0.0f));
}

} // namespace corvant
