#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace brackvane::plugins
{

/** The frame's look: its typefaces and font mapping, its colour ids and the drawing of sliders,
    buttons, combo boxes and group panels. The light and dark schemes derive from it and differ
    in their colours and images only. */
class PluginLookAndFeel : public juce::LookAndFeel_V3
{
public:
    enum ColourIds
    {
        buttonBackgroundColourId = 0x2000001,
        backgroundTopColourId = 0x2000002,
        backgroundBottomColourId = 0x2000003,
        separatorColourId = 0x2000004,
        edgeColourId = 0x2000005,
        strongTextColourId = 0x2000006,
        groupFillColourId = 0x2000007,
        groupTextColourId = 0x2000008,
        valueTextColourId = 0x2000009,
        textColourId = 0x200000a,
        scaleTextColourId = 0x2000010,
        disabledValueTextColourId = 0x2000011,
        valueDimColourId = 0x2000012,
        waveformColourId = 0x2000013,
        faintColourId = 0x2000014,
        purpleColourId = 0x2000015,
        redColourId = 0x2000016,
        greenColourId = 0x2000017,
        blueColourId = 0x2000018,
        hueColourId = 0x2000019,   ///< eight hues, 0x2000019 to 0x2000020
        toggleOnColourId = 0x2000101,
        meterLowColourId = 0x2000102,
        progressColourId = 0x2000103,
        meterHighColourId = 0x2000104
    };

    /** Typeface slots, in the order of the compiled-in files. */
    enum TypefaceIndex { numans, knockout, titilliumRegular, titilliumBold, titilliumLight, openSansRegular,
                         openSansBold, robotoMonoRegular, robotoMonoMedium, numTypefaces };

    PluginLookAndFeel();
    ~PluginLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    virtual juce::Drawable* getLogo() = 0;
    virtual juce::Drawable* getKnobImage() = 0;
    virtual juce::Drawable* getThumbImage() = 0;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    void drawGroupComponentOutline (juce::Graphics&, int width, int height, const juce::String& text,
                                    const juce::Justification& position, juce::GroupComponent&) override;

    /** Black or white text for a background (black from a perceived brightness of 0.6 up), with
        the given alpha. */
    static juce::Colour contrastingTextColour (juce::Colour background, float alpha);

    /** alpha x factor, rounded and capped at 255; the colour components stay. */
    static juce::Colour withAlphaFactor (juce::Colour colour, float factor);

    juce::Typeface::Ptr getTypeface (int index) const { return typefaces[(size_t) index]; }

    juce::Font frameFont { 14.0f };
    juce::Font monoFont { 14.0f };

protected:
    std::array<juce::Typeface::Ptr, numTypefaces> typefaces;
};

/** A closed path through the number pairs of a text such as "12 8 6 12 6 4". */
juce::Path makePolygon (const juce::String& text);

} // namespace brackvane::plugins
