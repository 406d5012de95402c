#pragma once

#include "engine/AudioObject.h"
#include "engine/BlockValueTable.h"
#include "engine/EngineListener.h"
#include "engine/MIDIBufferImplementation.h"
#include "engine/MIDIEvent.h"
#include "engine/MIDIMap.h"

#include <atomic>
#include <cstdint>

namespace Morvex
{

/** The root audio object of a synthesizer.

    Holds the host transport as the processor last wrote it, the link to its host (the engine
    listener), the engine's own time-ordered MIDI queue and the MIDI controller map, and the
    hooks by which the rest of the system drives the engine by global parameter id. Every hook
    has a working default; the synthesizer and the product override what they use.

    The transport, the two settings and the queue belong to the audio thread; the controller map
    has its own lock. Everything that forwards to the listener does nothing without one.
*/
class Engine : public AudioObject
{
public:
    /** transportFlags bits. The processor also sets bits 8 to 13 (hostBits). */
    enum TransportFlag : std::uint32_t
    {
        transportChanged = 1u,
        transportPlaying = 2u,
        transportLooping = 4u,
        transportRecording = 8u,
        hostBits = 0x3F00u
    };

    /** The host transport of the current block. Positions in quarter notes unless named. */
    struct Transport
    {
        std::int64_t timeInSamples = 0;
        double hostSampleRate = 1.0;
        double hostTimeNs = 0.0; // host position in seconds * 1e9
        double ppqPosition = 0.0;
        double tempo = 120.0;    // beats per minute
        double ppqLastBarStart = 0.0;
        double ppqLoopStart = 0.0;
        double ppqLoopEnd = 0.0;
        std::int32_t timeSigNumerator = 4;
        std::int32_t timeSigDenominator = 4;
        std::uint32_t reserved[3] = { 0, 0, 0 };
        std::uint32_t transportFlags = 0;
    };

    /** Id of no parameter. */
    static constexpr std::int32_t noParameter = 0x7FFFFFFF;

    /** listener may be null (the default engine has none); it must outlive the engine. */
    explicit Engine (EngineListener* listenerToUse = nullptr);
    ~Engine() override;

    /** The process-wide engine without a listener that blocks refer to before they are given
        their synthesizer. It is never rendered. */
    static Engine& getDefaultEngine();

    //==============================================================================
    /** The transport as the processor last wrote it. */
    const Transport& getTransport() const noexcept { return transport; }
    Transport& getTransport() noexcept { return transport; }

    /** Writes the host position of a new block: the reserved words become 0 and transportFlags
        hostBits + playing / recording / looping, plus transportChanged when one of those three
        states differs from the previous block or the position moved backwards or more than one
        quarter note forwards. */
    void writeHostTransport (const Transport& position, bool playing, bool recording, bool looping) noexcept;

    /** The host's tempo field (beats per minute), as tempo-synced blocks and converters read it;
        any thread (a build converts through it while the audio thread renders). */
    double getHostTempo() const noexcept { return publishedTempo.load (std::memory_order_relaxed); }

    /** Sets the transport's tempo field; the way to change it outside writeHostTransport. */
    void setHostTempo (double beatsPerMinute) noexcept
    {
        transport.tempo = beatsPerMinute;
        publishTempo();
    }

    //==============================================================================
    /** Whether a new instrument waits to be swapped in. */
    virtual bool hasPendingInstrument() { return false; }

    /** Swaps a pending instrument in. */
    virtual void setNextSet() {}

    virtual bool isAutomatableParameter (std::int32_t id) { juce::ignoreUnused (id); return false; }
    virtual void beginParameterGesture (std::int32_t id) { juce::ignoreUnused (id); }
    virtual void endParameterGesture (std::int32_t id) { juce::ignoreUnused (id); }
    virtual void clearParameterAutomation (std::int32_t id) { juce::ignoreUnused (id); }

    /** A host parameter change: setParameterNormalised (id, normalised) here. */
    virtual void setParameterFromHost (std::int32_t id, float normalised) { setParameterNormalised (id, normalised); }

    /** getParameterNormalised (id) here. */
    virtual float getParameterForHost (std::int32_t id) { return getParameterNormalised (id); }

    /** Puts a message (and the note-off of an event) into the engine's queue. Nothing here. */
    virtual void queueMIDIEvent (const MIDIEvent& event) { juce::ignoreUnused (event); }

    /** Transport of an attached sequence player; nothing here. */
    virtual void startSequencePlayback() {}
    virtual void stopSequencePlayback() {}
    virtual void setSequenceRecording (bool shouldRecord) { juce::ignoreUnused (shouldRecord); }
    virtual void locateSequence (double beats) { juce::ignoreUnused (beats); }

    virtual juce::String getProductName() const;
    virtual juce::String getProductVersion() const;

    /** Two plain settings; the engine itself reads neither. */
    virtual void setEngineFlag (bool value) { engineFlag = value; }
    virtual bool getEngineFlag() const { return engineFlag; }
    virtual double getEngineValue() const { return engineValue; }
    virtual void setEngineValue (double value) { engineValue = value; }

    /** Loop and state of an attached sequence player; nothing here. */
    virtual void setSequenceLoop (double startBeats, double endBeats) { juce::ignoreUnused (startBeats, endBeats); }
    virtual void setSequenceLooping (bool shouldLoop) { juce::ignoreUnused (shouldLoop); }
    virtual bool isSequencePlaying() const { return false; }
    virtual double getSequencePosition() const { return 0.0; }

    /** 120 here, whatever the transport's tempo field holds; the synthesizer asks its sequence
        player. */
    virtual double getTempo() const { return 120.0; }

    //==============================================================================
    /** The controller map; the operations below forward to it. */
    morvex::MIDIMap& getMIDIMap() noexcept { return midiMap; }

    virtual void setMIDILearnParameter (std::int32_t id) { midiMap.setLearnParameter (id); }
    virtual void setMIDIRangeMinimum (std::int32_t id, float value) { midiMap.setRangeMinimum (id, value); }
    virtual void setMIDIRangeMaximum (std::int32_t id, float value) { midiMap.setRangeMaximum (id, value); }
    virtual void removeMIDIAssignment (std::int32_t id) { midiMap.removeAssignment (id); }
    virtual std::int32_t getMIDILearnParameter() const { return midiMap.getLearnParameter(); }
    virtual void cancelMIDILearn() { midiMap.cancelLearn(); }
    virtual bool isMIDILearnActive() const { return midiMap.isLearning(); }

    /** Called by the map when learning is cancelled and when all assignments are cleared. */
    virtual void midiMapChanged() {}

    virtual bool findMIDIAssignment (std::int32_t id, std::int32_t& channel, std::int32_t& controller) const
    {
        return midiMap.findAssignment (id, channel, controller);
    }

    //==============================================================================
    /** How every engine-side value reaches the host and the documents: the listener's
        engineParameterChanged. */
    virtual void notifyParameterChanged (std::int64_t time, std::int32_t id, float value);

    /** A value reported every block (a meter, an LFO display, a position, the load): kept as the
        latest in the block-value table, which the host reads on its timer; an id without a place
        there goes to notifyParameterChanged. Values that must all arrive (recorded automation,
        loading progress, echoes of host writes) take notifyParameterChanged. */
    void reportBlockValue (std::int32_t id, float value);

    /** The places of the values this engine reports every block; laid out by the product before
        it renders. */
    BlockValueTable& getBlockValues() noexcept { return blockValues; }

    /** The listener's sendDisplayData. */
    virtual void sendDisplayData (std::int32_t id, const float* samples, int count);

    EngineListener* getListener() const noexcept { return listener; }

protected:
    /** Makes transport.tempo what getHostTempo answers; called wherever it changes. */
    void publishTempo() noexcept { publishedTempo.store (transport.tempo, std::memory_order_relaxed); }

    Transport transport;
    bool engineFlag = true;
    double engineValue = 0.75;
    EngineListener* listener;
    std::atomic<double> publishedTempo { Transport().tempo };
    MIDIBufferImplementation eventQueue { 256 };
    morvex::MIDIMap midiMap;
    BlockValueTable blockValues;
};

} // namespace Morvex
