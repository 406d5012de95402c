#pragma once

#include "utilities/GrowableArray.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <map>

namespace Morvex
{

class MIDIBuffer;

/** The one interface of every engine node: oscillators, filters, envelopes, effects, modifiers,
    converters, containers, voices, sounds, buses and the synthesizer.

    A node has float parameters by index, text parameters by index, a name, a channel layout, the
    current sample rate and block size, an optional upstream node and note/MIDI hooks. Every
    virtual operation has a working default, so a node overrides only what it uses; the default
    processing copies input to output.

    Processing operations run on the audio thread or a voice mixer thread and never allocate.
    Parameter indexes are not checked: callers stay below getNumParameters() (or within a
    node's own extended range).
*/
class AudioObject
{
public:
    AudioObject() = default;
    virtual ~AudioObject() = default;

    AudioObject (const AudioObject&) = delete;
    AudioObject& operator= (const AudioObject&) = delete;

    /** Clears running state (delay lines, filter state, envelope stage). */
    virtual void reset() {}

    virtual void setName (const juce::String& newName) { name = newName; }
    virtual juce::String getName() const { return name; }

    virtual std::int64_t getNumInputs() const { return numInputs; }
    virtual std::int64_t getNumChannels() const { return numChannels; }
    virtual void setNumInputs (std::int64_t count) { numInputs = count; }

    /** Containers, sounds, voices and buses override this to forward or resize their buffers. */
    virtual void setNumChannels (std::int64_t count) { numChannels = count; }

    /** Whether a note-on restarts this node (a switch asks this when it changes its child). */
    virtual bool respondsToNotes() const { return false; }

    // Three queries that nothing overrides or calls; they keep the order of the operations.
    virtual bool reservedQuery() const { return false; }
    virtual AudioObject* reservedObjectA() const { return nullptr; }
    virtual AudioObject* reservedObjectB() const { return nullptr; }

    /** Stores the sample rate (Hz) and block size (samples) with their derived values and returns
        the block duration in seconds. Containers forward it; voices use block size 16. */
    virtual float prepare (float newSampleRate, std::uint64_t newBlockSize);

    virtual float getSampleRate() const { return sampleRate; }
    virtual std::uint64_t getBlockSize() const { return blockSize; }

    /** Reference pitch in Hz (440 by default) for the oscillators and the containers holding them. */
    virtual void setMasterTune (float referencePitch) { juce::ignoreUnused (referencePitch); }

    /** Stores the upstream node that `pullProcess` renders first (not owned). Answers true. */
    virtual bool setInput (AudioObject* upstream)
    {
        input = upstream;
        return true;
    }

    virtual AudioObject* getInput() const { return input; }

    /** The real value of a parameter for a normalised 0..1 value. Default: unchanged. */
    virtual float toValue (int index, float normalised) const
    {
        juce::ignoreUnused (index);
        return normalised;
    }

    /** The normalised value of a parameter for a real value. Default: unchanged. */
    virtual float toNormalised (int index, float value) const
    {
        juce::ignoreUnused (index);
        return value;
    }

    /** Stores a real value. DSP blocks override it to update coefficients or ramp targets. */
    virtual void setParameter (int index, float value) { __atomic_store (&parameters[(std::uint64_t) index], &value, __ATOMIC_RELAXED); }
    virtual float getParameter (int index) const { return parameters[(std::uint64_t) index]; }

    /** The stored value, for a thread other than the one that sets it (a build reading the playing
        set): a relaxed atomic read of what setParameter stores. */
    float getStoredParameterFromAnyThread (int index) const noexcept
    {
        float value;
        __atomic_load (&parameters[(std::uint64_t) index], &value, __ATOMIC_RELAXED);
        return value;
    }

    /** The value rounded to the nearest integer, halves away from zero; NaN, infinities and
        values outside the 32-bit range give 0. */
    virtual std::int32_t getParameterInt (int index) const;

    /** setParameter (index, toValue (index, normalised)), both through the virtual operations. */
    virtual void setParameterNormalised (int index, float normalised)
    {
        setParameter (index, toValue (index, normalised));
    }

    /** toNormalised (index, getParameter (index)). */
    virtual float getParameterNormalised (int index) const
    {
        return toNormalised (index, getParameter (index));
    }

    virtual bool isStringParameter (int index) const
    {
        juce::ignoreUnused (index);
        return false;
    }

    /** The text stored under index; an index never set is added with an empty text. */
    virtual juce::String getStringParameter (int index) { return stringParameters[index]; }
    virtual void setStringParameter (int index, const juce::String& text) { stringParameters[index] = text; }

    virtual std::int32_t getNumParameters() const { return (std::int32_t) parameters.size(); }

    /** time: samples into the block; channel 0..15; note 0..127; noteOffset in semitones;
        velocity 0..1; legato 1, 0 or -1 (the receiver decides); voiceNumber: a tag a voice
        hands its blocks. */
    virtual void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                         std::int32_t legato, std::int32_t voiceNumber)
    {
        juce::ignoreUnused (time, channel, note, noteOffset, velocity, legato, voiceNumber);
    }

    virtual void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber)
    {
        juce::ignoreUnused (time, channel, note, velocity, voiceNumber);
    }

    /** value 0..16383, 8192 centred. */
    virtual void pitchBend (std::int64_t time, int channel, int value) { juce::ignoreUnused (time, channel, value); }

    /** value 0..127. */
    virtual void channelPressure (std::int64_t time, int channel, int value) { juce::ignoreUnused (time, channel, value); }

    /** value 0..127. */
    virtual void polyPressure (std::int64_t time, int channel, int note, int value)
    {
        juce::ignoreUnused (time, channel, note, value);
    }

    virtual void controlChange (std::int64_t time, int channel, int controller, int value)
    {
        juce::ignoreUnused (time, channel, controller, value);
    }

    /** Decodes one channel message and calls the note, pressure, controller and bend operations.
        data must hold four readable bytes (a message's inline store): status, data 1, data 2 and
        the note's fine pitch byte (64 neutral, steps of 0.02 semitone). Status bytes below 0x80
        and from 0xF0 up are ignored. A note-on with velocity 0 is rewritten in place to velocity
        64 and handled as a note-off. */
    virtual void handleMIDI (std::int64_t time, std::uint8_t* data);

    /** Renders the upstream node into outputs, then processes outputs in place. A node without an
        upstream node processes inputs into outputs. */
    virtual void pullProcess (const float* const* inputs, float* const* outputs, std::size_t count);

    /** The output for one input sample. Default: the input. */
    virtual float processSample (float sample) { return sample; }

    /** Default: output[i] = processSample (input[i]). Input and output may be the same memory. */
    virtual void processChannel (const float* inputSamples, float* outputSamples, std::size_t count);

    /** Default: processChannel on each of numChannels channels, input i to output i. */
    virtual void process (const float* const* inputs, float* const* outputs, std::size_t count);

    /** Default: process, the MIDI ignored. */
    virtual void processWithMIDI (const float* const* inputs, float* const* outputs, std::size_t count,
                                  MIDIBuffer* midiInput, MIDIBuffer* midiOutput)
    {
        juce::ignoreUnused (midiInput, midiOutput);
        process (inputs, outputs, count);
    }

    /** process with 16 samples: the step in which voices run their blocks. */
    virtual void process16 (const float* const* inputs, float* const* outputs) { process (inputs, outputs, 16); }

    /** processChannel with 16 samples. */
    virtual void processChannel16 (const float* inputSamples, float* outputSamples)
    {
        processChannel (inputSamples, outputSamples, 16);
    }

    /** The 1/127 scale of 7-bit velocities. */
    static constexpr float velocityScale = 0.007874016f;

protected:
    /** For derived constructors: grows the parameter vector to count values, the new ones set
        to value. Never shrinks it. */
    void setNumParameters (std::int32_t count, float value = 0.0f);

    brackvane_utilities::GrowableArray<float> parameters;
    float sampleRate = 44100.0f;
    float blockDuration = 256.0f / 44100.0f;
    float blocksPerSecond = 44100.0f / 256.0f;
    float samplePeriod = 1.0f / 44100.0f;
    float inverseBlockSize = 1.0f / 256.0f;
    std::int64_t numInputs = 1;
    std::int64_t numChannels = 1;
    std::uint64_t blockSize = 256;
    AudioObject* input = nullptr;
    std::map<std::int32_t, juce::String> stringParameters;
    juce::String name;
};

} // namespace Morvex
