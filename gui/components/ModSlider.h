#pragma once

#include "ModSliderPlayButton.h"
#include "PSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** A modulation-amount control: a parameter slider with a name label and a value label that
    cross-fade, and a small play button (a drag source whose alpha follows a level while it is on).
    All drawing goes through ModSlider::LookAndFeelMethods
    when a look-and-feel of it or its ancestors implements it, else through the defaults here.
    It is a drop target for drag sources of one description: a drop tells the listeners the
    source's "index". Message thread only. */
class ModSlider : public juce::Component, public juce::DragAndDropTarget
{
public:
    /** Where the parts go. */
    struct Layout
    {
        juce::Rectangle<int> slider, label, valueText, playButton;
    };

    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual Layout getModSliderLayout (ModSlider&) = 0;
        virtual bool hitTestModSliderDisc (ModSlider&, int x, int y) = 0;
        virtual bool hitTestModSliderRing (ModSlider&, int x, int y) = 0;
        virtual void drawModSliderRotary (juce::Graphics&, int x, int y, int width, int height, float proportion,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) = 0;
        virtual void drawModSliderLinear (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) = 0;
    };

    /** The drawing used when no look-and-feel implements the interface. */
    class DefaultMethods : public LookAndFeelMethods
    {
    public:
        Layout getModSliderLayout (ModSlider&) override;
        bool hitTestModSliderDisc (ModSlider&, int x, int y) override;
        bool hitTestModSliderRing (ModSlider&, int x, int y) override;
        /** A 1-pixel track over the trimmed angle range, the value band growing from the middle
            angle, and a pointer dot (neutral colour at the centre). */
        void drawModSliderRotary (juce::Graphics&, int x, int y, int width, int height, float proportion,
                                  float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
        /** The look-and-feel's ordinary linear slider. */
        void drawModSliderLinear (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                  float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A source carrying `sourceIndex` (INT_MAX when it has none) was dropped on the control. */
        virtual void modSliderSourceDropped (ModSlider*, int parameterIndex, int sourceIndex) = 0;
        /** The inner slider was double-clicked (with its stored value), or notify() was called. */
        virtual void modSliderNotified (ModSlider*, int value) = 0;
    };

    ModSlider (Morvex::Controller* controller, int parameterIndex);
    ~ModSlider() override;

    PSlider& getSlider() noexcept { return slider; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getValueLabel() noexcept { return valueLabel; }
    ModSliderPlayButton& getPlayButton() noexcept { return playButton; }

    void setFont (const juce::Font& font);
    juce::Font getFont() const { return nameLabel.getFont(); }
    void setNameText (const juce::String& text);

    /** The description of the drag sources this control accepts; none when empty. */
    void setDragDescription (const juce::var& description) { dragDescription = description; }
    bool isHighlighted() const noexcept { return highlighted; }

    /** Off: the value is never shown and the inner slider's "showValueText" is false. */
    void setValueDisplayEnabled (bool enabled);
    /** Fades the value label in (and the name out) or back, over 150 ms. */
    void showValue (bool show);
    bool isShowingValue() const noexcept { return showingValue; }

    void notify (int value);
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The interface in force for the control: a look-and-feel's, else the defaults. */
    LookAndFeelMethods& getMethods();

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** Its own and the inner slider's mouse: the value shows while hovered or pressed. */
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void refreshValueText();
    void setHighlighted (bool on);

    PSlider slider;
    juce::Label nameLabel, valueLabel;
    ModSliderPlayButton playButton;
    juce::ListenerList<Listener> listeners;
    juce::var dragDescription;
    bool highlighted = false, valueDisplayEnabled = true, showingValue = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSlider)
};

} // namespace corvant
