#pragma once

#include "gui/lookandfeel/VrekPalette.h"
#include "utilities/XYComponent.h"

namespace brackvane_utilities
{

/** The drawing variant of a Vrek look-and-feel: the base look or one of the five further looks. */
enum class VrekVariant
{
    base,
    A,
    B,
    C,
    D,
    E
};

/** Button, combo-box, group and XY-pad drawing shared by the Vrek look-and-feels. The routines
    take their colours through a VrekPalette, so the interaction state can be given directly. */
namespace VrekControlDrawing
{
    //==============================================================================
    // Buttons

    /** The area of a button body in a w x h button: the whole button, or for tall buttons a
        smaller centred key above the label strip (E always uses the tall rule). */
    juce::Rectangle<float> getButtonBodyArea (VrekVariant variant, float w, float h);

    /** The area the label of a w x h button is drawn in, with a font of height fontHeight
        (E's strip is as high as its font). */
    juce::Rectangle<float> getButtonTextArea (VrekVariant variant, float w, float h, float fontHeight);

    /** The label font height of a variant for a w x h button. */
    float getButtonFontHeight (VrekVariant variant, float w, float h);

    /** A bevelled key: frame and face, lighter face and darker frame when off, an orange frame
        around an amber face when on; darkened by 0.1 when highlighted and 0.2 when down. */
    void drawButtonBody (juce::Graphics& g, const VrekPalette& palette, const juce::Button& button, juce::Rectangle<float> r,
                         bool highlighted, bool down);

    /** The body of a variant look (A to E) in the area. */
    void drawVariantButtonBody (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, const juce::Button& button,
                                juce::Rectangle<float> r, bool highlighted, bool down);

    /** The button's text, fitted and centred in the variant's text area, at its font height. */
    void drawButtonText (juce::Graphics& g, VrekVariant variant, const juce::Button& button, juce::Colour colour);

    /** The text-button text colour of B, D and E: textColourOnId when toggled, else textColourOffId. */
    juce::Colour getOnOffTextColour (const VrekPalette& palette, const juce::Button& button);

    /** A variant's body in its body area (the button background of the further looks). */
    void drawVariantButtonBackground (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, const juce::Button& button,
                                      bool highlighted, bool down);

    /** A variant's toggle button: body, D's and E's indicator, and the text in the toggle text
        colour; the whole at half opacity when the button is disabled. */
    void drawVariantToggleButton (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, const juce::Button& button,
                                  bool highlighted, bool down);

    /** The round indicator of D's and E's toggle buttons, above or in the body. */
    void drawToggleIndicator (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, const juce::Button& button);

    //==============================================================================
    // Combo boxes

    /** The base box: flat background, one-unit outline and the small arrow (state colours). */
    void drawComboBox (juce::Graphics& g, const VrekPalette& palette, int width, int height);

    /** A downward triangle 6 wide and 5 high, its tip at (width - 10, height / 2 + 3). */
    void drawComboArrow (juce::Graphics& g, juce::Colour colour, int width, int height);

    /** The bodies of A (rounded, with a light line under it), B (square) and C (pill). */
    void drawVariantComboBox (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, int width, int height);

    /** A's rounded body in the rectangle: a white line one unit below, the fill, a black outline. */
    void drawRoundedBody (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour fill);

    //==============================================================================
    // Groups and pads

    /** A panel of the group's outline colour (flat, or a two-step bevel; "roundRadius" corners),
        then its title at the top. A's title is smaller and underlined. */
    void drawGroupOutline (juce::Graphics& g, VrekVariant variant, int width, int height, const juce::String& text,
                           const juce::Justification& justification, const juce::GroupComponent& group);

    /** The pad of a variant: a gridded field with a ring (base, A, C, D), a ball (B) or a ring
        and dot of the pad's "dotRadius" (E) at the value point. */
    void drawXYPad (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, XYComponent& pad,
                    juce::Rectangle<float> area, float x, float y);

    /** The value point in the area: x from the left, y from the bottom. */
    juce::Point<float> getPadPoint (juce::Rectangle<float> area, float x, float y);
} // namespace VrekControlDrawing

} // namespace brackvane_utilities
