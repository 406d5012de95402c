/*
 * Resolves the colours used while one component is drawn, and fills a look-and-feel with the Vrek
 * defaults. forComponent binds the look and the component by reference and reads the interaction
 * state once, so a palette belongs to a single paint and must not outlive either object. Lookups
 * then take the component's colour, that colour with state brightness applied, or the drawing
 * look's own entry. The look's entries are the ones applyColourTable writes.
 */
#include "gui/lookandfeel/VrekPalette.h"

#include "gui/components/VUMeter.h"
#include "utilities/XYComponent.h"

namespace brackvane_utilities
{

VrekPalette VrekPalette::forComponent (const juce::LookAndFeel& look, const juce::Component& component)
{
    return { look, component, corvant::getComponentState (&component) };
}

juce::Colour VrekPalette::componentColour (int colourId) const
{
    // The false argument keeps JUCE from asking parent components, so a colour set on a parent
    // does not reach this one.
    return component.findColour (colourId, false);
}

juce::Colour VrekPalette::stateColour (int colourId) const
{
    // Starts from componentColour, so a colour set on the component is adjusted too: a grey of
    // brightness 0.4 becomes 0.2 when disabled and 0.48 when pressed.
    return corvant::applyComponentStateBrightness (state, componentColour (colourId));
}

juce::Colour VrekPalette::ownColour (int colourId) const
{
    return look.findColour (colourId);
}

void VrekPalette::applyColourTable (juce::LookAndFeel& look)
{
    using juce::Colour;
    const auto set = [&look] (int id, juce::uint32 argb) { look.setColour (id, Colour (argb)); };
    // Takes the source's value at the moment of the call. Changing the source entry later leaves
    // the copy as it was, and a source has to be set on an earlier line.
    const auto copy = [&look] (int to, int from) { look.setColour (to, look.findColour (from)); };

    set (corvant::VUMeter::lowColourId, 0xffff860d);
    set (corvant::VUMeter::midColourId, 0xffffd454);
    set (corvant::VUMeter::highColourId, 0xffff0000);
    set (juce::ResizableWindow::backgroundColourId, 0xff808080);
    set (juce::TextEditor::backgroundColourId, 0xff898989);
    set (juce::TextEditor::textColourId, 0xffffd454);
    // Alpha 0x4c is 76 of 255, about 30 percent, so the selection tints the background instead of
    // covering it.
    set (juce::TextEditor::highlightColourId, 0x4cffd454);
    set (juce::TextEditor::highlightedTextColourId, 0xffffd454);
    set (juce::TextEditor::outlineColourId, 0xff000000);
    set (juce::TextEditor::focusedOutlineColourId, 0xffffd454);
    set (juce::CaretComponent::caretColourId, 0xffffd454);
    set (juce::Slider::backgroundColourId, 0x1a000000);
    set (juce::Slider::trackColourId, 0xff000000);
    set (juce::Slider::thumbColourId, 0xff3c3c3e);
    set (juce::Slider::rotarySliderFillColourId, 0xffcccccc);
    set (juce::Slider::rotarySliderOutlineColourId, 0xff171717);
    set (juce::Slider::textBoxTextColourId, 0xffffd454);
    set (juce::Slider::textBoxOutlineColourId, 0x00000000);
    copy (juce::Slider::textBoxTextColourId, juce::TextEditor::textColourId);
    copy (juce::Slider::textBoxBackgroundColourId, juce::TextEditor::backgroundColourId);
    copy (juce::Slider::textBoxHighlightColourId, juce::TextEditor::highlightColourId);
    set (juce::Slider::textBoxOutlineColourId, 0x00000000);
    set (juce::TextButton::buttonColourId, 0xff575757);
    set (juce::TextButton::buttonOnColourId, 0xffffd454);
    set (juce::ToggleButton::tickColourId, 0xff5b5d61);
    set (juce::ComboBox::backgroundColourId, 0xff444444);
    set (juce::ComboBox::textColourId, 0xffffd454);
    set (juce::ComboBox::outlineColourId, 0xff000000);
    set (juce::ComboBox::arrowColourId, 0xffffd454);
    set (juce::PopupMenu::backgroundColourId, 0xff444444);
    set (juce::PopupMenu::textColourId, 0xffffd454);
    set (juce::PopupMenu::headerTextColourId, 0xffffd454);
    copy (juce::PopupMenu::highlightedBackgroundColourId, juce::TextEditor::highlightColourId);
    set (juce::PopupMenu::highlightedTextColourId, 0xffffd454);
    set (XYComponent::backgroundColourId, 0xff444444);
    set (XYComponent::outlineColourId, 0xff000000);
    set (XYComponent::gridColourId, 0x1affd454);
    set (XYComponent::thumbColourId, 0xffffd454);
    set (juce::TreeView::backgroundColourId, 0xff000000);
}

} // namespace brackvane_utilities
