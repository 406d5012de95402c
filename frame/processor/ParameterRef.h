#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace brackvane::plugins
{

/** A parameter of a value-tree state found by identifier; every field is empty (and the range
    the default 0..1) when the state has no such parameter, and setting values then does nothing. */
struct ParameterRef
{
    ParameterRef (juce::AudioProcessorValueTreeState& state, const juce::String& identifier);

    /** Sets a real value inside its own begin/end gesture. */
    void setValueAsGesture (float realValue) const;
    /** Sets a real value; the caller frames the gesture. */
    void setValue (float realValue) const;

    juce::RangedAudioParameter* parameter = nullptr;
    std::atomic<float>* rawValue = nullptr;
    juce::NormalisableRange<float> range;
};

} // namespace brackvane::plugins
