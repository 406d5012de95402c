#include "gui/lookandfeel/CorvantLookAndFeel.h"

#include "gui/components/GUIHelpers.h"
#include "utilities/GraphicsHelpers.h"

namespace corvant
{

CorvantLookAndFeel::CorvantLookAndFeel()
{
    using brackvane_utilities::getContrastingColour;
    using juce::Colour;

    // In this order: entries that copy another read it as it stands at that moment.
    const auto copy = [this] (int id) { return findColour (id); };
    const auto set = [this] (int id, Colour c) { setColour (id, c); };

    set (paletteBackgroundColourId, Colour (0xff020202));
    set (paletteTextColourId, Colour (0xffa9a9ab));
    set (paletteSecondaryTextColourId, copy (paletteTextColourId));
    set (paletteFrameColourId, juce::Colours::white.withAlpha (0.5f));
    set (paletteArrowColourId, juce::Colours::white.withAlpha (0.75f));
    set (paletteAccentColourId, Colour (0xfff39c12));
    set (paletteGreenColourId, Colour (0xff16a085));
    set (paletteBlueColourId, Colour (0xff2980b9));
    set (paletteRedColourId, Colour (0xffc0392b));
    set (paletteFieldBackgroundColourId, Colour (0xff222222));
    set (paletteControlColourId, Colour (0xef5f5f5f));

    set (juce::TextButton::buttonColourId, copy (paletteControlColourId).withMultipliedBrightness (0.5f));
    set (juce::TextButton::buttonOnColourId, copy (paletteAccentColourId));
    set (juce::TextButton::textColourOffId, copy (paletteTextColourId));
    set (juce::TextButton::textColourOnId, getContrastingColour (copy (juce::TextButton::buttonOnColourId), 1.0f));
    set (juce::Label::textColourId, copy (paletteTextColourId));
    set (juce::Label::backgroundWhenEditingColourId, copy (paletteFieldBackgroundColourId));
    set (juce::Label::textWhenEditingColourId, copy (paletteTextColourId));
    set (juce::Label::outlineWhenEditingColourId, copy (juce::Label::outlineColourId));
    set (juce::TextEditor::backgroundColourId, copy (paletteFieldBackgroundColourId));
    set (juce::TextEditor::textColourId, copy (paletteTextColourId));
    set (juce::TextEditor::highlightColourId, copy (paletteAccentColourId));
    set (juce::TextEditor::highlightedTextColourId, copy (paletteTextColourId));
    set (juce::CaretComponent::caretColourId, copy (paletteTextColourId));
    set (juce::PopupMenu::textColourId, copy (juce::TextButton::textColourOffId));
    set (juce::PopupMenu::backgroundColourId, copy (juce::TextButton::buttonColourId));
    set (juce::PopupMenu::highlightedBackgroundColourId, copy (juce::TextButton::buttonOnColourId));
    set (juce::PopupMenu::highlightedTextColourId, copy (juce::TextButton::textColourOnId));
    set (juce::Slider::backgroundColourId, copy (paletteControlColourId));
    set (juce::Slider::rotarySliderFillColourId, copy (paletteAccentColourId));
    set (juce::Slider::trackColourId, copy (paletteControlColourId));
    set (juce::Slider::thumbColourId, juce::Colours::white);
    set (neutralThumbColourId, juce::Colours::black);
    set (juce::Slider::textBoxOutlineColourId, juce::Colours::white.withAlpha (0.3f));
    set (ledLineColourId, juce::Colours::white.withMultipliedBrightness (0.75f));
    set (ledFillColourId, juce::Colours::white.withMultipliedBrightness (0.75f));
    set (juce::GroupComponent::outlineColourId, copy (paletteFrameColourId));
    set (juce::GroupComponent::textColourId, copy (paletteTextColourId));
    set (juce::BubbleComponent::backgroundColourId, copy (paletteBackgroundColourId).darker (0.4f));
    set (juce::BubbleComponent::outlineColourId, getContrastingColour (copy (juce::BubbleComponent::backgroundColourId), 0.2f));
    set (juce::TooltipWindow::textColourId, getContrastingColour (copy (juce::BubbleComponent::backgroundColourId), 0.75f));
    set (juce::ScrollBar::thumbColourId, Colour (0xff414042));
    set (brackvane_utilities::XYComponent::backgroundColourId, copy (paletteFieldBackgroundColourId));
    set (brackvane_utilities::XYComponent::outlineColourId, copy (paletteFrameColourId));
    set (brackvane_utilities::XYComponent::gridColourId, juce::Colours::white.withAlpha (0.08f));
    set (brackvane_utilities::XYComponent::thumbColourId, copy (paletteAccentColourId));
    set (juce::ListBox::backgroundColourId, Colour (0xff151518));
    set (juce::ListBox::textColourId, copy (paletteTextColourId));
    set (juce::TreeView::backgroundColourId, Colour (0xff151518));
    set (juce::TreeView::selectedItemBackgroundColourId, copy (juce::PopupMenu::highlightedBackgroundColourId));
    set (meterLowColourId, Colour (0xff008000));
    set (meterMidColourId, Colour (0xffffff00));
    set (meterHighColourId, Colour (0xffff0000));
    set (juce::ComboBox::backgroundColourId, copy (juce::TextButton::buttonColourId));
    set (juce::ComboBox::outlineColourId, getContrastingColour (copy (juce::ComboBox::backgroundColourId), 0.3f));
    set (juce::ComboBox::textColourId, copy (juce::Label::textColourId));
    set (juce::ComboBox::arrowColourId, copy (paletteArrowColourId));
}

void CorvantLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                        bool isMouseDown)
{
    if (thumbSize <= 0)
        return;

    const float inset = 0.25f * (float) (isScrollbarVertical ? width : height);
    juce::Rectangle<float> thumb;

    if (isScrollbarVertical)
        thumb = { (float) x + inset, (float) thumbStartPosition + inset, (float) width - 2.0f * inset, (float) thumbSize - 2.0f * inset };
    else
        thumb = { (float) thumbStartPosition + inset, (float) y + inset, (float) thumbSize - 2.0f * inset, (float) height - 2.0f * inset };

    auto colour = bar.findColour (juce::ScrollBar::thumbColourId, true);

    if (isMouseOver || isMouseDown)
        colour = colour.withMultipliedBrightness (1.2f);

    g.setColour (colour);
    g.fillRoundedRectangle (thumb, 0.5f * (isScrollbarVertical ? thumb.getWidth() : thumb.getHeight()));
}

juce::Colour CorvantLookAndFeel::applyDisabledAlpha (juce::Component& component, juce::Colour colour)
{
    return component.isEnabled() ? colour : multiplyAlpha (colour, 0.5f);
}

juce::Colour CorvantLookAndFeel::findComponentColour (juce::Component& component, int colourId)
{
    return applyDisabledAlpha (component, lookUpComponentColour (&component, colourId));
}

} // namespace corvant
