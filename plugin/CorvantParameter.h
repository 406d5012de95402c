#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Morvex
{

class AudioProcessor2;

/** One entry of the host's parameter list: the global parameter id equal to its position.

    It holds no value: every query asks the processor, and setValue only queues the value for the
    engine, so the parameter's document changes when the engine's echo comes back (getValue
    answers the old value until then).
*/
class CorvantParameter : public juce::HostedAudioProcessorParameter
{
public:
    CorvantParameter (AudioProcessor2& processor, int index);

    juce::String getParameterID() const override { return juce::String (index); }
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float value, int maximumStringLength) const override;

    /** The normalised value the parameter's text conversion gives for text. */
    float getValueForText (const juce::String& text) const override;

    /** A stepped row's number of values (its steps + 1); JUCE's default (continuous) otherwise. */
    int getNumSteps() const override;
    bool isDiscrete() const override;

    bool isAutomatable() const override;
    bool isMetaParameter() const override;

    int getIndex() const noexcept { return index; }

private:
    AudioProcessor2& processor;
    const int index;
};

} // namespace Morvex
