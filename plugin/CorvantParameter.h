#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <limits>

namespace Morvex
{

class AudioProcessor2;

/** One entry of the host's parameter list: the global parameter id equal to its position.

    It holds no value: every query asks the processor, and setValue only queues the value for the
    engine, so the parameter's document changes when the echo comes back (getValue answers the
    old value until then).

    It remembers the value the host knows (the last it set or was told), so that a parameter linked
    to it (an automation alias and its target) can be shown a host write without echoing values
    back to the host.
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

    /** True once after each host write (setValue), with the value written. Message thread. */
    bool takeHostWrite (float& value) noexcept;

    /** Tells the host this parameter now shows value (a linked parameter changed); nothing when
        the host knows it already. Message thread. */
    void showLinkedValue (float value);

    /** The host reads every value again (a state restore or a program change): what it was last
        told no longer counts. Any thread. */
    void forgetValueShown() noexcept { hostValue.store (std::numeric_limits<float>::quiet_NaN()); }

private:
    AudioProcessor2& processor;
    const int index;
    std::atomic<float> hostValue { std::numeric_limits<float>::quiet_NaN() };
    std::atomic<bool> hostWrotePending { false };
};

} // namespace Morvex
