#pragma once

#include "gui/builder/CorvantGraphics.h"
#include "utilities/TextHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Free functions that the controls, the type handlers, the look-and-feels and the preset browser
    share: colours and fonts that follow a component's state and its look-and-feel, arc and pointer
    paths, the list parsers of the GUI description, a time-stamp text, the atomic XML save and the
    shared icon registry. Message thread only, except where a function says otherwise.
*/
namespace corvant
{

//==============================================================================
// Identifiers

/** "pluginEditor": present on the editor's root component (only its presence counts). */
const juce::Identifier& getPluginEditorIdentifier();

//==============================================================================
// Component state

/** The state the colour adjusters read, tested in this order. */
enum class ComponentState
{
    disabled, // the component or one of its parents is disabled
    pressed,  // a mouse source has a button down with the component under it
    hovered,  // the mouse is over the component (children not counted)
    normal
};

/** The component's state; a null component is normal. */
ComponentState getComponentState (const juce::Component* component);

/** Alpha factor of a state: disabled 0.5, pressed 1.0, hovered 0.9, normal 0.8. */
float getStateAlphaFactor (ComponentState state) noexcept;

/** Brightness factor of a state: disabled 0.5, pressed 1.2, hovered 1.1, normal 1.0. */
float getStateBrightnessFactor (ComponentState state) noexcept;

/** The colour with its alpha times `factor`, rounded to the nearest integer (halves to even) and
    held to 0..255. */
juce::Colour multiplyAlpha (juce::Colour colour, float factor);

/** The colour with its alpha scaled by the component's state (getStateAlphaFactor). */
juce::Colour applyComponentStateAlpha (const juce::Component* component, juce::Colour colour);
juce::Colour applyComponentStateAlpha (ComponentState state, juce::Colour colour);

/** The colour with its HSB brightness scaled by the component's state (getStateBrightnessFactor),
    at most 1; hue, saturation and alpha kept. */
juce::Colour applyComponentStateBrightness (const juce::Component* component, juce::Colour colour);
juce::Colour applyComponentStateBrightness (ComponentState state, juce::Colour colour);

//==============================================================================
// Colours

/** The component's own colour for the id when it has one, else the id's colour in the nearest
    look-and-feel set on it or an ancestor when that defines it, else the default look-and-feel's.
    No state adjustment. A null component asks the default look-and-feel. */
juce::Colour lookUpComponentColour (const juce::Component* component, int colourId);

/** lookUpComponentColour, then applyComponentStateAlpha. */
juce::Colour findColourForComponent (const juce::Component* component, int colourId);

/** The label text colour (juce::Label::textColourId) as findColourForComponent finds it, then
    applyComponentStateBrightness. The second argument is not used. */
juce::Colour findLabelTextColour (const juce::Component* component, juce::Colour ignored);

/** A colour written as hexadecimal ARGB: every hexadecimal digit in the text in order, all other
    characters skipped, the last 32 bits kept ("#ff102030" reads as 0xff102030). */
juce::Colour parseHexColour (const juce::String& text);

/** The property read by parseHexColour when it exists, else `fallback`. */
juce::Colour getHexColourProperty (const juce::NamedValueSet& properties, const juce::Identifier& name, juce::Colour fallback);

//==============================================================================
// Fonts

/** The font for a component: below an ancestor carrying "pluginEditor", that ancestor's
    look-and-feel typeface (asked for a default font of height 14) at `height`; elsewhere the
    default typeface, plain, at `height`. Then applyFontProperty with that look-and-feel. */
juce::Font getComponentFont (const juce::Component* component, float height);

/** The component's own "font" property when it has one: a text starting with a positive number is
    a height (used only with a look-and-feel: its default typeface at that height), any other text
    a font description (juce::Font::fromString). Without the property, `font` unchanged. */
juce::Font applyFontProperty (const juce::Component* component, const juce::Font& font, juce::LookAndFeel* lookAndFeel);

juce::Font makeDefaultFont (float height);
juce::Font makeBoldFont (float height);
juce::Font makeDefaultSizeFont();
juce::Font makeFont (const juce::String& typefaceName, const juce::String& style, float height);

//==============================================================================
// Paths and drawing

/** The outline of one glyph of the shared icon typeface at size 1 (empty without a typeface). */
juce::Path getFontAwesomeIconPath (int codePoint);

/** A closed band of thickness `thickness` with round ends along the ellipse (x, y, w, h), from
    angle1 to angle2 (radians, clockwise from twelve o'clock; either order), ready to fill. */
juce::Path createRoundedArcPath (float x, float y, float w, float h, float angle1, float angle2, float thickness);

/** A dot of diameter `dotSize` at the top of `bounds`, rotated about the bounds' centre to
    startAngle + (endAngle - startAngle) x proportion (proportion held to 0..1), filled and, when
    outlineWidth > 0, stroked. */
void drawValueArc (juce::Graphics& g, juce::Rectangle<float> bounds, float dotSize, float outlineWidth, float startAngle,
                   float endAngle, float proportion, juce::Colour outlineColour, juce::Colour fillColour);

/** The first of lengthPixels / span / d for d = 1000, 500, 250, 200, 100, 50, 25, 20, 10, 5, 4, 2, 1
    that reaches `minimumStepPixels` (a pixel distance between axis ticks); the minimum itself
    when none does or the range is empty. */
float chooseAxisStep (float lengthPixels, juce::Range<float> range, float minimumStepPixels);

//==============================================================================
// Texts

using brackvane_utilities::parseIntPair;
using brackvane_utilities::parseRectangle;
using brackvane_utilities::tokenizeList;
using brackvane_utilities::tokenizeWithSeparators;

/** The local time as "%Y%m%d-%H%M%S" ("20261217-201502"). Any thread. */
juce::String getTimestampString();

/** The time as getTimestampString formats it. */
juce::String formatTimestamp (juce::Time time);

//==============================================================================
// Files

/** Writes the tree as XML with the format and replaces the target in one step (a reader sees the
    old file or the new one, never a part). False, with the target untouched, when the tree makes
    no XML or the file cannot be written or replaced. Any thread. */
bool writeValueTreeAsXmlFile (const juce::File& target, const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format);

} // namespace corvant
