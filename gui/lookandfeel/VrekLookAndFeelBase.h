#pragma once

#include "gui/lookandfeel/VrekControlDrawing.h"

namespace brackvane_utilities
{

/** What the Vrek look-and-feels share: the colour table, the typeface array, and every override,
    each drawing in the look's variant (VrekLookAndFeel and VrekLookAndFeelA to E pick theirs).
    Operations not declared here keep the framework's V4 look. Message thread only.
*/
class VrekLookAndFeelBase : public juce::LookAndFeel_V4,
                            public XYComponent::LookAndFeelMethods
{
public:
    explicit VrekLookAndFeelBase (VrekVariant variant);
    ~VrekLookAndFeelBase() override;

    VrekVariant getVariant() const noexcept { return variant; }

    int getDefaultScrollbarWidth() override { return 10; }

    /** A typeface of `typefaces` by the look's rule (exact name; B: name and style with "Regular"
        and "Book" left out; C, D: name and style, else name), else the framework's. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** Like a text button (D and E add an indicator); at half opacity when disabled. */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    /** Plain, default typeface: height 18 (base, A), 17 (C); B the font of the last combo box it
        drew (a default font before); the framework's in D and E. */
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH,
                       juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** The box's component font at min (15, trunc (0.75 h)) (base, A), min (17, trunc (0.9 h))
        (B, C) or min (12, trunc (0.9 h)) (D, E). */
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

private:
    const VrekVariant variant;
    juce::Font popupMenuFont; // B: the font of the last combo box drawn

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrekLookAndFeelBase)
};

} // namespace brackvane_utilities
