#pragma once

#include "PSlider.h"

namespace corvant
{

/** A parameter slider with a line of text over the bottom of its area: its name, cross-faded
    to the parameter's value text while the mouse is over it; the value text follows every change
    of the value. The labels take no clicks, so the whole area drags the slider. No value popup
    unless the element asks for one. */
class LabelSlider : public PSlider
{
public:
    /** Length of the cross-fade between name and value. */
    static constexpr int fadeMs = 150;

    LabelSlider (Morvex::Controller* controller, int parameterIndex);
    ~LabelSlider() override;

    /** Both labels take this font from now on; the look-and-feel's no longer replaces it. */
    virtual void setLabelFont (const juce::Font& font);
    virtual juce::Font getLabelFont() const;

    /** Pixels added to the label line's height (the font's). */
    virtual void setExtraLabelHeight (int pixels);

    bool isValueShown() const noexcept { return valueShown; }
    const juce::Label& getNameLabel() const noexcept { return nameLabel; }
    const juce::Label& getValueLabel() const noexcept { return valueLabel; }

    void setName (const juce::String& newName) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void colourChanged() override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void valueChanged() override;

private:
    /** Follows the slider's value object, which also changes on a setValue that sends no
        notification (a host or preset change) and when the value is made to refer to another. */
    struct ValueFollower : juce::Value::Listener
    {
        explicit ValueFollower (LabelSlider& s) : slider (s) {}
        void valueChanged (juce::Value&) override { slider.refreshValueText(); }
        LabelSlider& slider;
    };

    void applyDefaultFont();
    void refreshValueText();
    void showValue (bool shouldShow);

    juce::Label nameLabel, valueLabel;
    ValueFollower valueFollower { *this };
    bool valueShown = false, useDefaultFont = true;
    int extraLabelHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelSlider)
};

} // namespace corvant
