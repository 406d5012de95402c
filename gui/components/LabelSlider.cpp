/*
 * Lays a name label and a value label over the same strip at the bottom of a parameter slider and
 * swaps them by fading when the mouse enters or leaves. The value text is rewritten from two
 * sides, the slider's own change callback and a listener on its value object. The labels' font
 * follows the look-and-feel until a caller sets one.
 */
#include "LabelSlider.h"

#include "GUIHelpers.h"

#include "gui/builder/GUIPropertyIds.h"

namespace corvant
{

LabelSlider::LabelSlider (Morvex::Controller* controllerToUse, int parameterIndex)
    : PSlider (controllerToUse, parameterIndex)
{
    for (auto* label : { &nameLabel, &valueLabel })
    {
        label->setFont (juce::Font (13.0f));
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
    }

    valueLabel.setEditable (false, false, false);
    valueLabel.setWantsKeyboardFocus (false);

    addAndMakeVisible (nameLabel);
    // Hidden at first to match valueShown being false; the first fade makes it visible.
    addChildComponent (valueLabel);

    getProperties().set (IDs::showValueText, false);
    setPopupDisplay (false, false, 2000);
    getValueObject().addListener (&valueFollower);
}

LabelSlider::~LabelSlider()
{
    // The follower is a member of this class and is destroyed before the base slider that holds
    // the value object, so it has to be unregistered here.
    getValueObject().removeListener (&valueFollower);
}

void LabelSlider::setLabelFont (const juce::Font& font)
{
    useDefaultFont = false;
    nameLabel.setFont (font);
    valueLabel.setFont (font);
    // The label line takes its height from the font, so its bounds must be worked out again.
    resized();
}

juce::Font LabelSlider::getLabelFont() const
{
    return nameLabel.getFont();
}

void LabelSlider::setExtraLabelHeight (int pixels)
{
    if (pixels == extraLabelHeight)
        return;

    extraLabelHeight = pixels;
    resized();
}

void LabelSlider::applyDefaultFont()
{
    if (! useDefaultFont)
        return;

    const auto font = getComponentFont (this, 13.0f);

    for (auto* label : { &nameLabel, &valueLabel })
    {
        if (label->getFont() != font)
        {
            label->setFont (font);
            label->repaint();
        }
    }
}

void LabelSlider::setName (const juce::String& newName)
{
    PSlider::setName (newName);
    nameLabel.setText (newName, juce::dontSendNotification);
}

void LabelSlider::parentHierarchyChanged()
{
    PSlider::parentHierarchyChanged();
    applyDefaultFont();
}

void LabelSlider::lookAndFeelChanged()
{
    PSlider::lookAndFeelChanged();
    applyDefaultFont();
}

void LabelSlider::colourChanged()
{
    PSlider::colourChanged();

    // The framework keeps a component's own colours among its properties under "jcclr_<id>".
    for (const auto& property : getProperties())
    {
        const auto name = property.name.toString();

        if (name.startsWith ("jcclr_"))
        {
            const auto id = name.substring (6).getHexValue32();
            // The colour is stored as a signed int: opaque red, 0xffff0000, is kept as -65536, and
            // the two casts restore its bits.
            const juce::Colour colour ((juce::uint32) (int) property.value);
            nameLabel.setColour (id, colour);
            valueLabel.setColour (id, colour);
        }
    }
}

void LabelSlider::resized()
{
    const auto font = nameLabel.getFont();
    int fontHeight = (int) font.getHeight();

    if (fontHeight <= 0)
        fontHeight = (int) (font.getAscent() + font.getDescent());

    // With a 13-pixel font and 4 extra pixels the line is 17 high and starts at y 43 in a 60-pixel
    // slider; a negative sum gives an empty height.
    const int labelHeight = extraLabelHeight + fontHeight;
    const juce::Rectangle<int> area (0, getHeight() - labelHeight, getWidth(), juce::jmax (labelHeight, 0));
    nameLabel.setBounds (area);
    valueLabel.setBounds (area);

    PSlider::resized();
}

void LabelSlider::mouseEnter (const juce::MouseEvent& e)
{
    PSlider::mouseEnter (e);
    refreshValueText();
    showValue (true);
}

void LabelSlider::mouseExit (const juce::MouseEvent& e)
{
    PSlider::mouseExit (e);
    showValue (false);
}

void LabelSlider::valueChanged()
{
    PSlider::valueChanged();
    refreshValueText();
}

void LabelSlider::refreshValueText()
{
    valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

void LabelSlider::showValue (bool shouldShow)
{
    if (shouldShow == valueShown)
        return;

    valueShown = shouldShow;
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // Both labels animate to the bounds they already have, so only their alpha changes.
    animator.animateComponent (&valueLabel, valueLabel.getBounds(), shouldShow ? 1.0f : 0.0f, fadeMs, false, 1.0, 1.0);
    animator.animateComponent (&nameLabel, nameLabel.getBounds(), shouldShow ? 0.0f : 1.0f, fadeMs, false, 1.0, 1.0);
}

} // namespace corvant
