#pragma once

#include "engine/AudioObject.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace Morvex
{

/** Zero-latency partitioned convolution of one or two channels with an impulse response, on the
    framework's convolution engine.

    The response is the built-in unit impulse (the signal passes unchanged) or an audio file's
    first two channels, normalised. A file that cannot serve as a response (not audio, empty, too
    long, unreadable) is refused with a message, and the convolution then outputs silence until a
    response is loaded. Loading reads and decodes on the calling thread and hands the response to
    the engine without waiting; the engine builds it on its own background thread and crossfades
    to it (a load followed by `prepare` is in force at once). Loading is never done on the audio
    thread; processing allocates nothing and takes no lock. A block with a non-finite output is
    silenced and the engine restarts from silence, so the next block is clean again.
*/
class Convolution : public AudioObject
{
public:
    Convolution();
    ~Convolution() override;

    /** Clears the engine's state and any crossfade in progress. */
    void reset() override;

    /** The channel count the engine is prepared for (1 or 2). */
    void setNumChannels (std::int64_t count) override;

    /** Prepares the engine for the rate, the longest block and the channel count; the most recent
        response is in force from the next block. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Stores the value when the index is one of the block's parameters (it has none of its own). */
    void setParameter (int index, float value) override;

    /** One channel; leaves the output as it is until the block was prepared. */
    void processChannel (const float* inputSamples, float* outputSamples, std::size_t count) override;

    /** Two channels (the channel count); in and out may be the same blocks. Leaves the outputs as
        they are until the block was prepared. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** The unit impulse on both channels: the output equals the input. */
    virtual void loadUnitImpulse();

    /** An empty path, a folder or a missing file loads the unit impulse. Otherwise the file's first
        two channels become the response, normalised; a file that cannot be used is refused with a
        message and leaves the convolution silent. Paths may use either separator. */
    virtual juce::Result loadImpulseResponseFile (const juce::String& path);

    /** Reads an audio file's bytes into the response, as `loadImpulseResponseFile` does with a
        file; `sourceName` names it in messages. */
    juce::Result loadImpulseResponseStream (std::unique_ptr<juce::InputStream> stream, const juce::String& sourceName);

private:
    enum class Response { unitImpulse, silence, audio };

    void run (const float* const* inputs, float* const* outputs, std::size_t channels, std::size_t count);
    void loadSingleSample (float value);

    juce::dsp::ProcessSpec spec { 44100.0, 256, 1 };
    juce::dsp::Convolution engine;
    Response response = Response::unitImpulse; // the engine's own initial response
    bool active = false;
};

} // namespace Morvex
