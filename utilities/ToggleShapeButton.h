#pragma once

#include "EmptyShapeButton.h"

namespace brackvane_utilities
{

/** A two-state icon button: it shows the on path while its toggle state is on, else the off
    path, following every change of the toggle state. */
class ToggleShapeButton : public EmptyShapeButton
{
public:
    /** Shows the off path until the first change. */
    ToggleShapeButton (const juce::Path& offPath, const juce::Path& onPath);
    ~ToggleShapeButton() override;

    /** Shows the path of the current toggle state and repaints. */
    void updateShape();

protected:
    void clicked (const juce::ModifierKeys& modifiers) override;
    void clicked() override;
    void buttonStateChanged() override;

private:
    juce::Path offPath, onPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleShapeButton)
};

} // namespace brackvane_utilities
