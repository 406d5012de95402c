/*
 * Swaps between two stored paths according to the toggle state; the click and state-change hooks
 * all go through updateShape, so none of them can show a different choice.
 */
#include "ToggleShapeButton.h"

namespace brackvane_utilities
{

ToggleShapeButton::ToggleShapeButton (const juce::Path& off, const juce::Path& on)
    : EmptyShapeButton (off), offPath (off), onPath (on)
{
}

ToggleShapeButton::~ToggleShapeButton() = default;

void ToggleShapeButton::updateShape()
{
    showShape (getToggleState() ? onPath : offPath);
}

void ToggleShapeButton::clicked (const juce::ModifierKeys& modifiers)
{
    // Updated first, so the base class handles the click with the new shape in place.
    updateShape();
    EmptyShapeButton::clicked (modifiers);
}

void ToggleShapeButton::clicked()
{
    updateShape();
}

void ToggleShapeButton::buttonStateChanged()
{
    updateShape();
}

} // namespace brackvane_utilities
