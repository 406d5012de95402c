/*
 * Routes the framework's drawing callbacks to the shared control and slider drawing functions,
 * choosing VrekVariant::base where a function takes a variant. Most calls first resolve a palette
 * from this look and the component being drawn, so colours are looked up afresh at each paint. The
 * colour table is applied at construction, and the typefaces array is consulted before the
 * framework's own font lookup. Little is computed here beyond combo box text geometry and the
 * fading of disabled toggles.
 */
#include "gui/lookandfeel/VrekLookAndFeel.h"

#include "gui/lookandfeel/VrekSliderDrawing.h"
#include "gui/lookandfeel/VrekTypefaces.h"

namespace brackvane_utilities
{

namespace Controls = VrekControlDrawing;
namespace Sliders = VrekSliderDrawing;

VrekLookAndFeel::VrekLookAndFeel()
{
    VrekPalette::applyColourTable (*this);
}

VrekLookAndFeel::~VrekLookAndFeel()
{
    typefaces.clear();
}

juce::Typeface::Ptr VrekLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Own typefaces win; a null match falls through to the framework.
    if (auto typeface = VrekTypefaces::matchName (typefaces, font))
        return typeface;

    // The qualified call bypasses virtual dispatch, which would otherwise re-enter this override.
    return juce::LookAndFeel::getTypefaceForFont (font);
}

void VrekLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    // The colour argument is ignored: the fill comes from the palette, which is why
    // drawToggleButton can pass an empty colour.
    const auto area = Controls::getButtonBodyArea (VrekVariant::base, (float) button.getWidth(), (float) button.getHeight());
    Controls::drawButtonBody (g, VrekPalette::forComponent (*this, button), button, area, highlighted, down);
}

void VrekLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Text buttons take the toggle button's text colour id, so setting TextButton text colours on
    // a button has no effect here.
    Controls::drawButtonText (g, VrekVariant::base, button, button.findColour (juce::ToggleButton::textColourId));
}

void VrekLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // A disabled toggle is drawn at half opacity as a whole (an opacity set on the context would
    // be lost at the next colour).
    const bool faded = ! button.isEnabled();
    // The flag is read once and tested again at the end, so that each layer begun is also ended.
    // Everything drawn in between is blended as one image.
    if (faded)
        g.beginTransparencyLayer (0.5f);

    drawButtonBackground (g, button, {}, highlighted, down);
    Controls::drawButtonText (g, VrekVariant::base, button, button.findColour (juce::ToggleButton::textColourId));

    if (faded)
        g.endTransparencyLayer();
}

juce::Font VrekLookAndFeel::getPopupMenuFont()
{
    return corvant::makeDefaultFont (18.0f);
}

void VrekLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    Controls::drawComboBox (g, VrekPalette::forComponent (*this, box), width, height);
}

void VrekLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves 1 pixel at the sides and 2 above and below: a 100 x 24 box gives a 98 x 20 label at
    // (1, 2).
    label.setBounds (1, 2, box.getWidth() - 2, box.getHeight() - 4);
    label.setFont (getComboBoxFont (box));
}

juce::Font VrekLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Three quarters of the box height, truncated, up to 15: a box 18 high gives 13, and the cap
    // is reached at 20.
    return corvant::getComponentFont (&box, (float) juce::jmin (15, (int) ((float) box.getHeight() * 0.75f)));
}

void VrekLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                        float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The positions here are pixel coordinates, whereas drawRotarySlider receives a 0 to 1
    // proportion between its two angles.
    Sliders::drawLinear (g, *this, VrekPalette::forComponent (*this, slider), slider, x, y, width, height, sliderPos, minSliderPos,
                         maxSliderPos, style);
}

int VrekLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return Sliders::getThumbRadius (slider);
}

void VrekLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                                        float rotaryEndAngle, juce::Slider& slider)
{
    Sliders::drawRotary (g, VrekPalette::forComponent (*this, slider), slider, x, y, width, height, sliderPos, rotaryStartAngle,
                         rotaryEndAngle);
}

juce::Slider::SliderLayout VrekLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return Sliders::getLayout (*this, slider);
}

void VrekLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                                 const juce::Justification& justification, juce::GroupComponent& group)
{
    // No palette is resolved for groups; the drawing function receives the component itself.
    Controls::drawGroupOutline (g, VrekVariant::base, width, height, text, justification, group);
}

void VrekLookAndFeel::drawXYComponent (juce::Graphics& g, XYComponent& pad, juce::Rectangle<float> area, float x, float y)
{
    Controls::drawXYPad (g, VrekVariant::base, VrekPalette::forComponent (*this, pad), pad, area, x, y);
}

} // namespace brackvane_utilities
