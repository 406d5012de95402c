#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A drawable button whose icon shapes take their fill and stroke from four colour ids chosen by
    the toggle state, tinted while hovered or pressed: dark colours brighten, light ones darken.

    A colour id that neither the button nor its look-and-feel defines leaves that part of the
    icon as the button was given it. A disabled button is never tinted.
*/
class LAFDrawableButton : public juce::DrawableButton
{
public:
    enum ColourIds
    {
        fillColourId = 0x1004014,
        strokeColourId = 0x1004015,
        fillColourOnId = 0x1004016,
        strokeColourOnId = 0x1004017
    };

    explicit LAFDrawableButton (const juce::String& name = {});

    /** The tint of a state for a colour of perceived brightness `brightness` (0..1, as
        brackvane_utilities::getPerceivedBrightness measures it): 1 when
        disabled; pressed 1.2 below 0.5, else 0.8; hovered 1.1 below 0.5, else 0.9; else 1. */
    static float getTintFactor (bool enabled, juce::Button::ButtonState state, float brightness) noexcept;

    /** Re-colours the icon shapes among the button's direct children for its current state. */
    void updateIconColours();

    void buttonStateChanged() override;
    void lookAndFeelChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LAFDrawableButton)
};
