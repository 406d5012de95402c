#pragma once

#include "PluginEditorButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brackvane::plugins
{

/** A frame button bound to a parameter: a click sends `onValue` (momentary) or switches between
    0 and `onValue` (toggle); the toggle state shows whether the parameter stands at `onValue`. */
class PluginEditorParameterButton : public PluginEditorButton, private juce::Value::Listener
{
public:
    PluginEditorParameterButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, float onValue,
                                 bool isToggle, const juce::String& text = {}, Style style = toggleStyle);
    ~PluginEditorParameterButton() override;

    void clicked() override;

private:
    void valueChanged (juce::Value&) override;

    juce::Value value;
    juce::AudioProcessorParameter* parameter = nullptr;
    std::atomic<float>* realValue = nullptr;
    juce::NormalisableRange<float> range;
    float onValue;
    bool isToggle;
};

} // namespace brackvane::plugins
