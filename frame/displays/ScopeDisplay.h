#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane::plugins
{

/** A multichannel sample fifo that the audio side fills and a scope reads without consuming. */
struct ScopeFifo
{
    ScopeFifo (int numChannels, int bufferSize) : fifo (bufferSize), buffer (numChannels, bufferSize) { buffer.clear(); }

    /** Writes a block, dropping what does not fit. Call it holding the display's lock. */
    void push (const float* const* channels, int numChannels, int numSamples);

    /** Copies the oldest n samples of every channel without moving the read position; false,
        copying nothing, when fewer are ready. */
    bool peek (juce::AudioBuffer<float>& destination, int n) const;

    juce::AbstractFifo fifo;
    juce::AudioBuffer<float> buffer;
};

/** A stretch of signal, one band per channel, each pixel column a line from the lowest to the
    highest sample that falls on it. */
class ScopeDisplay : public juce::Component
{
public:
    ScopeDisplay (juce::SpinLock& lock, ScopeFifo& fifo, int numChannels, int numSamples);

    void paint (juce::Graphics&) override;
    void drawChannel (juce::Graphics&, juce::Rectangle<int> area, const float* samples, int numSamples);
    static float sampleToY (juce::Rectangle<int> area, float value);

private:
    juce::SpinLock* fifoLock;
    ScopeFifo& fifo;
    int numChannels, numSamples;
};

} // namespace brackvane::plugins
