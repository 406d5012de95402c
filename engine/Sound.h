#pragma once

#include "engine/AlignedChannelSet.h"
#include "engine/AudioObject.h"
#include "engine/MIDIBuffer.h"
#include "engine/ReferenceCountedObject.h"

#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace Morvex
{

class Synthesizer;
class Voice;

/** One layer of an instrument.

    Filters incoming notes by channel, key and velocity zones and by solo/mute state, keeps a
    stack of held notes, starts voices of the synthesizer's pool (several per note in unison, one
    re-used in mono legato), forwards its parameters to its voices and gathers their output in
    its own buffer, which the synthesizer adds into the sound's bus. Its MIDIBuffer face is the
    sound's own event buffer (a product sound passes it on to its arpeggiator); the base holds no
    events.

    Reference counted: its creator, the synthesizer and every voice playing for it hold one
    reference each. Note, controller and parameter operations run on the audio thread; the voice
    list reserves 256 places and the note stack is fixed, so note handling does not allocate.
    Hooks (operations that do nothing here) are filled by the product sound.
*/
class Sound : public AudioObject, public MIDIBuffer, public ReferenceCountedObject
{
public:
    /** The channel count of a sound: at most the input channels of a bus. */
    static constexpr int maxChannels = 4;

    /** Held notes kept by the stack; the oldest is dropped beyond that. */
    static constexpr int noteStackSize = 256;

    struct HeldNote
    {
        std::int32_t channel = -1;
        std::int32_t note = -1; // -1: empty
        float noteOffset = 0.0f;
        float velocity = 0.0f;
    };

    /** The MIDI velocity byte of a velocity 0..1, rounded: a plain truncation would turn some
        decoded bytes (9, 13, 18, ...) into the byte below. */
    static int toVelocityByte (float velocity) noexcept { return (int) std::lround (velocity * 127.0f); }

    /** synthesizerToUse may be null. Starts with two channels. */
    explicit Sound (Synthesizer* synthesizerToUse = nullptr);
    ~Sound() override;

    /** Stores the count (limited to 1..maxChannels), sizes the buffers and meters, resets the
        meters. */
    void setNumChannels (std::int64_t count) override;

    /** Stores, then sizes the buffers to (channels, blockSize). */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Stores the value and passes it to every voice that still plays for the sound. */
    void setParameter (int index, float value) override;

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;

    /** Adds each channel into the bus channel of the same index and raises that channel's
        meter to the block's largest magnitude. inputs: the sound's buffers; outputs: the
        bus's. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    //==============================================================================
    void setSynthesizer (Synthesizer* newSynthesizer) noexcept { synthesizer = newSynthesizer; }
    Synthesizer* getSynthesizer() const noexcept { return synthesizer; }

    void setParameterIdBase (std::int32_t base) noexcept { parameterIdBase = base; }
    std::int32_t toGlobalParameterId (int index) const noexcept { return index + parameterIdBase; }

    /** Tells the synthesizer's listener about a value the sound changed. */
    virtual void reportParameter (int index, float value);

    void setOutputBus (std::int64_t index) noexcept { outputBus = index; }
    std::int64_t getOutputBus() const noexcept { return outputBus; }

    /** A new channel (0..15, -1 for all) releases the notes of the old one when the sound is
        part of its synthesizer, and forgets the sound's voices and held notes. */
    virtual void setChannel (int newChannel);
    int getChannel() const noexcept { return channel; }

    /** True when the sound listens to every channel or to this one. */
    virtual bool acceptsChannel (int midiChannel) const { return channel == -1 || channel == midiChannel; }

    /** Key zone and velocity zone, each given in either order. */
    void setZones (int keyA, int keyB, int velocityA, int velocityB) noexcept;

    /** The channel, the key zone (unless note is -1), the velocity zone (unless the velocity byte
        is -1) and an audible mute gain. time is for product sounds. */
    virtual bool acceptsNote (std::int64_t time, int midiChannel, int note, int velocityByte);

    /** Hook: one voice at a time. */
    virtual bool isMonophonic() { return false; }

    /** Hook, after a new voice started: the voice started before it and the new one. */
    virtual void voiceStarted (Voice* previousLastVoice, Voice* newVoice) { juce::ignoreUnused (previousLastVoice, newVoice); }

    void setVoicesPerNote (int count) noexcept { voicesPerNote = count; }
    int getVoicesPerNote() const noexcept { return voicesPerNote; }

    AudioObject* getSoundObject (std::uint64_t index) const { return soundObjects[index]; }
    void addSoundObject (AudioObject* object) { soundObjects.add (object); }

    /** Appends a voice to the sound's list. */
    void attachVoice (Voice* voice);

    /** Removes an ending voice: keeps the pitch of the last voice for the next glide and makes
        the newest remaining voice the last one when the ending voice was. Nothing for a voice
        the sound does not hold. */
    virtual void detachVoice (Voice* voice);

    Voice* getLastVoice() const noexcept { return lastVoice; }
    std::size_t getNumVoices() const noexcept { return voices.size(); }
    Voice* getVoice (std::size_t index) const { return voices[index]; }

    /** Forgets the voices (without touching them), the held notes and the last voice. */
    void clearVoices();

    /** The synthesizer stopped (allSoundOff) or released (allNotesOff) the voices of a channel
        (-1 for all): the sound forgets those voices and held notes. */
    virtual void allSoundOff (int midiChannel) { forgetChannel (midiChannel); }
    virtual void allNotesOff (int midiChannel) { forgetChannel (midiChannel); }

    /** Controllers to their rest values on the sound's channel: expression 127; modulation,
        sustain, portamento, sostenuto and soft pedal 0; pitch bend centred; no pressure. */
    virtual void resetControllers();

    void setLastPitch (float pitch) noexcept { lastPitch = pitch; }
    float getLastPitch() const noexcept { return lastPitch; }

    /** Hook, at every block start. */
    virtual void transportChanged (double ppqPosition, double ppqLoopEnd, std::size_t sampleCount)
    {
        juce::ignoreUnused (ppqPosition, ppqLoopEnd, sampleCount);
    }

    /** setParameterNormalised here. */
    virtual void applyParameterNormalised (int index, float normalised) { setParameterNormalised (index, normalised); }

    void setStringParameterText (int index, const char* text) { setStringParameter (index, juce::String (text)); }
    void storeStringParameter (int index, const juce::String& text) { stringParameters[index] = text; }

    /** Converts and passes a value only to the voices on a channel (-1: setParameter). */
    virtual void setParameterForChannel (int midiChannel, int index, float normalised);

    /** Converts, stores and passes a value only to the voices of a note (and channel, unless -1). */
    virtual void setParameterForNote (int midiChannel, int note, int index, float normalised);

    /** Offers a note or controller message to the arpeggiator; true when taken. False here. */
    virtual bool offerToArpeggiator (MIDIMessage message)
    {
        juce::ignoreUnused (message);
        return false;
    }

    /** Releases the held voices whose note or velocity lies outside the zones. */
    virtual void releaseOutsideZones();

    virtual bool isSoloed() { return false; }
    virtual bool isMuted() { return false; }

    /** 1 when soloed; else 0 when muted or another sound is soloed; else 1. */
    virtual void updateMuteGain();
    float getMuteGain() const noexcept { return muteGain; }

    void setHasAudio (bool value) noexcept { audioThisBlock = value; }
    bool hasAudio() const noexcept { return audioThisBlock; }

    /** The time one voice of the sound takes per sample, in nanoseconds, as the voice mixer
        measured it (0 until measured): it decides how the mixer cuts the voices into ranges
        for its threads and whether sharing them pays. A sound whose voices become much
        heavier or lighter (another oscillator or filter chosen) may set a new estimate, or 0
        to have it measured afresh. */
    float getVoiceCostEstimate() const noexcept { return voiceCost.load (std::memory_order_relaxed); }
    void setVoiceCostEstimate (float nanosecondsPerSample) noexcept { voiceCost.store (nanosecondsPerSample, std::memory_order_relaxed); }

    /** Rendering thread: folds one measurement of one of its voices into the estimate. */
    void addVoiceCostMeasurement (float nanosecondsPerSample) noexcept;

    /** Renders count samples of each of the voices, all playing this sound, into outputs[v] (one
        pointer per channel, the sound's channels up to maxChannels, written whole: what they held is
        replaced), each voice in its own random scope; any rendering thread. The default clears them
        and renders the voices one by one. Every voice's samples must be the ones its process gives. */
    virtual void renderVoices (Voice* const* voicesToRender, std::size_t numVoices, const float* const* inputs,
                               float* const* const* outputs, std::size_t count);

    /** How many voices renderVoices takes at once to some gain; 1: no gain, each voice renders
        alone (and the voice mixer may hand each to another thread). */
    virtual int getVoicesRenderedTogether() const noexcept { return 1; }

    /** Hook, for every block in which the sound had no audio. */
    virtual void idle (std::size_t sampleCount) { juce::ignoreUnused (sampleCount); }

    /** Zeroes the buffers for blockSize samples. */
    void clearBuffers();

    void resetMeters();

    /** Rendering thread: one pointer per channel, offset samples into the buffers (voices on
        the mixer's workers render into buffers of their own, which this thread adds here). */
    void getChannelPointers (std::size_t offset, float** pointers);

    float getMeter (int index) const { return meters[(std::size_t) index]; }
    float getPeak() const noexcept { return peak; }
    void setPeak (float value) noexcept { peak = value; }

    /** Hook, after every piece of a block. */
    virtual void advanceTime (std::size_t sampleCount) { juce::ignoreUnused (sampleCount); }

    /** Hook: the engine's tempo in beats per minute. */
    virtual void setTempo (double beatsPerMinute) { juce::ignoreUnused (beatsPerMinute); }

    /** Hook: a mono sound that retriggers on every note instead of gliding legato. */
    virtual bool alwaysRetrigger() { return false; }

    int getNoteCount() const noexcept { return (int) noteCount; }
    const HeldNote& getHeldNote (int index) const { return noteStack[(std::size_t) index]; }

protected:
    /** The voices that still play for this sound, oldest first. */
    template <typename Function>
    void forEachPlayingVoice (Function&& function);

    void forgetChannel (int midiChannel);
    void removeHeldNotes (int note, int midiChannel);

    float muteGain = 1.0f;
    Synthesizer* synthesizer;
    std::vector<Voice*> voices;
    Voice* lastVoice = nullptr;
    float lastPitch = 60.0f;
    AlignedChannelSet buffers;
    std::vector<float> meters;
    float peak = 0.0f;
    std::int64_t outputBus = 0;
    bool audioThisBlock = false;
    int channel = 0;
    int keyLow = 0, keyHigh = 127;
    int velocityLow = 0, velocityHigh = 127;
    int voicesPerNote = 1;
    std::array<HeldNote, noteStackSize> noteStack;
    std::uint32_t noteCount = 0;
    brackvane_utilities::OwnedGrowableArray<AudioObject> soundObjects;
    std::int32_t parameterIdBase = 0;
    std::atomic<float> voiceCost { 0.0f };

private:
    void startMonophonic (int midiChannel, int note, float noteOffset, float velocity, bool legato, int count,
                          Voice* previous);
    void startPolyphonic (int midiChannel, int note, float noteOffset, float velocity, bool legato, int count,
                          Voice* previous);
};

} // namespace Morvex
