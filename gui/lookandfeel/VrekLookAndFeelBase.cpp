/*
 * Implements the look-and-feel callbacks once for all variants, with the variant fixed at
 * construction steering each choice. Drawing is forwarded to shared control and slider functions
 * together with that variant and, for most controls, a palette resolved per call. Fonts, text
 * colours and combo box geometry are decided here by testing the variant against small sets. One
 * piece of state links callbacks: for variant B, drawComboBox stores the font that
 * getPopupMenuFont later returns.
 */
#include "gui/lookandfeel/VrekLookAndFeelBase.h"

#include "gui/lookandfeel/VrekTypefaces.h"
#include "gui/lookandfeel/VrekVariantSliderDrawing.h"

namespace brackvane_utilities
{

namespace Controls = VrekControlDrawing;
namespace Sliders = VrekVariantSliderDrawing;

namespace
{
    // Set membership by linear search. Variants not listed take the caller's fallback branch, so a
    // new variant must be checked against each use.
    bool isOneOf (VrekVariant v, std::initializer_list<VrekVariant> set)
    {
        return std::find (set.begin(), set.end(), v) != set.end();
    }
} // namespace

VrekLookAndFeelBase::VrekLookAndFeelBase (VrekVariant lookVariant)
    : variant (lookVariant)
{
    VrekPalette::applyColourTable (*this);
}

VrekLookAndFeelBase::~VrekLookAndFeelBase()
{
    typefaces.clear();
}

juce::Typeface::Ptr VrekLookAndFeelBase::getTypefaceForFont (const juce::Font& font)
{
    // Starts null and stays null if the chosen matcher finds nothing, which leads to the framework
    // fallback below.
    juce::Typeface::Ptr typeface;

    if (variant == VrekVariant::B)
        typeface = VrekTypefaces::matchKey (typefaces, font);
    else if (isOneOf (variant, { VrekVariant::C, VrekVariant::D }))
        typeface = VrekTypefaces::matchNameAndStyle (typefaces, font);
    else
        typeface = VrekTypefaces::matchName (typefaces, font);

    // Named explicitly as the base class version, since a plain call would recurse into this
    // override.
    return typeface != nullptr ? typeface : juce::LookAndFeel::getTypefaceForFont (font);
}

void VrekLookAndFeelBase::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    Controls::drawVariantButtonBackground (g, variant, VrekPalette::forComponent (*this, button), button, highlighted, down);
}

void VrekLookAndFeelBase::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto palette = VrekPalette::forComponent (*this, button);
    // B, D and E choose the text colour by the button's on or off state; base, A and C use one
    // colour for both.
    const auto colour = isOneOf (variant, { VrekVariant::B, VrekVariant::D, VrekVariant::E })
                            ? Controls::getOnOffTextColour (palette, button)
                            : palette.componentColour (juce::ToggleButton::textColourId);
    Controls::drawButtonText (g, variant, button, colour);
}

void VrekLookAndFeelBase::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    Controls::drawVariantToggleButton (g, variant, VrekPalette::forComponent (*this, button), button, highlighted, down);
}

juce::Font VrekLookAndFeelBase::getPopupMenuFont()
{
    // Lists each variant without a default, so compilers that check enum switches can flag an
    // unhandled new one. D and E break out to the framework's font.
    switch (variant)
    {
        case VrekVariant::base:
        case VrekVariant::A: return corvant::makeDefaultFont (18.0f);
        case VrekVariant::B: return popupMenuFont;
        case VrekVariant::C: return corvant::makeDefaultFont (17.0f);
        case VrekVariant::D:
        case VrekVariant::E: break;
    }

    return juce::LookAndFeel_V4::getPopupMenuFont();
}

void VrekLookAndFeelBase::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Recorded at every paint, before drawing, so the menu font follows whichever box was painted
    // last. Until a box is painted, getPopupMenuFont returns the default-constructed font.
    if (variant == VrekVariant::B)
        popupMenuFont = getComboBoxFont (box);

    Controls::drawVariantComboBox (g, variant, VrekPalette::forComponent (*this, box), width, height);
}

void VrekLookAndFeelBase::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const int w = box.getWidth(), h = box.getHeight();

    // For a 100 x 24 box, B and C get a 92 x 22 label at (4, 2), D and E 98 x 22 at (1, 2), and
    // base and A 98 x 20 at (1, 2). Subtracting only 2 from the height makes the label end flush
    // with the bottom of the box.
    if (isOneOf (variant, { VrekVariant::B, VrekVariant::C }))
        label.setBounds (4, 2, w - 8, h - 2);
    else
        label.setBounds (1, 2, w - 2, h - (isOneOf (variant, { VrekVariant::D, VrekVariant::E }) ? 2 : 4));

    label.setFont (getComboBoxFont (box));
}

juce::Font VrekLookAndFeelBase::getComboBoxFont (juce::ComboBox& box)
{
    const float h = (float) box.getHeight();
    // This is the base and A result, replaced below for other variants. A box 16 high gives 12
    // here, 14 for B and C (14.4 truncated) and 12 for D and E, where the cap applies.
    int height = juce::jmin (15, (int) (h * 0.75f));

    if (isOneOf (variant, { VrekVariant::B, VrekVariant::C }))
        height = juce::jmin (17, (int) (h * 0.9f));
    else if (isOneOf (variant, { VrekVariant::D, VrekVariant::E }))
        height = juce::jmin (12, (int) (h * 0.9f));

    return corvant::getComponentFont (&box, (float) height);
}

void VrekLookAndFeelBase::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                            float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Passes the look itself besides the palette, as getSliderLayout does, so the shared code can
    // call back into it.
    Sliders::drawLinear (g, variant, *this, VrekPalette::forComponent (*this, slider), slider, x, y, width, height, sliderPos,
                         minSliderPos, maxSliderPos, style);
}

int VrekLookAndFeelBase::getSliderThumbRadius (juce::Slider& slider)
{
    return Sliders::getThumbRadius (variant, slider);
}

void VrekLookAndFeelBase::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                                            float rotaryEndAngle, juce::Slider& slider)
{
    Sliders::drawRotary (g, variant, VrekPalette::forComponent (*this, slider), slider, x, y, width, height, sliderPos, rotaryStartAngle,
                         rotaryEndAngle);
}

juce::Slider::SliderLayout VrekLookAndFeelBase::getSliderLayout (juce::Slider& slider)
{
    return Sliders::getLayout (variant, *this, slider);
}

void VrekLookAndFeelBase::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                                     const juce::Justification& justification, juce::GroupComponent& group)
{
    // Groups are drawn without a palette; the component goes along instead.
    Controls::drawGroupOutline (g, variant, width, height, text, justification, group);
}

void VrekLookAndFeelBase::drawXYComponent (juce::Graphics& g, XYComponent& pad, juce::Rectangle<float> area, float x, float y)
{
    Controls::drawXYPad (g, variant, VrekPalette::forComponent (*this, pad), pad, area, x, y);
}

} // namespace brackvane_utilities
