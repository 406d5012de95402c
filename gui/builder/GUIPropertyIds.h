/*
 * Provides shared constants for looking up attributes of description nodes, plus two name tables
 * defined in GUIPropertyIds.cpp. juce::Identifier pools its text, so a constant here equals an
 * Identifier made elsewhere from the same text, such as GUIComponentBuilder::internalIdProperty
 * and internalID. The constants are inline, so the source files of one module share a single
 * object for each, and a file-level static defined after the include finds them already
 * constructed. Values are neither checked nor given defaults here; that is left to the code that
 * reads them.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace corvant
{

/** The attribute and property names of the GUI description, one pooled identifier each.

    They exist from module load on and compare by identity, so attribute look-ups never compare
    texts. Names are case-sensitive: "Bounds" is not `bounds`. Any thread may read them.
*/
namespace IDs
{

// From here to wordWrap the names run in ASCII order, capitals before small letters, which puts
// scrollButtonWidth ahead of scrollbarWidth. The order has no effect on look-ups. The constant and
// its text are spelled alike, but only the text is matched: changing it makes existing
// descriptions lose that attribute without any error.
inline const juce::Identifier accentColour { "accentColour" };
// Whole names are matched, never beginnings: a node with just allowClicksOnChildren has no
// allowClicks.
inline const juce::Identifier allowClicks { "allowClicks" };
inline const juce::Identifier allowClicksOnChildren { "allowClicksOnChildren" };
inline const juce::Identifier allowHorizontalScrollingWithoutScrollbar { "allowHorizontalScrollingWithoutScrollbar" };
inline const juce::Identifier allowVerticalScrollingWithoutScrollbar { "allowVerticalScrollingWithoutScrollbar" };
inline const juce::Identifier alpha { "alpha" };
inline const juce::Identifier backgroundAlpha { "backgroundAlpha" };
inline const juce::Identifier blackKeyLength { "blackKeyLength" };
inline const juce::Identifier blackKeyWidth { "blackKeyWidth" };
inline const juce::Identifier borderSize { "borderSize" };
inline const juce::Identifier bounds { "bounds" };
inline const juce::Identifier buttonOffOutlineColour { "buttonOffOutlineColour" };
inline const juce::Identifier buttonOnOutlineColour { "buttonOnOutlineColour" };
inline const juce::Identifier canScroll { "canScroll" };
// Spelled "center" here, while the colour names use "Colour". A description with "centre" or
// "fillColor" yields a different identifier, and the look-up finds nothing.
inline const juce::Identifier center { "center" };
inline const juce::Identifier centerFade { "centerFade" };
inline const juce::Identifier centerOff { "centerOff" };
inline const juce::Identifier chevronText { "chevronText" };
inline const juce::Identifier clickToFront { "clickToFront" };
inline const juce::Identifier columnFont { "columnFont" };
inline const juce::Identifier columnHeaderFont { "columnHeaderFont" };
inline const juce::Identifier command { "command" };
inline const juce::Identifier connectedEdges { "connectedEdges" };
inline const juce::Identifier consumeEscape { "consumeEscape" };
inline const juce::Identifier consumeReturn { "consumeReturn" };
inline const juce::Identifier consumeTab { "consumeTab" };
inline const juce::Identifier copy { "copy" };
// The disabled names come as a plain and an On form, each with a fill and a stroke colour. Unlike
// the down, normal and over names, they have no opacity and no colour overlay.
inline const juce::Identifier disabledImage { "disabledImage" };
inline const juce::Identifier disabledImageFillColour { "disabledImageFillColour" };
inline const juce::Identifier disabledImageOn { "disabledImageOn" };
inline const juce::Identifier disabledImageOnFillColour { "disabledImageOnFillColour" };
inline const juce::Identifier disabledImageOnStrokeColour { "disabledImageOnStrokeColour" };
inline const juce::Identifier disabledImageStrokeColour { "disabledImageStrokeColour" };
// Goes with index and rightIndex, as doubleClickOnValue goes with onValue and rightOnValue. The
// alphabetical order keeps these sets apart, so a change to one name of a set means looking in
// three places.
inline const juce::Identifier doubleClickIndex { "doubleClickIndex" };
inline const juce::Identifier doubleClickOnValue { "doubleClickOnValue" };
inline const juce::Identifier downColour { "downColour" };
// The down, normal and over names have the same eight endings: none, ColourOverlay, FillColour,
// On, OnFillColour, OnStrokeColour, Opacity and StrokeColour. An ending added to one of them needs
// adding to the other two to keep them alike.
inline const juce::Identifier downImage { "downImage" };
inline const juce::Identifier downImageColourOverlay { "downImageColourOverlay" };
inline const juce::Identifier downImageFillColour { "downImageFillColour" };
inline const juce::Identifier downImageOn { "downImageOn" };
inline const juce::Identifier downImageOnFillColour { "downImageOnFillColour" };
inline const juce::Identifier downImageOnStrokeColour { "downImageOnStrokeColour" };
inline const juce::Identifier downImageOpacity { "downImageOpacity" };
inline const juce::Identifier downImageStrokeColour { "downImageStrokeColour" };
inline const juce::Identifier dropShadow { "dropShadow" };
inline const juce::Identifier edit { "edit" };
inline const juce::Identifier editable { "editable" };
// A missing property reads as a void var, and that converts to false. Code that wants absence to
// mean true has to pass true as the default to getProperty.
inline const juce::Identifier enabled { "enabled" };
// GeometricAttribute::readAngle takes 0 to 719 degrees for an angle: "719" is kept, while "720"
// gives the caller's fallback and is not wrapped round to 0.
inline const juce::Identifier endAngle { "endAngle" };
// The same pooled text as the `file` attribute that parseImages reads, so the two identifiers are
// equal.
inline const juce::Identifier file { "file" };
// The three platform names are independent of `file` and of each other. A reader that wants one to
// stand in for another has to look up both.
inline const juce::Identifier fileLinux { "fileLinux" };
inline const juce::Identifier fileMac { "fileMac" };
inline const juce::Identifier fileWin { "fileWin" };
inline const juce::Identifier fillColour { "fillColour" };
inline const juce::Identifier fillGradient { "fillGradient" };
inline const juce::Identifier fixVelocity { "fixVelocity" };
inline const juce::Identifier flat { "flat" };
inline const juce::Identifier focusOrder { "focusOrder" };
inline const juce::Identifier font { "font" };
inline const juce::Identifier group { "group" };
inline const juce::Identifier highKey { "highKey" };
inline const juce::Identifier hitTestAlphaThreshold { "hitTestAlphaThreshold" };
inline const juce::Identifier image { "image" };
inline const juce::Identifier imageStrokeWidth { "imageStrokeWidth" };
inline const juce::Identifier inChannelMask { "inChannelMask" };
inline const juce::Identifier indent { "indent" };
inline const juce::Identifier indentSize { "indentSize" };
// The first of the numbered names carries no number: index, index2, index3. Code that composes the
// names in a loop must treat the first one separately, and making an Identifier from text at run
// time costs a search of the pool that these constants avoid.
inline const juce::Identifier index { "index" };
inline const juce::Identifier index2 { "index2" };
inline const juce::Identifier index3 { "index3" };
inline const juce::Identifier indexValues { "indexValues" };
inline const juce::Identifier indexVertical { "indexVertical" };
inline const juce::Identifier initialLowKey { "initialLowKey" };
inline const juce::Identifier inset { "inset" };
inline const juce::Identifier itemHeight { "itemHeight" };
inline const juce::Identifier justification { "justification" };
inline const juce::Identifier keyWidth { "keyWidth" };
inline const juce::Identifier library { "library" };
inline const juce::Identifier lineGradient { "lineGradient" };
// GeometricAttribute::readLength is the bounded way to read a width like this: "8192" is kept,
// while "9000" gives the caller's fallback and is not cut down to 8192.
inline const juce::Identifier lineWidth { "lineWidth" };
inline const juce::Identifier loadIndex { "loadIndex" };
inline const juce::Identifier look { "look" };
inline const juce::Identifier lowKey { "lowKey" };
// Not another spelling of preserveProportions: the two are separate attributes, and setting one
// leaves the other absent.
inline const juce::Identifier maintainShapeProportions { "maintainShapeProportions" };
inline const juce::Identifier maxValue { "maxValue" };
inline const juce::Identifier menu { "menu" };
inline const juce::Identifier middleC { "middleC" };
inline const juce::Identifier minValue { "minValue" };
inline const juce::Identifier mouseSourcePressure { "mouseSourcePressure" };
inline const juce::Identifier mouseVelocity { "mouseVelocity" };
inline const juce::Identifier multiLine { "multiLine" };
// Equal to the attribute under which the builder registers colours, fonts and images. Short words
// like this, copy or index are easily hidden by a local variable or member of the same name, so
// writing IDs:: in front keeps the meaning clear.
inline const juce::Identifier name { "name" };
inline const juce::Identifier normalColour { "normalColour" };
// Has the same endings as downImage and overImage.
inline const juce::Identifier normalImage { "normalImage" };
inline const juce::Identifier normalImageColourOverlay { "normalImageColourOverlay" };
inline const juce::Identifier normalImageFillColour { "normalImageFillColour" };
inline const juce::Identifier normalImageOn { "normalImageOn" };
inline const juce::Identifier normalImageOnFillColour { "normalImageOnFillColour" };
inline const juce::Identifier normalImageOnStrokeColour { "normalImageOnStrokeColour" };
inline const juce::Identifier normalImageOpacity { "normalImageOpacity" };
inline const juce::Identifier normalImageStrokeColour { "normalImageStrokeColour" };
inline const juce::Identifier numSteps { "numSteps" };
inline const juce::Identifier offVelocity { "offVelocity" };
inline const juce::Identifier onText { "onText" };
inline const juce::Identifier onValue { "onValue" };
inline const juce::Identifier opaque { "opaque" };
inline const juce::Identifier orientation { "orientation" };
inline const juce::Identifier outChannel { "outChannel" };
inline const juce::Identifier outlineColour { "outlineColour" };
// Distinct from outlineWidth below; a node may carry both, and neither look-up finds the other.
inline const juce::Identifier outlineStrokeWidth { "outlineStrokeWidth" };
inline const juce::Identifier outlineWidth { "outlineWidth" };
inline const juce::Identifier overColour { "overColour" };
inline const juce::Identifier overImage { "overImage" };
inline const juce::Identifier overImageColourOverlay { "overImageColourOverlay" };
inline const juce::Identifier overImageFillColour { "overImageFillColour" };
inline const juce::Identifier overImageOn { "overImageOn" };
inline const juce::Identifier overImageOnFillColour { "overImageOnFillColour" };
inline const juce::Identifier overImageOnStrokeColour { "overImageOnStrokeColour" };
inline const juce::Identifier overImageOpacity { "overImageOpacity" };
inline const juce::Identifier overImageStrokeColour { "overImageStrokeColour" };
inline const juce::Identifier part { "part" };
inline const juce::Identifier paste { "paste" };
inline const juce::Identifier path { "path" };
inline const juce::Identifier preserveProportions { "preserveProportions" };
inline const juce::Identifier previewFont { "previewFont" };
inline const juce::Identifier previewTitleFont { "previewTitleFont" };
inline const juce::Identifier resetOnDoubleClick { "resetOnDoubleClick" };
inline const juce::Identifier rightIndex { "rightIndex" };
inline const juce::Identifier rightOnValue { "rightOnValue" };
inline const juce::Identifier roundRadius { "roundRadius" };
inline const juce::Identifier scaleImage { "scaleImage" };
inline const juce::Identifier scrollButtonWidth { "scrollButtonWidth" };
inline const juce::Identifier scrollbarWidth { "scrollbarWidth" };
inline const juce::Identifier searchCornerRadius { "searchCornerRadius" };
inline const juce::Identifier sensitivity { "sensitivity" };
inline const juce::Identifier shape { "shape" };
inline const juce::Identifier shortText { "shortText" };
// Attributes loaded from XML are text. Converted to bool, a juce::var holding text is true for
// "true", "yes" or a non-zero whole number, and false for other text such as "on".
inline const juce::Identifier showHorizontalScrollbar { "showHorizontalScrollbar" };
inline const juce::Identifier showModulatedValue { "showModulatedValue" };
inline const juce::Identifier showOnDrag { "showOnDrag" };
inline const juce::Identifier showOnHover { "showOnHover" };
inline const juce::Identifier showPopup { "showPopup" };
inline const juce::Identifier showSuffix { "showSuffix" };
inline const juce::Identifier showValueText { "showValueText" };
inline const juce::Identifier showVerticalScrollbar { "showVerticalScrollbar" };
inline const juce::Identifier slanted { "slanted" };
inline const juce::Identifier snapToMouse { "snapToMouse" };
inline const juce::Identifier startAngle { "startAngle" };
inline const juce::Identifier stopAtEnd { "stopAtEnd" };
inline const juce::Identifier strokeColour { "strokeColour" };
// Also the text of the style attribute that parseFonts reads from a font. The identifier is the
// same, and only the element it stands on tells the uses apart.
inline const juce::Identifier style { "style" };
// Filled from an XML attribute: ValueTree::fromXml turns attributes into properties, and text
// written between tags does not become one.
inline const juce::Identifier text { "text" };
inline const juce::Identifier textBox { "textBox" };
inline const juce::Identifier textBoxEdit { "textBoxEdit" };
inline const juce::Identifier textBoxSize { "textBoxSize" };
inline const juce::Identifier textColour { "textColour" };
inline const juce::Identifier textEdit { "textEdit" };
inline const juce::Identifier textToShowWhenEmpty { "textToShowWhenEmpty" };
inline const juce::Identifier thumbRadius { "thumbRadius" };
inline const juce::Identifier toggle { "toggle" };
inline const juce::Identifier tooltip { "tooltip" };
inline const juce::Identifier trackWidth { "trackWidth" };
inline const juce::Identifier triggerOnMouseDown { "triggerOnMouseDown" };
inline const juce::Identifier url { "url" };
inline const juce::Identifier variableDragMode { "variableDragMode" };
inline const juce::Identifier visible { "visible" };
inline const juce::Identifier wantKeyFocus { "wantKeyFocus" };
// Last of the ordered names; internalID stands apart below because it belongs to the layout
// editor.
inline const juce::Identifier wordWrap { "wordWrap" };

/** The layout editor's own number of an element it edits. */
inline const juce::Identifier internalID { "internalID" };

} // namespace IDs

/** Direction texts of lines and arrows: "left" 0, "right" 1, "up" 2, "down" 3. */
extern const std::map<juce::String, int> directionNames;

/** Component-state names, index 0 to 4: "Normal", "Clicked", "Focussed", "Hovered", "Disabled". */
extern const char* const componentStateNames[5];

} // namespace corvant
