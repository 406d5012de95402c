/*
 * Supplies the framework's drawing callbacks for variant A by forwarding to the variant-aware
 * control and slider functions. Each drawing call passes the file's variant constant, and most
 * also pass a palette resolved at that moment from this look and the component. Construction
 * applies the colour table, while font lookup tries the typefaces array before the framework. Only
 * the combo box text area and font height are worked out locally.
 */
#include "gui/lookandfeel/VrekLookAndFeelA.h"

#include "gui/lookandfeel/VrekTypefaces.h"
#include "gui/lookandfeel/VrekVariantSliderDrawing.h"

namespace brackvane_utilities
{

namespace Controls = VrekControlDrawing;
namespace Sliders = VrekVariantSliderDrawing;

namespace
{
    // Selects the drawing in every call below that takes a variant. The unnamed namespace keeps
    // the constant private to this source file, so other looks can use the same name.
    constexpr auto variant = VrekVariant::A;
}

VrekLookAndFeelA::VrekLookAndFeelA()
{
    VrekPalette::applyColourTable (*this);
}

VrekLookAndFeelA::~VrekLookAndFeelA()
{
    // Typeface pointers are reference counted, so clearing releases only this look's share; a
    // typeface held elsewhere lives on.
    typefaces.clear();
}

juce::Typeface::Ptr VrekLookAndFeelA::getTypefaceForFont (const juce::Font& font)
{
    // The array is searched first, and a null result means no match.
    if (auto typeface = VrekTypefaces::matchName (typefaces, font))
        return typeface;

    return juce::LookAndFeel::getTypefaceForFont (font);
}

void VrekLookAndFeelA::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    Controls::drawVariantButtonBackground (g, variant, VrekPalette::forComponent (*this, button), button, highlighted, down);
}

void VrekLookAndFeelA::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // One colour serves both toggle states, looked up under the toggle button's id even for text
    // buttons.
    Controls::drawButtonText (g, variant, button, button.findColour (juce::ToggleButton::textColourId));
}

void VrekLookAndFeelA::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // The whole toggle, including its disabled appearance, is left to the shared function, so no
    // transparency layer is opened here.
    Controls::drawVariantToggleButton (g, variant, VrekPalette::forComponent (*this, button), button, highlighted, down);
}

juce::Font VrekLookAndFeelA::getPopupMenuFont()
{
    return corvant::makeDefaultFont (18.0f);
}

void VrekLookAndFeelA::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    Controls::drawVariantComboBox (g, variant, VrekPalette::forComponent (*this, box), width, height);
}

void VrekLookAndFeelA::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is 2 narrower and 4 lower than the box, centred in it: 80 x 20 becomes 78 x 16 at
    // (1, 2).
    label.setBounds (1, 2, box.getWidth() - 2, box.getHeight() - 4);
    // Uses the same font rule as getComboBoxFont, so label text follows the box height whenever
    // the box is laid out again.
    label.setFont (getComboBoxFont (box));
}

juce::Font VrekLookAndFeelA::getComboBoxFont (juce::ComboBox& box)
{
    // Truncates before capping: a height of 19 gives 14.25 and so 14, while 20 or more gives 15.
    return corvant::getComponentFont (&box, (float) juce::jmin (15, (int) ((float) box.getHeight() * 0.75f)));
}

void VrekLookAndFeelA::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                         float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    Sliders::drawLinear (g, variant, *this, VrekPalette::forComponent (*this, slider), slider, x, y, width, height, sliderPos,
                         minSliderPos, maxSliderPos, style);
}

int VrekLookAndFeelA::getSliderThumbRadius (juce::Slider& slider)
{
    // Takes the same variant as drawLinearSlider; the two must agree, or the thumb's reported size
    // would differ from the drawn one.
    return Sliders::getThumbRadius (variant, slider);
}

void VrekLookAndFeelA::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                                         float rotaryEndAngle, juce::Slider& slider)
{
    Sliders::drawRotary (g, variant, VrekPalette::forComponent (*this, slider), slider, x, y, width, height, sliderPos, rotaryStartAngle,
                         rotaryEndAngle);
}

juce::Slider::SliderLayout VrekLookAndFeelA::getSliderLayout (juce::Slider& slider)
{
    return Sliders::getLayout (variant, *this, slider);
}

void VrekLookAndFeelA::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                                  const juce::Justification& justification, juce::GroupComponent& group)
{
    Controls::drawGroupOutline (g, variant, width, height, text, justification, group);
}

void VrekLookAndFeelA::drawXYComponent (juce::Graphics& g, XYComponent& pad, juce::Rectangle<float> area, float x, float y)
{
    Controls::drawXYPad (g, variant, VrekPalette::forComponent (*this, pad), pad, area, x, y);
}

} // namespace brackvane_utilities
