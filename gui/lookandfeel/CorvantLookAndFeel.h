#pragma once

#include "gui/components/GUIHelpers.h"
#include "gui/lookandfeel/GroupImageCache.h"
#include "presets/PresetBrowserComponent.h"
#include "utilities/XYComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** Colour ids of the product look-and-feels, outside the framework's range; most framework
    colours are derived from them. */
enum PaletteColourIds
{
    paletteBackgroundColourId = 0x2000001,
    paletteSecondaryTextColourId = 0x2000002,
    paletteFrameColourId = 0x2000003,
    paletteArrowColourId = 0x2000004,
    paletteAccentColourId = 0x2000005,
    paletteGreenColourId = 0x2000006,
    paletteBlueColourId = 0x2000007,
    paletteRedColourId = 0x2000008,
    paletteFieldBackgroundColourId = 0x2100008,
    paletteTextColourId = 0x2100009,
    paletteControlColourId = 0x210000a
};

/** Colour ids the look-and-feel sets for controls of the editor: the slider thumb while the value
    sits at the slider's centre, the LED's line and fill, and the level meter's gradient. */
enum ControlColourIds
{
    neutralThumbColourId = 0x1001313,
    ledLineColourId = 0x70000200,
    ledFillColourId = 0x70000201,
    meterLowColourId = 0x3000000,
    meterMidColourId = 0x3000001,
    meterHighColourId = 0x3000002
};

/** The in-house look-and-feel: flat rings and dots on sliders, rounded buttons with a thin
    outline, pill scroll bars, plain file rows and table headers, group frames under a radial
    shade, and eight embedded typefaces. The preset browser finds its drawing here.

    One instance serves the whole process, registered as "CorvantLookAndFeel" (see the
    look-and-feel registry). Drawing that depends on the interaction state has an overload that
    takes the state, so every state can be drawn without a mouse.
*/
class CorvantLookAndFeel : public juce::LookAndFeel_V3,
                           public PresetBrowserComponent::LookAndFeelMethods
{
public:
    CorvantLookAndFeel();
    ~CorvantLookAndFeel() override;

    /** The group's frame image, kept on the group component. */
    struct CachedGroup : public GroupImageCache
    {
        void draw (juce::Graphics&, int w, int h, const juce::String& title, const juce::Justification& position,
                   juce::GroupComponent& group);
    };

    //==============================================================================
    /** Knockout, Days, Open Sans Semibold and Poppins by name; the three Titillium faces by
        style and weight; anything else the framework's way (the default sans-serif is Numans). */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** Numans, Knockout, Titillium Web Regular, Bold and Light, Days, Open Sans Semibold and
        Poppins, those the module could create. */
    const juce::Array<juce::Typeface::Ptr>& getTypefaces() const noexcept { return typefaces; }

    /** Alerts make no sound. */
    void playAlertSound() override {}

    /** Draws only a thumb: a rounded pill inset by a quarter of the bar's thickness, brighter
        under the mouse. */
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    //==============================================================================
    // Sliders: flat track and value rings with a dot; flat strips with a dot on linear sliders.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&, ComponentState);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&, ComponentState);
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                     float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, juce::Slider::SliderStyle,
                                     juce::Slider&, ComponentState);
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&, ComponentState);

    int getSliderThumbRadius (juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    /** Linear sliders leave room for the thumb at both ends and get no text box. */
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    //==============================================================================
    // Buttons and text
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted,
                               bool isDown) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, juce::Colour backgroundColour, ComponentState state, bool focused);

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    int getTextButtonWidthToFitText (juce::TextButton&, int buttonHeight) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, ComponentState state);

    /** Text editors have no outline. */
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    //==============================================================================
    // Menus, lists, tabs and tables
    juce::Font getPopupMenuFont() override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour, bool isOpen,
                                   bool isMouseOver) override;
    int getTabButtonSpaceAroundImage() override { return 2; }
    int getTabButtonOverlap (int) override { return 6; }
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName, int columnId,
                                int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;

    //==============================================================================
    // Groups
    void drawGroupComponentOutline (juce::Graphics&, int w, int h, const juce::String& text, const juce::Justification&,
                                    juce::GroupComponent&) override;

    /** Frame (a rounded rectangle under a radial shade) and title at the group's size. */
    static void paintGroupOutline (juce::Graphics&, int w, int h, const juce::String& text, const juce::Justification&,
                                   juce::GroupComponent&);

    //==============================================================================
    /** The colour at half its alpha when the component or a parent is disabled. */
    virtual juce::Colour applyDisabledAlpha (juce::Component& component, juce::Colour colour);

    /** The component's own colour for the id, else the first look-and-feel's up its parents,
        else the framework default's; through applyDisabledAlpha. */
    virtual juce::Colour findComponentColour (juce::Component& component, int colourId);

    /** The name it is registered under. */
    static constexpr const char* registeredName = "CorvantLookAndFeel";

private:
    juce::Array<juce::Typeface::Ptr> typefaces;
    juce::Typeface::Ptr knockout, titilliumRegular, titilliumBold, titilliumLight, days, openSansSemibold, poppins;

    JUCE_DECLARE_NON_COPYABLE (CorvantLookAndFeel)
};

} // namespace corvant
