#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace Morvex
{

/** The on-screen MPE keyboard's side of the processor: the MPE note state it draws
    (getInstrument) and the MIDI its playing produces, which the audio thread merges into the
    next block.

    The instrument has a lower zone of 15 member channels (per-note bend 48 semitones, master
    bend 2). Every note the instrument reports (a note-on with its pressure, timbre and bend;
    pressure, bend and timbre changes; note-offs) is queued as MIDI stamped with the millisecond
    counter; queued events older than 500 ms are dropped at the next report, except note-offs,
    which always reach a block. Events the audio thread feeds in (feedInstrument) only update the
    note state and queue nothing, so nothing the user plays meanwhile is lost. The processor
    collects each block's events before it merges the queued ones: fed its own notes back, the
    instrument would retrigger them under new ids.
*/
class MPEKeyboardState : private juce::MPEInstrument::Listener
{
public:
    MPEKeyboardState();
    ~MPEKeyboardState() override;

    juce::MPEInstrument& getInstrument() noexcept { return instrument; }

    /** Adds the queued events to block, spread over numSamples with their relative timing kept,
        and empties the queue. */
    void mergePendingEvents (juce::MidiBuffer& block, int numSamples);

    /** Audio thread: keeps the block's events of up to three bytes for feedInstrument, without
        allocating; events that find the store full are not shown. */
    void collectBlockEvents (const juce::MidiBuffer& block);

    /** Message thread (the processor's timer): shows the collected events on the keyboard (the
        notes that reach the engine from elsewhere); they queue nothing. The instrument grows its
        note list as notes arrive, which is why this stays off the audio thread. */
    void feedInstrument();

    /** Discards the queued events. */
    void clearPendingEvents();

    /** Discards the queued events except note-offs (a host reset: notes already sent still end). */
    void dropPendingEventsButNoteOffs();

    /** Queued events (for tests and diagnostics). */
    int getNumPendingEvents() const;

    /** Queued events older than this are dropped. */
    static constexpr int maximumAgeMs = 500;

private:
    void noteAdded (juce::MPENote note) override;
    void notePressureChanged (juce::MPENote note) override;
    void notePitchbendChanged (juce::MPENote note) override;
    void noteTimbreChanged (juce::MPENote note) override;
    void noteReleased (juce::MPENote note) override;

    /** Whether the caller is the thread inside feedInstrument. */
    bool isFeeding() const noexcept;

    struct ShortMessage
    {
        juce::uint8 bytes[3];
        int size;
    };

    /** Queues the messages at the current time, in order, then drops expired events. */
    void queue (std::initializer_list<ShortMessage> messages);

    /** Drops the queued events stamped before `before`, except note-offs. Allocates. */
    void keepOnlyNoteOffs (int before);

    juce::CriticalSection lock;
    juce::MidiBuffer pendingEvents;

    // Single producer (audio thread), single consumer (message thread).
    static constexpr int collectedCapacity = 4096;
    juce::AbstractFifo collectedFifo { collectedCapacity };
    std::array<std::array<juce::uint8, 4>, collectedCapacity> collected {};

    juce::MPEInstrument instrument;
    std::atomic<juce::Thread::ThreadID> feedingThread { nullptr };
};

} // namespace Morvex
