/*
 * Narrows juce::ShapeButton to fixed shape options, colours derived from one base colour and a
 * click callback. The shape constructor builds on the default one and then uses the same setters
 * as later changes.
 */
#include "EmptyShapeButton.h"

namespace brackvane_utilities
{

EmptyShapeButton::EmptyShapeButton()
    : juce::ShapeButton ({}, juce::Colours::black, juce::Colours::black, juce::Colours::black)
{
}

EmptyShapeButton::EmptyShapeButton (const juce::Path& shape)
    : EmptyShapeButton()
{
    showShape (shape);
    setBorder (juce::BorderSize<int> (8));
}

EmptyShapeButton::~EmptyShapeButton() = default;

void EmptyShapeButton::setBaseColour (juce::Colour c)
{
    // An opaque colour (alpha 255) gets alpha 204 when hovered and 128 when pressed.
    setColours (c, c.withMultipliedAlpha (0.8f), c.withMultipliedAlpha (0.5f));
}

void EmptyShapeButton::setBorder (juce::BorderSize<int> newBorder)
{
    if (newBorder == border)
        return;

    border = newBorder;
    // The base class only stores the border, so the repaint that follows makes it visible.
    setBorderSize (border);
    repaint();
}

void EmptyShapeButton::showShape (const juce::Path& shape)
{
    setShape (shape, false, true, false); // repaints
}

void EmptyShapeButton::clicked (const juce::ModifierKeys& modifiers)
{
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (clickFunction != nullptr)
        clickFunction (modifiers);
}

} // namespace brackvane_utilities
