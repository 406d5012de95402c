#pragma once

#include "gui/lookandfeel/VrekControlDrawing.h"

namespace brackvane_utilities
{

/** A further Vrek look.

    Flat knobs with radial scale lines; faders with a flat cap over a scale of marks; flat keys with
    a light top line and, on toggle buttons, a round indicator.

    Same colour table as VrekLookAndFeel; not registered anywhere: build one where it is wanted.
*/
class VrekLookAndFeelD : public juce::LookAndFeel_V4,
                         public XYComponent::LookAndFeelMethods
{
public:
    VrekLookAndFeelD();
    ~VrekLookAndFeelD() override;

    int getDefaultScrollbarWidth() override { return 10; }
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH,
                       juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawGroupComponentOutline (juce::Graphics&, int width, int height, const juce::String& text, const juce::Justification&,
                                    juce::GroupComponent&) override;

    void drawXYComponent (juce::Graphics& g, XYComponent& pad, juce::Rectangle<float> area, float x, float y) override;

protected:
    /** Typefaces of its own that getTypefaceForFont prefers; empty unless a subclass adds some. */
    juce::Array<juce::Typeface::Ptr> typefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrekLookAndFeelD)
};

} // namespace brackvane_utilities
