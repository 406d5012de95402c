#pragma once

#include "engine/AlignedChannelSet.h"
#include "engine/Bus.h"
#include "engine/Engine.h"
#include "engine/MixerThreadPool.h"
#include "engine/Sound.h"
#include "engine/Voice.h"
#include "engine/dsp/SincFIRManager.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Morvex
{

class AutomationPlayer;
class MultiSampleManager;

/** Turns one block of MIDI into one block of audio, sample-accurately.

    Owns a pool of voices, the sounds (layers) that play them, the buses the sounds feed and the
    voice mixer thread pool. Each block is split at the times of the MIDI events that fall into
    it: all active voices render up to an event, the event is dispatched to the sounds, and
    rendering goes on; at the end every sound is added into its bus and every bus into the
    output. A new note takes an idle pool voice, stealing the quietest one when none is free.

    Every voice renders into a mix buffer of its own (one per pool voice, sized in prepare), and
    the audio thread adds them into their sounds in the order of the active list. The result is
    therefore the same, bit for bit, whether the voices render on the audio thread alone or on the
    voice mixer threads as well (from four active voices on, with multi-CPU rendering on).

    The block render allocates nothing once the pool, sounds and buses are prepared, and takes no
    lock but the sounds' and buses' buffer locks and, with more than three active voices, the
    voice mixer's job lock.
*/
class Synthesizer : public Engine, private MultiCPU::MixerThreadPool::VoiceRenderer
{
public:
    /** Where the due event of the current piece comes from. */
    enum class EventSource
    {
        none = 0,
        eventQueue = 1,
        midiInput = 2,
        sequencePlayer = 3,
        sound = 4,
        sequencePlayerInternal = 5,
        sequencePlayerInternalEnd = 6
    };

    /** Voices render with this block size (the product voice's modulation step). */
    static constexpr std::uint64_t voiceBlockSize = 16;

    explicit Synthesizer (EngineListener* listenerToUse = nullptr);
    ~Synthesizer() override;

    //==============================================================================
    /** allSoundOff (-1), then every sound and bus reset. */
    void reset() override;

    /** Nothing when both equal the stored values. Otherwise silences everything, stores them,
        sets the voice mixer to (logical processors - 1) threads and prepares every pool voice
        (block size 16), sound, bus and converter, and the voices' mix buffers. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Reference pitch in Hz for every sound and pool voice; nothing when unchanged. */
    void setMasterTune (float referencePitch) override;

    void setNumInputs (std::int64_t count) override;

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;
    void pitchBend (std::int64_t time, int channel, int value) override;
    void channelPressure (std::int64_t time, int channel, int value) override;
    void polyPressure (std::int64_t time, int channel, int note, int value) override;

    /** 120 stops every sound, 123 releases every note (of the channel); neither reaches the
        sounds. Others go to the sounds that accept the channel. */
    void controlChange (std::int64_t time, int channel, int controller, int value) override;

    /** The block render. inputs may be null; outputs get the buses added into channels 0 and 1
        (they are not cleared here). A count above the prepared block size is rendered as
        several blocks. Denormals are flushed to zero while it runs, as on the voice mixer's
        threads. */
    void processWithMIDI (const float* const* inputs, float* const* outputs, std::size_t count,
                          MIDIBuffer* midiInput, MIDIBuffer* midiOutput) override;

    /** Queues the message and, when it has one, its note-off. A first time of exactly -1 means
        at once: it becomes 0 and the note-off comes one sample later than given. Queue times
        are samples from the start of the current block; events not yet due move on to the next
        block. A note-off is never dropped: a note with its note-off is queued only when both fit,
        and a lone note-off meeting a full queue takes the place of the latest pending event that
        is not a note-off, or acts at once when there is none. */
    void queueMIDIEvent (const MIDIEvent& event) override;

    //==============================================================================
    /** Share of the block time spent rendering; 0 here. */
    virtual double getCpuLoad() const { return 0.0; }

    virtual void setMultiCPU (bool shouldUseThreads) { multiCPU = shouldUseThreads; }
    virtual bool isMultiCPU() const { return multiCPU; }

    virtual float getMasterTune() const { return masterTune; }

    /** The interpolation kernels the sample oscillators of every voice share. */
    virtual const SincFIRManager& getSincFIRManager() const { return *sincFIRManager; }

    /** The process-wide multisample manager (not owned). The sample subsystem builds on the
        engine, so whoever links both hands it over; null until then. */
    virtual MultiSampleManager* getMultiSampleManager() const { return multiSampleManager; }
    void setMultiSampleManager (MultiSampleManager* manager) noexcept { multiSampleManager = manager; }

    virtual AlignedChannelSet& getScratchBuffers() { return scratchBuffers; }

    virtual bool isSoloActive() const { return soloActive.load (std::memory_order_relaxed); }
    virtual bool isMPEActive() const { return mpeActive; }
    void setMPEActive (bool active) noexcept { mpeActive = active; }

    //==============================================================================
    /** Prepares the voice with block size 16 and appends it to the pool, which owns it. Not on
        the audio thread. */
    virtual void addVoice (Voice* voice);

    /** Deletes every pool voice. */
    virtual void removeAllVoices();

    /** The polyphony limit: the pool size here. */
    virtual int getMaxVoices() { return (int) voicePool.size(); }

    virtual Voice* getVoice (int index) const { return voicePool[(std::uint64_t) index]; }
    int getNumPoolVoices() const noexcept { return (int) voicePool.size(); }
    virtual std::int64_t getVoiceCursor() const { return voiceCursor; }

    /** A voice for a new note of sound, stopped and detached from whatever it played. At the
        polyphony limit the quietest voice that is not already fading is faded out first; an idle
        voice (or one at level 0) is taken at once, otherwise the quietest voice met walking the
        pool from the cursor. Null only when the pool is empty. */
    virtual Voice* allocateVoice (Sound* sound);

    /** The voice the sound at soundIndex started last; null out of range. */
    virtual Voice* getLastVoice (int soundIndex) const;

    std::size_t getNumActiveVoices() const noexcept { return activeVoices.size(); }
    Voice* getActiveVoice (std::size_t index) const { return activeVoices[index]; }

    //==============================================================================
    /** Takes a reference, gives the sound this synthesizer, prepares it and appends it. */
    virtual void addSound (Sound* sound);

    /** Replaces the sound at index (growing the list with empty places); the old one loses this
        synthesizer and its reference. sound may be null. */
    virtual void setSound (int index, Sound* sound);

    /** Drops the sound at index; later sounds move down. */
    virtual void removeSound (int index);

    virtual Sound* getSound (int index) const { return sounds[(std::size_t) index]; }
    virtual int getNumSounds() const { return (int) sounds.size(); }

    /** Whether sound is one of this synthesizer's sounds. */
    bool holdsSound (const Sound* sound) const noexcept;

    /** Appends a bus the synthesizer then owns, prepared. */
    void addBus (Bus* bus);
    Bus* getBus (int index) const { return buses[(std::uint64_t) index]; }
    int getNumBuses() const noexcept { return (int) buses.size(); }

    /** Appends an object that only needs prepare with the synthesizer (value converters). */
    void addConverter (AudioObject* converter);
    virtual AudioObject* getConverter (int index) const { return converters[(std::uint64_t) index]; }
    virtual int getNumConverters() const { return (int) converters.size(); }

    //==============================================================================
    /** The base global id of a part's instance: 0 here (the product asks its parameter manager). */
    virtual std::int32_t getParameterIdBase (int part, int instance) const
    {
        juce::ignoreUnused (part, instance);
        return 0;
    }

    virtual std::int32_t getPartParameterCount (int part, int instance) const
    {
        juce::ignoreUnused (part, instance);
        return 0;
    }

    virtual std::int32_t getGlobalParameterId (int part, int instance, int index) const
    {
        return getParameterIdBase (part, instance) + index;
    }

    /** Releases (velocity 0.5) every playing voice on the channel (all for -1), then tells every
        sound. */
    virtual void allNotesOff (int channel);

    /** Marks every playing voice on the channel (all for -1) for stopping after its next piece,
        then tells every sound. */
    virtual void allSoundOff (int channel);

    /** The last poly pressure of a note, 0..127. */
    virtual int getPolyPressure (int channel, int note) const { return polyPressureTable[(std::size_t) channel][(std::size_t) note]; }

    /** Stores the tempo and gives it to every sound. */
    virtual void setTempo (double beatsPerMinute);
    double getSoundTempo() const noexcept { return soundTempo; }

    /** Adds a message to a recording sequence player; no player is attached here. */
    virtual void recordMIDIEvent (const MIDIMessage& message) { juce::ignoreUnused (message); }

    /** A new player over a copy of the recorded automation, for displays; the caller owns it.
        None here. `busy` says that none could be made now because the recording was locked. */
    virtual AutomationPlayer* createAutomationPlayer (bool& busy)
    {
        busy = false;
        return nullptr;
    }

    /** Four commands (track or sound index, argument) for an attached MIDI sequence player.
        This build attaches no player, so they change nothing. Message thread. */
    virtual void sequencePlayerCommand0 (int index, double argument) { juce::ignoreUnused (index, argument); }
    virtual void sequencePlayerCommand1 (int index, double argument) { juce::ignoreUnused (index, argument); }
    virtual void sequencePlayerCommand2 (int index, double argument) { juce::ignoreUnused (index, argument); }
    virtual void sequencePlayerCommand3 (int index, double argument) { juce::ignoreUnused (index, argument); }

    /** Finds the due event: narrows samplesUntilEvent (the rest of the block on entry) to the
        samples until the earliest pending event of the event queue, the MIDI input and the
        sounds' own buffers (ties go to that order), copies it into message and answers whether
        there is one. An input event before position (late) or at or beyond the end of the
        host's block counts as due at once. */
    virtual bool nextEvent (MIDIBuffer* midiInput, MIDIMessage& message, std::int64_t position,
                            std::int64_t& samplesUntilEvent);

    /** Advances the buffer the last due event came from; false when there was none. */
    virtual bool advanceEventSource();

    /** After every piece of the block: every sound's advanceTime. */
    virtual void advanceTime (std::size_t sampleCount);

    /** At the start of every block: every sound's and bus's meters reset and transport told. */
    virtual void beginBlock (std::size_t sampleCount);

    /** soloActive = force or any sound soloed; then every sound's mute gain. */
    virtual void updateSoloState (bool force);

    /** Every due event of the event queue and the MIDI input, before it is dispatched. */
    virtual void eventDue (const MIDIMessage& message) { juce::ignoreUnused (message); }

    EventSource getEventSource() const noexcept { return eventSource; }

    MultiCPU::MixerThreadPool& getVoiceMixer() noexcept { return voiceMixer; }

    static constexpr int maxVoicesSideBySide = 8;

    /** How many active voices of one sound render together (Sound::renderVoices), 1 ..
        maxVoicesSideBySide; 1 renders every voice alone, the former path (benchmarks compare the
        two). The output is the same either way. */
    void setVoicesSideBySide (int count) noexcept { voicesSideBySide = std::clamp (count, 1, maxVoicesSideBySide); }

    /** The random source of the render outside the voices (each voice has its own). */
    DspRandom& getRandom() noexcept { return random; }

protected:
    /** Appends the voice to the active list unless it is there already. */
    void makeActive (Voice* voice);

    std::vector<Voice*> activeVoices; // reserved for the whole pool, in the order voices were taken
    EventSource eventSource = EventSource::none;
    MIDIBuffer* eventBuffer = nullptr;
    Sound* eventSound = nullptr;
    std::atomic<bool> soloActive { false }; // set by the audio thread, read by builds too
    bool mpeActive = false;
    std::unique_ptr<SincFIRManager> sincFIRManager;
    MultiSampleManager* multiSampleManager = nullptr;
    brackvane_utilities::OwnedGrowableArray<AudioObject> converters;
    std::vector<Sound*> sounds; // each holds one of the sound's references; null places allowed
    brackvane_utilities::OwnedGrowableArray<Bus> buses;
    brackvane_utilities::OwnedGrowableArray<Voice> voicePool;
    std::int64_t voiceCursor = 0;
    AlignedChannelSet scratchBuffers;
    std::array<std::array<std::int32_t, 128>, 16> polyPressureTable {};
    float masterTune = 440.0f;
    double soundTempo = 120.0;
    double nanosecondsPerSample = 1.0e9 / 44100.0;
    double samplesPerNanosecond = 44100.0 / 1.0e9;
    double blockPpqPosition = 0.0;
    bool multiCPU = false;
    DspRandom random { DspRandom::seedFor (1u << 20) }; // what the render draws outside the voices
    MultiCPU::MixerThreadPool voiceMixer;

private:
    /** Renders batch index (voices of one sound) into their mix buffers (any thread). */
    void renderVoice (int index) override;
    int getVoiceKey (int index) override;
    float getVoiceCost (int index) override;
    void voiceMeasured (int index, float nanosecondsPerSample) override;
    void collectVoices() override;

    /** One block of at most blockSize samples: events, voices, then sounds into buses. */
    void renderBlock (float* const* outputs, std::size_t count, MIDIBuffer* midiInput);

    /** Renders every active voice for count samples at offset and moves the inputs on. */
    void renderActiveVoices (std::size_t offset, std::size_t count);

    /** Renders the active voices into their mix buffers, adds those into the sounds in list
        order, then stops the voices that are marked for stopping or finished and drops those
        that no longer play. */
    void renderPiece (std::size_t offset, std::size_t count);
    void addMixBuffersToSounds (std::size_t offset, std::size_t count);

    /** Groups the voices that play into batches of up to voicesSideBySide voices of one sound,
        in the order of the active list; answers the number of batches. */
    int makeBatches();
    void dropStoppedVoices();

    void dispatchDueEvent();
    bool makeRoomForNoteOff();
    void mixSoundsAndBuses (float* const* outputs, std::size_t count);
    void carryEventQueue (std::size_t count);
    void sizeMixBuffers();

    template <typename Function>
    void forEachSound (Function&& function);

    // Voices rendered together: active-list positions of one sound.
    struct VoiceBatch
    {
        Sound* sound = nullptr;
        int size = 0, limit = 1;
        std::array<int, maxVoicesSideBySide> members {};
    };

    std::vector<VoiceBatch> batches; // one per pool voice at most
    int voicesSideBySide = maxVoicesSideBySide;

    // Mix buffers, one per pool voice, used by active-list position.
    std::vector<std::unique_ptr<AlignedChannelSet>> mixBuffers;
    std::vector<Sound*> mixTargets;
    std::vector<int> mixChannels;
    std::vector<const float*> inputCursor;
    const float* const* chunkInputs = nullptr;
    std::size_t chunkCount = 0;
    std::size_t chunkOffset = 0;
    std::size_t hostBlockLength = 0; // samples of the host's block being rendered
    bool mixerFollowsCaller = true;  // the voice mixer reads the caller's scheduling once per host call
    std::size_t inputTimeOffset = 0; // start of the current block within it

    MIDIMessage dueEvent, candidate;
    std::array<MIDIMessage, 256> queueCarry;
};

} // namespace Morvex
