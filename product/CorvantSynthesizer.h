#pragma once

#include "engine/Gain.h"
#include "engine/StereoAudioObject.h"
#include "engine/Synthesizer.h"
#include "product/DelayHistoryPool.h"
#include "product/EngineReports.h"
#include "product/GlobalValues.h"
#include "product/InstrumentSetExchange.h"
#include "product/ParameterIdDecoder.h"
#include "model/BaseDocument.h"
#include "model/catalogue/CatalogueRows.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Morvex
{

class AutomationPlayer;
class CorvantBus;
class CorvantInstrument;
class CorvantSound;
class ParameterManager;

/** Holds the delay history and comb line pools of a product synthesizer as its first base, so
    that the pools are made before and destroyed after the voices and sounds that the base
    Synthesizer owns and that borrow from them. */
struct DelayHistoryPoolHolder
{
    DelayHistoryPool delayHistories;
    DelayHistoryPool combLines;
};

/** The product synthesizer: 256 product voices, the current instrument with its sounds and buses,
    and a pending set of the same that is built whenever a whole instrument document changes and
    swapped in at the start of a later audio block (the InstrumentSetExchange it owns).

    Parameters arrive by global id and are routed to the instrument, one sound, one bus or the
    store of Global values. MIDI goes to the instrument first, then to the sounds through their
    arpeggiators. After the base render come the master volume and a DC-blocking output stage;
    every block reports meters, LFO displays, CPU load and used voices through the engine listener
    (the EngineReports it owns).

    Threads: a document change builds the pending set on its own thread under the set lock; the
    audio thread only try-locks it to swap, so it never waits for a build. The objects a swap
    replaces are deleted off the audio thread. Global rows come from the audio and the message
    thread: those that touch voices or the current instrument (panic, multi-CPU, MPE, the sequence
    commands) are queued for the next block; the recorded modulation sequence reaches its document
    from the message thread.

    The delay modifiers of every voice borrow their histories from one pool. It is filled off
    the audio thread: by the build of an instrument, and by the effect builder thread after the
    audio thread changed the demand (a sound's modifier selected a delay, the voice count changed
    or a new set was swapped in). The comb filters of the voices borrow their lines from a second
    pool, filled the same way for the sound with the most comb filters (a filter type changed, the
    voice count changed or a new set was swapped in).
*/
class CorvantSynthesizer : private DelayHistoryPoolHolder,
                           public Synthesizer,
                           public BaseDocument::Listener
{
public:
    static constexpr int numVoices = 256;
    static constexpr std::uint64_t buildSeed = 0x56324255494c44ull; // start phases of built blocks

    /** Voices past the voice count that may still sound while they fade out after a steal, for
        which the pool keeps delay histories too. */
    static constexpr int fadingVoiceMargin = 8;

    /** The most sounds and buses built from one document; further children are skipped. */
    static constexpr int maxSounds = 64;
    static constexpr int maxBuses = 16;

    /** The most children of part (Sound or Bus) built from one document: maxSounds or maxBuses,
        fewer when the part's parameter ids address fewer instances; 0 for other parts. */
    static int buildLimit (const ParameterManager& manager, int part);

    /** Global rows. */
    enum GlobalRow
    {
        globalMultiCpuRow = CatalogueRows::globalMultiCpu,
        globalMpeActiveRow = CatalogueRows::globalMpeActive,
        globalPanicRow = CatalogueRows::globalPanic,
        globalCpuRow = CatalogueRows::globalCpu,
        globalCpuClipRow = CatalogueRows::globalCpuClip,
        globalUsedVoicesRow = CatalogueRows::globalUsedVoices,
        globalModSeqRecordRow = CatalogueRows::globalModSeqRecord,
        globalModSeqEngageRow = CatalogueRows::globalModSeqEngage,
        globalModSeqClearRow = CatalogueRows::globalModSeqClear
    };

    /** Instrument rows besides those of CorvantInstrument. */
    enum InstrumentRow
    {
        instrumentVolumeRow = CatalogueRows::soundVolume,
        instrumentArpActiveRow = CatalogueRows::soundArpActive,
        instrumentArpLatchRow = CatalogueRows::soundArpLatch,
        instrumentFxLevelRow = CatalogueRows::soundFxLevel,
        instrumentVoiceCountRow = CatalogueRows::instrumentVoiceCount,
        instrumentVuLeftRow = CatalogueRows::instrumentVuLeft,
        instrumentVuRightRow = CatalogueRows::instrumentVuRight
    };

    /** listener may be null; manager must outlive the synthesizer. */
    CorvantSynthesizer (EngineListener* listener, ParameterManager& manager);
    ~CorvantSynthesizer() override;

    //==============================================================================
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    float toValue (int globalId, float normalised) const override;
    float toNormalised (int globalId, float value) const override;

    void setParameter (int globalId, float value) override;
    float getParameter (int globalId) const override;
    void setParameterNormalised (int globalId, float normalised) override;
    juce::String getStringParameter (int globalId) override;
    void setStringParameter (int globalId, const juce::String& text) override;

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;
    void pitchBend (std::int64_t time, int channel, int value) override;
    void channelPressure (std::int64_t time, int channel, int value) override;
    void controlChange (std::int64_t time, int channel, int controller, int value) override;

    void processWithMIDI (const float* const* inputs, float* const* outputs, std::size_t count,
                          MIDIBuffer* midiInput, MIDIBuffer* midiOutput) override;

    bool hasPendingInstrument() override { return sets.isReady(); }

    /** Swaps the pending set in when one is ready and no build holds the set lock. */
    void setNextSet() override;

    bool isAutomatableParameter (std::int32_t id) override;
    void beginParameterGesture (std::int32_t id) override;
    void endParameterGesture (std::int32_t id) override;
    void clearParameterAutomation (std::int32_t id) override;
    void setParameterFromHost (std::int32_t id, float normalised) override;
    float getParameterForHost (std::int32_t id) override;

    double getCpuLoad() const override { return reports.getCpuLoad(); }
    int getMaxVoices() override { return (int) voiceLimit; }
    Voice* allocateVoice (Sound* sound) override;
    std::int32_t getParameterIdBase (int part, int instance) const override;
    std::int32_t getPartParameterCount (int part, int instance) const override;
    void setTempo (double beatsPerMinute) override;
    void beginBlock (std::size_t sampleCount) override;

    /** A new player over a copy of the current instrument's sequence, for displays (no target,
        no engine), looping over the sequence's length; null without an instrument. The copy never
        waits for the audio thread: while it holds the sequence, null and `busy`. The caller owns
        the player. */
    AutomationPlayer* createAutomationPlayer (bool& busy) override;

    /** No sequence player is ever attached, so a pending set may always be swapped. */
    virtual bool isSwapAllowed() { return true; }

    double getHostPpqPosition() const noexcept { return transport.ppqPosition; }

    /** A note equal to a sound's trigger note (above 0) sets the instrument's trigger note and is
        consumed; answers whether it was. */
    bool handleTriggerNote (std::int64_t time, int channel, int note, int velocityByte);

    //==============================================================================
    void documentChanged (BaseDocument* document) override;
    void childDocumentAdded (BaseDocument* parent, BaseDocument* child) override;
    void reservedNotification (BaseDocument*) override {}
    void stringParameterChanged (BaseDocument*, int, int, int, const juce::String&) override {}
    void parameterChanged (BaseDocument* document, int documentType, int partIndex, int index, float value) override;

    //==============================================================================
    /** Message-thread work the audio thread asks for: deleting a replaced set, building effects
        whose type changed and writing the recorded sequence into its document. A timer of the set
        exchange calls it; the processor or a test may call it directly. */
    void performMessageThreadWork() { sets.performMessageThreadWork(); }

    CorvantInstrument* getCurrentInstrument() const noexcept { return currentInstrument.get(); }
    CorvantSound* getCorvantSound (int index) const;
    CorvantBus* getCorvantBus (int index) const;
    float getGlobalValue (int row) const;
    ParameterManager& getParameterManager() const noexcept { return parameterManager; }
    DelayHistoryPool& getDelayHistoryPool() noexcept { return delayHistories; }
    DelayHistoryPool& getCombLinePool() noexcept { return combLines; }

    /** The grain snapshot the granular displays read; lives as long as the synthesizer. */
    GrainDisplayFeed& getGrainDisplayFeed() noexcept { return reports.getGrainDisplayFeed(); }


private:
    using Decoded = ParameterIdDecoder::Decoded;

    /** call (owner) with the sound, bus or instrument that holds a decoded row, when it exists. */
    template <typename Call>
    void callOwnerOf (const Decoded& d, Call&& call);

    /** Sends a normalised value to the owner of its row: toSound / toBus apply it to a sound or a
        bus (instrument-wide rows reach every sound), instrument and Global rows are set here. */
    template <typename ToSound, typename ToBus>
    void routeNormalised (const Decoded& d, float normalised, ToSound&& toSound, ToBus&& toBus);

    Decoded decode (int id) const { return decoder.decode (id); }
    Decoded decodeWithAutomation (int id) const { return decoder.decodeWithAutomation (id, currentInstrument.get()); }
    void applyQueuedPreferences();
    void applyInstrumentRow (int index, float value);
    void setVoiceLimit (float value);
    void updateDelayDemand() noexcept;

    /** The delay histories a set of sounds needs with the voices the current count allows (plus
        the fading margin). */
    std::size_t delayHistoryDemand (const std::vector<Sound*>& soundList) const noexcept;

    /** The comb lines a set of sounds needs with the voices the current count allows (plus the
        fading margin). */
    std::size_t combLineDemand (const std::vector<Sound*>& soundList) const noexcept;
    std::uint64_t voicesWithMargin() const noexcept;
    void updateTempo();
    bool isInstrumentWideRow (int index) const;
    void notifyInstrumentRow (int row, float normalised);

    ParameterManager& parameterManager;
    ParameterIdDecoder decoder;
    std::unique_ptr<CorvantInstrument> currentInstrument;
    InstrumentSetExchange sets;
    EngineReports reports;
    std::atomic<std::uint64_t> voiceLimit { numVoices }; // set by the audio thread, read by builds too
    std::array<Voice*, 130> assignedVoices {};
    Gain leftGain, rightGain;
    std::unique_ptr<StereoAudioObject> outputStage;

    GlobalValues globalValues;
    BaseDocument* preferencesDocument = nullptr;
};

} // namespace Morvex
