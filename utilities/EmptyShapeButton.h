#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brackvane_utilities
{

/** An icon button drawn from a vector path, with no name and all-black colours to start with.

    The click function gets the modifier keys of the click. Its border is the gap between the
    button's edge and its shape.
*/
class EmptyShapeButton : public juce::ShapeButton
{
public:
    /** No shape, no click function, border 0; normal, over and down colours opaque black. */
    EmptyShapeButton();

    /** As above, showing `shape` (proportions kept, button not resized, no drop shadow) with a
        border of 8 pixels on every side. */
    explicit EmptyShapeButton (const juce::Path& shape);

    ~EmptyShapeButton() override;

    /** Normal colour `c`; over colour `c` with its alpha x 0.8 and down colour with alpha x 0.5
        (each rounded to the nearest, ties to even); red, green and blue stay. */
    void setBaseColour (juce::Colour c);

    /** Sets the gap around the shape; repaints only when it changed. */
    void setBorder (juce::BorderSize<int> newBorder);

    juce::BorderSize<int> getBorder() const noexcept { return border; }

    /** Called on every click with its modifier keys; empty by default. */
    std::function<void (const juce::ModifierKeys&)> clickFunction;

protected:
    /** Shows `shape` the way this button always does: proportions kept, no resize, no shadow. */
    void showShape (const juce::Path& shape);

    void clicked (const juce::ModifierKeys& modifiers) override;

private:
    juce::BorderSize<int> border;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptyShapeButton)
};

} // namespace brackvane_utilities
