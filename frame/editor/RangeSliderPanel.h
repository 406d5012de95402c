/*
 * Declares a panel that ties one slider to a pair of parameters. Its owner refreshes it from the
 * parameters, and the private slider callbacks carry the user's changes back.
 */
#pragma once

#include "frame/processor/ParameterRef.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane::plugins
{

/** A two-value slider bound to a low-end and a high-end parameter, with a caption. */
class RangeSliderPanel : public juce::Component, private juce::Slider::Listener
{
public:
    RangeSliderPanel (juce::AudioProcessorValueTreeState& state, const juce::String& lowID, const juce::String& highID,
                      const juce::String& caption);
    ~RangeSliderPanel() override;

    void updateFromParameters();

    juce::Slider& getSlider() noexcept { return slider; }
    juce::Label& getCaption() noexcept { return caption; }
    // Index 0 is the low half and any other index the high one. The panel only places these
    // labels; their text is left to the owner.
    juce::Label& getHalf (int index) noexcept { return index == 0 ? lowText : highText; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider slider { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
    ParameterRef low, high;
    juce::Label caption, lowText, highText;
    // True while updateFromParameters() moves the thumbs; sliderValueChanged() then returns
    // without writing to the parameters.
    bool updating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSliderPanel)
};

} // namespace brackvane::plugins
