#pragma once

#include "gui/lookandfeel/VrekControlDrawing.h"

namespace brackvane_utilities
{

/** A dark grey look with amber text and accents: a fluted rotary knob with ticks, a fader with a
    thin pill track and a round shadowed thumb, bevelled rectangular keys for text and toggle
    buttons, flat combo boxes, panel-like group frames and gridded XY pads with a ring thumb.

    The only look-and-feel of the editor that draws XY pads. The editor cache registers one under
    "VrekLookAndFeel" without making it the default; components get it through "look". Every
    operation not declared here is the framework's V4 look.
*/
class VrekLookAndFeel : public juce::LookAndFeel_V4,
                        public XYComponent::LookAndFeelMethods
{
public:
    VrekLookAndFeel();
    ~VrekLookAndFeel() override;

    int getDefaultScrollbarWidth() override { return 10; }

    /** The first of `typefaces` named exactly as the font's typeface, else the framework's. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    /** Plain, default typeface, height 18. */
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH,
                       juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** The box's component font at min (15, trunc (0.75 x height)). */
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawGroupComponentOutline (juce::Graphics&, int width, int height, const juce::String& text, const juce::Justification&,
                                    juce::GroupComponent&) override;

    /** Own colours only: colours set on the pad do not change it. */
    void drawXYComponent (juce::Graphics& g, XYComponent& pad, juce::Rectangle<float> area, float x, float y) override;

    /** The name it is registered under. */
    static constexpr const char* registeredName = "VrekLookAndFeel";

protected:
    /** Typefaces of its own that getTypefaceForFont prefers; empty unless a subclass adds some. */
    juce::Array<juce::Typeface::Ptr> typefaces;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrekLookAndFeel)
};

} // namespace brackvane_utilities
