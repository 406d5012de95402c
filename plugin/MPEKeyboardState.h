#pragma once

#include "controller/ShortMidiEventQueue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace Morvex
{

/** The on-screen MPE keyboard's side of the processor: the MPE note state it draws
    (getInstrument) and the MIDI its playing produces, which the audio thread merges into the
    next block.

    The instrument has a lower zone of 15 member channels (per-note bend 48 semitones, master
    bend 2). Every note the instrument reports (a note-on with its pressure, timbre and bend;
    pressure, bend and timbre changes; note-offs) is queued as MIDI stamped with the millisecond
    counter; a merge drops the queued events stamped more than 500 ms before the newest one,
    except note-offs, which always reach a block. Events the audio thread feeds in (feedInstrument) only update the
    note state and queue nothing, so nothing the user plays meanwhile is lost. The processor
    collects each block's events before it merges the queued ones: fed its own notes back, the
    instrument would retrigger them under new ids.

    Both directions go through lock-free queues of fixed size (the instrument reports its notes
    under its own lock, one at a time): the audio thread takes no lock and allocates nothing. A
    report that finds its queue full (or comes while note-offs are owed) is dropped and counted,
    except a note-off, which is owed and sent at the end of a block, after every report queued
    before it.
*/
class MPEKeyboardState : private juce::MPEInstrument::Listener
{
public:
    MPEKeyboardState();
    ~MPEKeyboardState() override;

    juce::MPEInstrument& getInstrument() noexcept { return instrument; }

    /** Audio thread: adds the queued events to block, spread over numSamples with their relative
        timing kept, and empties the queue; at most getMaxMergeBytes bytes. */
    void mergePendingEvents (juce::MidiBuffer& block, int numSamples);

    /** The most mergePendingEvents adds to a block. */
    int getMaxMergeBytes() const noexcept { return pending.getMaxMergeBytes(); }

    /** Audio thread: keeps the block's events of up to three bytes for feedInstrument, without
        allocating; events that find the store full are not shown (note-offs still are). */
    void collectBlockEvents (const juce::MidiBuffer& block);

    /** Message thread (the processor's timer): shows the collected events on the keyboard (the
        notes that reach the engine from elsewhere); they queue nothing. The instrument grows its
        note list as notes arrive, which is why this stays off the audio thread. */
    void feedInstrument();

    /** Any thread: discards the queued events. */
    void clearPendingEvents();

    /** Any thread: discards the queued events except note-offs (a host reset: notes already
        sent still end). */
    void dropPendingEventsButNoteOffs();

    /** Queued events (for tests and diagnostics). */
    int getNumPendingEvents() const;

    /** Reports dropped because the queue was full. */
    int getNumDroppedEvents() const;

    /** Reports the queue holds. */
    static constexpr int capacity = 2048;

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

    /** Queues the messages at the current time, in order. */
    void queue (std::initializer_list<ShortMessage> messages);

    ShortMidiEventQueue pending { capacity, maximumAgeMs }; // the instrument's reports, to the audio thread
    ShortMidiEventQueue collected { 4096 };                  // the blocks' events, from the audio thread

    juce::MPEInstrument instrument;
    std::atomic<juce::Thread::ThreadID> feedingThread { nullptr };
};

} // namespace Morvex
