/*
 * Keeps the colours of a button's icon in step with its toggle, hover, press and enabled state.
 * State and look-and-feel changes both end in updateIconColours, which looks up the colours afresh
 * and tints those, so repeated changes don't add up.
 */
#include "LAFDrawableButton.h"

#include "GUIHelpers.h"

#include "utilities/GraphicsHelpers.h"

#include <optional>

namespace
{
    // The empty result keeps an undefined id apart from a real colour, so the caller can leave
    // that part of the icon alone.
    std::optional<juce::Colour> findDefinedColour (const juce::Component& component, int colourId)
    {
        if (component.isColourSpecified (colourId) || component.getLookAndFeel().isColourSpecified (colourId))
            return corvant::lookUpComponentColour (&component, colourId);

        return std::nullopt;
    }
}

LAFDrawableButton::LAFDrawableButton (const juce::String& name)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted)
{
}

float LAFDrawableButton::getTintFactor (bool enabled, juce::Button::ButtonState state, float brightness) noexcept
{
    if (! enabled)
        return 1.0f;

    const bool dark = brightness < 0.5f;

    switch (state)
    {
        case buttonDown: return dark ? 1.2f : 0.8f;
        case buttonOver: return dark ? 1.1f : 0.9f;
        case buttonNormal: break;
    }

    return 1.0f;
}

void LAFDrawableButton::updateIconColours()
{
    const bool on = getToggleState();
    const auto fill = findDefinedColour (*this, on ? fillColourOnId : fillColourId);
    const auto stroke = findDefinedColour (*this, on ? strokeColourOnId : strokeColourId);

    if (! fill && ! stroke)
        return;

    // Fill and stroke share one tint, measured on the fill. Without a fill the brightness is 0,
    // which counts as dark, so a pressed stroke is multiplied by 1.2.
    const float tint = getTintFactor (isEnabled(), getState(), fill ? brackvane_utilities::getPerceivedBrightness (*fill) : 0.0f);

    for (auto* child : getChildren())
    {
        auto* shape = dynamic_cast<juce::DrawableShape*> (child);

        if (shape == nullptr)
            continue;

        if (fill)
            if (const juce::FillType tinted (fill->withMultipliedBrightness (tint)); shape->getFill() != tinted)
                shape->setFill (tinted);

        if (stroke)
            if (const juce::FillType tinted (stroke->withMultipliedBrightness (tint)); shape->getStrokeFill() != tinted)
                shape->setStrokeFill (tinted);
    }
}

void LAFDrawableButton::buttonStateChanged()
{
    // The base class chooses the drawable shown as a child, so it has to run before the children
    // are coloured.
    juce::DrawableButton::buttonStateChanged();
    updateIconColours();
}

void LAFDrawableButton::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();
    buttonStateChanged();
}
