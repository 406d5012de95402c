#pragma once

#include "engine/EngineListener.h"
#include "engine/MIDIBufferImplementation.h"
#include "engine/Synthesizer.h"
#include "model/BaseDocument.h"
#include "model/CorvantParameterManager.h"
#include "controller/Controller.h"
#include "plugin/MPEKeyboardState.h"
#include "plugin/ParameterChangeFifo.h"
#include "plugin/PluginInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace Morvex
{

class CorvantParameter;

/** The processor the host sees: owns the engine, the controller, the two parameter queues and
    the on-screen MPE keyboard state, and runs the audio callback.

    Host automation and GUI edits enter the host-to-engine queue (setParameter) and reach the
    engine at the start of the next block on the audio thread, or, when pushed after a new
    instrument set became ready, at the start of the block after its swap. What the engine reports reaches the
    controller, and so the documents, from a 50 ms timer on the message thread: what must all
    arrive through the engine-to-host queue, the values reported every block (meters, displays,
    positions, load) as the latest of each from the engine's block-value table, only when changed.
    The state calls hand the same on, on the host's thread, without waiting for the message
    thread; one consumer at a time takes them, under a lock of their own. What the engine reports
    from the start of a state restore until the audio thread plays the restored instrument is about
    the instrument replaced and is dropped. The audio callback never writes a document. The same
    timer shows the blocks' MIDI on both on-screen keyboards (their states grow as notes arrive and
    are guarded by JUCE's locks, so they are never fed on the audio thread). The keyboards' own
    events reach the audio thread through lock-free queues and are merged into a MIDI buffer of the
    processor's, sized in prepareToPlay.

    One stereo output bus "Output", no input. A derived processor creates the engine, the
    controller and the host parameters.
*/
class AudioProcessor2 : public juce::AudioPluginInstance,
                        public EngineListener,
                        private juce::Timer
{
public:
    static constexpr std::uint64_t queueSize = 32768;

    AudioProcessor2();
    ~AudioProcessor2() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioPluginInstance::processBlock;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int size) override;

    void fillInPluginDescription (juce::PluginDescription& description) const override;

    //==============================================================================
    // The legacy host-parameter interface: i is a global parameter id and the host index.
    int getNumParameters() override;
    const juce::String getParameterName (int i) override;
    float getParameter (int i) override;
    const juce::String getParameterText (int i) override;
    int getParameterNumSteps (int i) override;
    float getParameterDefaultValue (int i) override;
    juce::String getParameterLabel (int i) const override;
    /** Queues the value for the engine; one that is not finite is refused, others are clamped into 0..1. */
    void setParameter (int i, float value) override;

    /** A host write through a parameter object: queued for the engine as setParameter does. The
        engine echoes only host parameters back to their documents; a write of any other row is
        echoed by the audio thread once the engine has it, so that its document (and so a saved
        state) holds what the engine plays. */
    void setHostParameterValue (int i, float value);
    bool isParameterAutomatable (int i) const override;
    bool isMetaParameter (int i) const override;

    //==============================================================================
    /** An empty record here; the product describes itself. */
    virtual PluginInfo getPluginInfo() const;

    Controller* getController() const noexcept { return controller.get(); }
    Synthesizer* getEngine() const noexcept { return engine.get(); }
    virtual bool getControlMode() const;

    /** Sets a text parameter in the engine at once, on the calling thread. */
    virtual void setEngineString (int id, const juce::String& text);
    virtual juce::String getParameterStringValue (int id) const;
    virtual void setEngineMemoryBlock (int id, const juce::MemoryBlock& block);
    virtual float getEngineValue (int id);

    /** Empty for the unassigned id and ids that are not host parameters. */
    virtual juce::String getParameterTextForValue (int id, float value) const;

    OnScreenKeyboardState& getControllerKeyboardState();
    MPEKeyboardState& getMPEKeyboardState() noexcept { return mpeKeyboardState; }

    //==============================================================================
    juce::String getProductName() const override;
    juce::String getProductVersion() const override;
    bool isNonRealtime() const override { return juce::AudioProcessor::isNonRealtime(); }

    /** Queues the value for the controller (audio thread and loading thread). */
    void engineParameterChanged (std::int64_t time, std::int32_t id, float value) override;
    void sendDisplayData (std::int32_t id, const float* samples, int count) override;

    //==============================================================================
    /** Hands what the engine reported to the controller (the queue, then the block values that
        changed), then shows every host write to the parameter linked to the written one; the
        50 ms timer calls it. */
    void deliverEngineChanges();

    /** A whole instrument was swapped in and the host reads every value again: a later host write
        is shown to the linked parameter even when it repeats a value shown before. Any thread. */
    void forgetLinkedValuesShown() noexcept;

    ParameterChangeFifo& getHostToEngineQueue() noexcept { return hostToEngineQueue; }
    ParameterChangeFifo& getEngineToHostQueue() noexcept { return engineToHostQueue; }

    /** Events the engine may produce per block without allocating. */
    static constexpr std::uint64_t engineOutputEvents = 1024;

    /** Bytes of host MIDI a block passes on to the engine (about 7000 short events). */
    static constexpr int hostMidiBytes = 65536;

protected:
    /** Collects the host parameters the controller may link (after they are all added). */
    void findLinkableParameters();

    /** Moves the host parameters added so far out of JUCE's parameter tree into one of the
        processor's own, leaving the tree an empty root; the flat list, and so every index, id
        and order, stays. JUCE 7.0.5's VST3 wrapper finds each parameter's unit by walking the
        tree from its start, a walk as long as the parameter's index in any tree shape (about
        0.6 s of CPU for 26,657 parameters); in the empty tree every walk ends at once with the
        root unit, where the parameters sit anyway. Call once, after the last parameter. */
    void takeParametersOutOfTree();

    std::unique_ptr<Synthesizer> engine;
    std::unique_ptr<Controller> controller;

private:
    void timerCallback() override;

    /** The engine-to-host queue, then the block values that changed, into the controller; what
        was reported about an instrument a restore replaced is dropped. Any thread, under
        engineValuesLock, with a controller. */
    void deliverEngineValues();

    /** Under engineValuesLock, with nothing waiting in the engine-to-host queue: once the audio
        thread has announced the latest restore, what it reports next is about the restored
        instrument, also when the queue lost the marker (emptied, or full). */
    void settleRestore();

    /** Audio thread: once the instrument the latest restore built plays, forgets the block values
        of the one before and marks in the engine-to-host queue where the restored one's reports
        begin. Neither allocates nor waits. */
    void announceRestoredSet() noexcept;

    /** A host write of one of two linked parameters is told to the host for the other. */
    void showHostWritesToLinkedParameters();

    /** Writes the host position into the engine's transport, when the host gives one. */
    void readHostTransport();

    /** Audio thread: the host's events of the block and the keyboards' into blockMidi. */
    void gatherBlockMidi (const juce::MidiBuffer& host, int numSamples);

    /** Audio thread: hands the waiting host values to the engine (see processBlock). */
    void drainHostValues();

    /** Marks a queued host write whose value the audio thread echoes (global ids stay far below). */
    static constexpr std::int32_t echoAfterApplying = 1 << 30;

    /** The id of the engine-to-host entry that announces a restore (its number as the value); no
        global id is negative. Restore numbers wrap within the integers a float holds exactly. */
    static constexpr std::int32_t restoreMarker = std::numeric_limits<std::int32_t>::min();
    static constexpr std::uint32_t restoreNumberMask = 0xFFFFFF;

    /** What an event of eventSize bytes takes in a MidiBuffer. */
    static int midiBufferBytes (int eventSize) noexcept;

    ParameterChangeFifo hostToEngineQueue { queueSize };
    ParameterChangeFifo engineToHostQueue { queueSize };

    // Every consumer of the engine-to-host queue and the block values holds it: the timer and the
    // state calls. Recursive: a host may save from inside a notification of a delivery.
    std::recursive_mutex engineValuesLock;
    std::uint32_t restoresBegun = 0, restoreSeen = 0; // under engineValuesLock
    std::atomic<std::uint32_t> restoreBuilt { 0 };     // the latest restore, once its instrument is built
    std::atomic<std::uint32_t> restoreAnnounced { 0 }; // written by the audio thread

    std::unique_ptr<float*[]> inputChannels, outputChannels;
    double lastPpqPosition = -1.0;
    std::uint32_t lastTransportState = 0;
    MPEKeyboardState mpeKeyboardState;
    MIDIBufferImplementation engineOutput { engineOutputEvents };
    juce::MidiBuffer blockMidi; // sized in prepareToPlay
    MIDIMessage outputMessage;
    std::vector<CorvantParameter*> linkableParameters;
    juce::AudioProcessorParameterGroup hostParameters; // owns the parameters JUCE's flat list points to
};

} // namespace Morvex
