#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace brackvane::plugins
{

/** What a frame processor's audio hook receives for one block. */
struct ProcessContext
{
    juce::AudioBuffer<float>& buffer;
    juce::MidiBuffer& midi;
    int numInputChannels;
    int numOutputChannels;
    int numBufferChannels;
    int numSamples;
};

} // namespace brackvane::plugins
