#pragma once

#include "gui/components/GUIHelpers.h"
#include "gui/lookandfeel/CorvantLookAndFeel.h"
#include "gui/lookandfeel/GroupImageCache.h"
#include "presets/PresetBrowserComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The font for a component at a height: its "font" property (a font description, its own
    height) when it has one, else the typeface of the look-and-feel in force for it (asked for a
    plain 14-pixel font) at `height`. */
juce::Font getComponentFontForHeight (const juce::Component& component, float height);

/** The product's look: the in-house look's sibling with modelled knobs (gradient body, rim,
    highlight ring and pointer dot inside the value rings), bevelled buttons with embossed text,
    slimmer scroll bars, group frames with a vertical gradient and accent lines, and four embedded
    typefaces. The editor's description selects it; it is the framework default once registered.

    One instance serves the whole process, registered as "Vantor2LookAndFeel". Drawing that
    depends on the interaction state has an overload that takes the state, so every state can be
    drawn without a mouse.
*/
class Vantor2LookAndFeel : public juce::LookAndFeel_V3, public PresetBrowserComponent::LookAndFeelMethods
{
public:
    using ComponentState = corvant::ComponentState;

    Vantor2LookAndFeel();
    ~Vantor2LookAndFeel() override;

    /** The group's frame image, kept on the group component. */
    struct CachedGroup : public corvant::GroupImageCache
    {
        void draw (juce::Graphics&, int w, int h, const juce::String& title, const juce::Justification& position,
                   juce::GroupComponent& group);
    };

    //==============================================================================
    /** Knockout by name; the three Titillium faces by style and weight; anything else the
        framework's way (the default sans-serif is Numans). */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** Knockout, Titillium Web Regular, Bold and Light, those the module could create. */
    const juce::Array<juce::Typeface::Ptr>& getTypefaces() const noexcept { return typefaces; }

    /** Alerts make no sound. */
    void playAlertSound() override {}

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 10; }

    //==============================================================================
    // Sliders: value rings around a modelled knob; rounded strips and a small knob on linear sliders.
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

    /** Frame (a vertical gradient, rounded by "roundRadius", with accent or outline lines on
        top of a square frame) and title at the group's size. */
    static void paintGroupOutline (juce::Graphics&, int w, int h, const juce::String& text, const juce::Justification&,
                                   juce::GroupComponent&);

    //==============================================================================
    /** The colour at half its alpha when the component or a parent is disabled. */
    virtual juce::Colour applyDisabledAlpha (juce::Component& component, juce::Colour colour);

    /** The component's own colour for the id, else the first look-and-feel's up its parents,
        else the framework default's; through applyDisabledAlpha. */
    virtual juce::Colour findComponentColour (juce::Component& component, int colourId);

    /** Enabled: a black copy (alpha x0.25) 0.75 pixel up, a white copy (alpha x0.25) 0.85 pixel
        down, then the text; disabled: the text alone at half alpha. One line each. */
    virtual void drawEmbossedText (juce::Graphics&, const juce::String& text, juce::Colour colour, bool enabled,
                                   juce::Rectangle<float> area, juce::Justification, bool useEllipsesIfTooBig);

    /** The name it is registered under. */
    static constexpr const char* registeredName = "Vantor2LookAndFeel";

private:
    juce::Array<juce::Typeface::Ptr> typefaces;
    juce::Typeface::Ptr knockout, titilliumRegular, titilliumBold, titilliumLight;

    JUCE_DECLARE_NON_COPYABLE (Vantor2LookAndFeel)
};
