#pragma once

#include "presets/PresetBrowserComponent.h"
#include "utilities/XYComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** Colour ids of the product look-and-feels, outside the framework's range; most framework
    colours are derived from them. */
enum PaletteColourIds
{
    paletteBackgroundColourId = 0x2000001,
    paletteSecondaryTextColourId = 0x2000002,
    paletteFrameColourId = 0x2000003,
    paletteArrowColourId = 0x2000004,
    paletteAccentColourId = 0x2000005,
    paletteGreenColourId = 0x2000006,
    paletteBlueColourId = 0x2000007,
    paletteRedColourId = 0x2000008,
    paletteFieldBackgroundColourId = 0x2100008,
    paletteTextColourId = 0x2100009,
    paletteControlColourId = 0x210000a
};

/** Colour ids the look-and-feel sets for controls of the editor: the slider thumb while the value
    sits at the slider's centre, the LED's line and fill, and the level meter's gradient. */
enum ControlColourIds
{
    neutralThumbColourId = 0x1001313,
    ledLineColourId = 0x70000200,
    ledFillColourId = 0x70000201,
    meterLowColourId = 0x3000000,
    meterMidColourId = 0x3000001,
    meterHighColourId = 0x3000002
};

/** The in-house look-and-feel: the colour table, silent alerts and pill-shaped scroll-bar thumbs
    without a track. The preset browser finds its drawing here.

    The control drawing (sliders, buttons, text, menus, lists, group outlines) and the embedded
    typefaces are not here yet: those fall back to the framework's look. One instance serves the
    whole process, registered as "CorvantLookAndFeel" (see the look-and-feel registry).
*/
class CorvantLookAndFeel : public juce::LookAndFeel_V3,
                           public PresetBrowserComponent::LookAndFeelMethods
{
public:
    CorvantLookAndFeel();

    /** Draws only a thumb: a rounded pill inset by a quarter of the bar's thickness, brighter
        under the mouse. */
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    /** Alerts make no sound. */
    void playAlertSound() override {}

    /** The colour at half its alpha when the component or a parent is disabled. */
    virtual juce::Colour applyDisabledAlpha (juce::Component& component, juce::Colour colour);

    /** The component's own colour for the id, else the first look-and-feel's up its parents,
        else the framework default's; through applyDisabledAlpha. */
    virtual juce::Colour findComponentColour (juce::Component& component, int colourId);

    /** The name it is registered under. */
    static constexpr const char* registeredName = "CorvantLookAndFeel";
};

} // namespace corvant
