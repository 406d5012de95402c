/*
 * Builds parameter-bound sliders and carries an element's settings over to them. The base
 * handler's update runs first, then settings that are read later go into the slider's properties,
 * and the slider sets itself up from its parameter last. Separately, addSoundSourceButton edits
 * the element tree itself, giving a qualifying slider element a child that describes a source
 * button.
 */
#include "ParameterSliderTypeHandler.h"

#include "GUIPropertyIds.h"

#include "gui/components/PSlider.h"
#include "gui/lookandfeel/CorvantLookAndFeel.h"

namespace corvant
{

ParameterSliderTypeHandler::ParameterSliderTypeHandler (const juce::Identifier& elementName)
    : SliderTypeHandler (elementName)
{
}

juce::Component* ParameterSliderTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addBoundSlider<PSlider> (node, parent);
}

void ParameterSliderTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    SliderTypeHandler::updateComponentFromState (component, node);

    auto* slider = dynamic_cast<PSlider*> (component);

    if (slider == nullptr)
        return;

    // Every property is written on each update, with its default when absent, so taking an
    // attribute out of the element also undoes its earlier setting.
    auto& properties = slider->getProperties();
    properties.set (IDs::inset, node.getProperty (IDs::inset, 0));
    properties.set (IDs::showValueText, node.getProperty (IDs::showValueText, true));
    properties.set (spring, node.getProperty (spring, false));
    properties.set (variableDragMode, node.getProperty (variableDragMode, true));
    properties.set (centerFade, node.getProperty (centerFade, false));
    properties.set (IDs::showModulatedValue, node.getProperty (IDs::showModulatedValue, true));

    // Set only when the element names a colour; otherwise the slider keeps whatever the colour
    // lookup gives it.
    if (node.hasProperty (neutralThumbColour))
        slider->setColour (neutralThumbColourId, getNamedColour (node.getProperty (neutralThumbColour).toString(), juce::Colours::black));

    // The style is read back from the slider after the base update, not from the element. Both bar
    // styles turn off both popup flags.
    const auto style = slider->getSliderStyle();
    const bool bar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
    setUpPopupDisplay (*slider, node, ! bar, ! bar);

    slider->setupFromParameter();
}

void ParameterSliderTypeHandler::addSoundSourceButton (juce::ValueTree& node)
{
    const auto name = node.getProperty (IDs::index).toString();

    // An `index` such as "Sound Dest 1" is turned away although it starts with "Sound ", and so is
    // an element with a `part` other than -1.
    if (! name.startsWith ("Sound ") || name.startsWith ("Sound Dest ") || (int) node.getProperty (IDs::part, -1) != -1)
        return;

    // For example, "Sound Cutoff" becomes "Sound Source Cutoff".
    const auto sourceName = name.replace ("Sound ", "Sound Source ");

    // The new name must resolve to a parameter; if it comes back unbound, the element is left
    // without a button.
    if (sourceName.isEmpty() || parseParameterIndex (sourceName, -1) == unboundId)
        return;

    // Reusing an existing child means a second call updates the button instead of adding another.
    // The null arguments keep these edits out of any undo history.
    auto button = node.getOrCreateChildWithName ("soundsource", nullptr);
    button.setProperty (IDs::index, sourceName, nullptr);
    button.setProperty (IDs::bounds, "0, 0, 12, 12", nullptr);
    button.setProperty (IDs::style, "ImageFitted", nullptr);
    button.setProperty (IDs::menu, "true", nullptr);
    button.setProperty (IDs::command, "true", nullptr);
    button.setProperty (normalImage, "play", nullptr);
    button.setProperty (normalImageOn, "play", nullptr);
    button.setProperty (disabledImage, "play", nullptr);

    // The button takes the slider's own fill colour in both its on and off states, or orange when
    // the element gives none.
    const auto fill = node.getProperty (rotarySliderFillColour, "orange");
    button.setProperty (normalImageFillColour, fill, nullptr);
    button.setProperty (normalImageOnFillColour, fill, nullptr);
    button.setProperty (disabledImageFillColour, "white22", nullptr);
    button.setProperty (backgroundOnColour, "clear", nullptr);
}

} // namespace corvant
