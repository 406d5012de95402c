/*
 * Supplies the framework's drawing callbacks for variant E, handing the work to shared control and
 * slider functions. The variant constant goes into most of those calls, usually beside a palette
 * resolved from this look and the component at each paint; the combo box function takes only the
 * palette. The colour table is applied on construction, and font lookup prefers the typefaces
 * array. Combo box label bounds and font height are the only figures computed locally.
 */
#include "gui/lookandfeel/VrekLookAndFeelE.h"

#include "gui/lookandfeel/VrekTypefaces.h"
#include "gui/lookandfeel/VrekVariantSliderDrawing.h"

namespace brackvane_utilities
{

namespace Controls = VrekControlDrawing;
namespace Sliders = VrekVariantSliderDrawing;

namespace
{
    // Changing this value would switch the buttons, sliders, groups and pads below together, but
    // not the combo box, whose text metrics are written out separately.
    constexpr auto variant = VrekVariant::E;
}

VrekLookAndFeelE::VrekLookAndFeelE()
{
    VrekPalette::applyColourTable (*this);
}

VrekLookAndFeelE::~VrekLookAndFeelE()
{
    // Releases this look's references; reference counting keeps alive a typeface that something
    // else still holds.
    typefaces.clear();
}

juce::Typeface::Ptr VrekLookAndFeelE::getTypefaceForFont (const juce::Font& font)
{
    // Matching goes by name through the array, and a null result passes the font on to the
    // framework.
    if (auto typeface = VrekTypefaces::matchName (typefaces, font))
        return typeface;

    return juce::LookAndFeel::getTypefaceForFont (font);
}

void VrekLookAndFeelE::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    Controls::drawVariantButtonBackground (g, variant, VrekPalette::forComponent (*this, button), button, highlighted, down);
}

void VrekLookAndFeelE::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The text colour depends on the button's toggle state, so the palette is resolved here as
    // well as for the background.
    Controls::drawButtonText (g, variant, button, Controls::getOnOffTextColour (VrekPalette::forComponent (*this, button), button));
}

void VrekLookAndFeelE::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    Controls::drawVariantToggleButton (g, variant, VrekPalette::forComponent (*this, button), button, highlighted, down);
}

void VrekLookAndFeelE::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Takes no variant, and the button rectangle and pressed state are ignored, so a press does
    // not alter what is passed to the drawing.
    Controls::drawComboBox (g, VrekPalette::forComponent (*this, box), width, height);
}

void VrekLookAndFeelE::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Only 2 comes off the height, against a top offset of 2, so the label reaches the bottom
    // edge: 100 x 24 gives 98 x 22 at (1, 2).
    label.setBounds (1, 2, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Font VrekLookAndFeelE::getComboBoxFont (juce::ComboBox& box)
{
    // Nine tenths of the height, truncated, up to 12: a box 13 high gives 11, and from 14 upwards
    // the cap holds.
    return corvant::getComponentFont (&box, (float) juce::jmin (12, (int) ((float) box.getHeight() * 0.9f)));
}

void VrekLookAndFeelE::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                         float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    Sliders::drawLinear (g, variant, *this, VrekPalette::forComponent (*this, slider), slider, x, y, width, height, sliderPos,
                         minSliderPos, maxSliderPos, style);
}

int VrekLookAndFeelE::getSliderThumbRadius (juce::Slider& slider)
{
    // Shares its variant with the drawing and layout calls, so that the three describe the same
    // thumb.
    return Sliders::getThumbRadius (variant, slider);
}

void VrekLookAndFeelE::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                                         float rotaryEndAngle, juce::Slider& slider)
{
    Sliders::drawRotary (g, variant, VrekPalette::forComponent (*this, slider), slider, x, y, width, height, sliderPos, rotaryStartAngle,
                         rotaryEndAngle);
}

juce::Slider::SliderLayout VrekLookAndFeelE::getSliderLayout (juce::Slider& slider)
{
    return Sliders::getLayout (variant, *this, slider);
}

void VrekLookAndFeelE::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                                  const juce::Justification& justification, juce::GroupComponent& group)
{
    Controls::drawGroupOutline (g, variant, width, height, text, justification, group);
}

void VrekLookAndFeelE::drawXYComponent (juce::Graphics& g, XYComponent& pad, juce::Rectangle<float> area, float x, float y)
{
    // The area and position are forwarded unchanged; the look adds only its variant and the pad's
    // palette.
    Controls::drawXYPad (g, variant, VrekPalette::forComponent (*this, pad), pad, area, x, y);
}

} // namespace brackvane_utilities
