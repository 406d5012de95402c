#pragma once

#include "gui/components/GUIHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Drawing that the two product look-and-feels (CorvantLookAndFeel, Vantor2LookAndFeel) share:
    they are siblings with one style, so every step they draw alike lives here once. Each function
    that depends on the interaction state takes it as an argument, so a test can draw any state
    without a mouse. Message thread only.
*/
namespace corvant::lookandfeel
{

//==============================================================================
// Colour tables

/** Label and text editor text and field colours copied from the palette (text and field
    background). */
void setPaletteTextColours (juce::LookAndFeel& lookAndFeel);

/** The entries both product tables derive alike, in this order: pop-up menus from the button
    colours, LEDs, groups, bubbles and tooltips, lists and trees, combo boxes from the button and
    label colours. Called once the palette and the button colours are set. */
void setDerivedControlColours (juce::LookAndFeel& lookAndFeel);

//==============================================================================
// Typefaces

/** A typeface made from a font compiled into the module, by its resource name; null when the
    module has no such resource or the data makes no usable face (then the framework's face
    serves). */
juce::Typeface::Ptr createEmbeddedTypeface (const char* resourceName);

/** The name a typeface reports, empty for none. */
juce::String getTypefaceName (const juce::Typeface::Ptr& typeface);

/** Of the three faces of one family: the light face when the font asks for its style, else the
    bold face for a bold font, else the regular face. Null when the font names another family (or
    the faces are missing). */
juce::Typeface::Ptr chooseFamilyFace (const juce::Font& font, const juce::Typeface::Ptr& regular,
                                      const juce::Typeface::Ptr& bold, const juce::Typeface::Ptr& light);

/** A font of the look-and-feel's default typeface (asked for a plain 14-pixel font) at `height`;
    a plain default font when it gives none. */
juce::Font getLookAndFeelFontForHeight (juce::LookAndFeel& lookAndFeel, float height);

//==============================================================================
// Scroll bars

/** Only a thumb: a pill inset by a quarter of the bar's thickness, its colour brighter (x1.2)
    while the mouse is over or down; no track. Nothing for a thumb size of 0 or less. */
void drawPillScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isVertical,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown);

//==============================================================================
// Sliders

/** The look of a slider's value arc: where the arc and the pointer stand. */
struct RotaryAngles
{
    float low, high, pointer;
    bool neutral; // the value sits at the "center" (within 0.002)
};

/** Arc from min (pos, center) to max (pos, center); the pointer at the value's angle. */
RotaryAngles getRotaryAngles (float sliderPos, float center, float startAngle, float endAngle);

/** The slider's "center" property (0 when absent). */
float getSliderCenter (const juce::Slider& slider);

/** The slider's "showValueText" property (false when absent). */
bool shouldShowValueText (const juce::Slider& slider);

/** The integer "thumbRadius" when positive, else min (width / 2, height / 2, 8). */
int getThumbRadius (const juce::Slider& slider);

/** The value text split at its first space: number and suffix (empty without a space). */
std::pair<juce::String, juce::String> splitValueText (const juce::String& text);

/** The number and the suffix in their boxes, centred, in the slider's brightened label colour
    at the graphics context's current font of height `height`. */
void drawRotaryValueText (juce::Graphics& g, const juce::Slider& slider, corvant::ComponentState state, float height,
                          juce::Rectangle<float> numberBox, juce::Rectangle<float> suffixBox);

/** The shared linear slider: `drawBackground`; a value bar from the "center" for a bar slider
    that is longer than thick, else `drawThumb`; then, with "showValueText", the value text in
    `valueFont` (given the font height). */
void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, juce::Slider::SliderStyle style,
                       juce::Slider& slider, corvant::ComponentState state, const std::function<void()>& drawBackground,
                       const std::function<void()>& drawThumb, const std::function<juce::Font (float height)>& valueFont);

/** Along and across a linear slider: its centre position, the thumb position and the axis. */
struct LinearThumbGeometry
{
    bool vertical;
    int centre, position, axis;
    juce::Point<float> thumb;
    bool toCentreFirst; // the strip runs from the centre position to the thumb
    bool neutral;

    /** The integer strip k wide on each side of the axis, from the centre to the thumb,
        extended by `extend` at both ends. */
    juce::Rectangle<int> strip (int k, int extend = 0) const;
};

LinearThumbGeometry getLinearThumbGeometry (int x, int y, int width, int height, float sliderPos, const juce::Slider& slider);

/** Triangle buttons of an inc-dec slider, filled with the slider's plain button text colour. */
juce::Button* createSliderArrowButton (juce::Slider& slider, bool isIncrement);

/** The value box: centred, edited on double-click only, keeping an edit when the focus goes. */
juce::Label* createSliderValueBox();

//==============================================================================
// Buttons and text

/** The background colour scaled by the state's alpha, 1.3 times as saturated while focused. */
juce::Colour getButtonBaseColour (juce::Colour background, corvant::ComponentState state, bool focused);

/** "outlineWidth", 1 when absent. */
float getOutlineWidth (const juce::Component& button);

/** "buttonOnOutlineColour" while toggled on, else "buttonOffOutlineColour"; `fallback` when
    absent. */
juce::Colour getButtonOutlineColour (const juce::Button& button, juce::Colour fallback);

/** Indents of a text button's text: left, right and top. */
struct ButtonTextIndents
{
    int left, right, top;
};

/** yIndent min (4, 0.3 h); each side min (0.6 font height, extra + corner / (2, or 4 when
    connected on that side)). */
ButtonTextIndents getButtonTextIndents (const juce::TextButton& button, const juce::Font& font, int extra);

/** The font's text width, rounded up, plus the height. */
int getWidthToFitText (const juce::TextButton& button, const juce::Font& font, int buttonHeight);

//==============================================================================
// Menus, lists, tabs and tables

/** One row of a file list: highlight, icon square, name (without its suffix unless the list's
    "showSuffix" is set) and, on wide file rows, size and date. */
void drawFileBrowserRow (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, int width, int height, const juce::String& filename,
                         juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                         bool isDirectory, bool isItemSelected, juce::DirectoryContentsDisplayComponent& display);

/** The file name as a list shows it: up to its last "." unless `showSuffix`. */
juce::String getShownFileName (const juce::String& filename, bool showSuffix);

/** An open (down) or closed (right) triangle in the look-and-feel's label colour, alpha 0.5
    under the mouse else 0.3. */
void drawTreeTriangle (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, juce::Rectangle<float> area, bool isOpen,
                       bool isMouseOver);

/** A table column header: white wash when pressed or hovered, sort arrow, black bold name. */
void drawTableHeaderColumn (juce::Graphics& g, const juce::String& columnName, int width, int height, bool isMouseOver,
                            bool isMouseDown, int columnFlags);

//==============================================================================
// Groups

/** 1 when the group and its parents are enabled, else 0.5. */
float getGroupAlphaFactor (const juce::Component& group);

/** The title in the box (5, 4, w - 10, 18), at the top, with the horizontal flags of
    `position`, in the group's text colour times `alphaFactor`, shortened with an ellipsis; only
    when the clip region meets the box. */
void drawGroupTitle (juce::Graphics& g, float width, const juce::String& title, juce::Justification position,
                     const juce::Component& group, const juce::Font& font, float alphaFactor);

} // namespace corvant::lookandfeel
