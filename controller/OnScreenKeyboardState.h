#pragma once

#include "controller/ShortMidiEventQueue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace Morvex
{

/** The on-screen keyboard's key state, with queues of its own between the keyboard and the
    audio thread, so that the audio thread never takes the base's lock (which the keyboard's
    thread holds while the base's own event buffer grows).

    JUCE's MidiKeyboardState drops queued events older than 500 ms, note-offs included, and its
    reset forgets held keys, so a note released while the host was not processing, or across a
    reset, would hang. Here every key pressed or released through the base's noteOn / noteOff
    (any thread: the base calls its listeners under its lock, one at a time) is queued for the
    audio thread; a note-off that finds the queue full is owed and sent at the end of a block,
    after every event queued before it, so note-offs are never dropped; a note-on that finds it
    full, or that comes while note-offs are owed, is dropped and counted (the key then only sends
    its note-off).

    The keys show the block's own events too: the audio thread queues them back, and
    showBlockEvents (the processor's timer) applies them to the base on the message thread.
*/
class OnScreenKeyboardState : public juce::MidiKeyboardState,
                              private juce::MidiKeyboardState::Listener
{
public:
    OnScreenKeyboardState();
    ~OnScreenKeyboardState() override;

    /** Audio thread, without lock or allocation (given a block with room for
        getMaxMergeBytes more bytes). Queues the block's own events for showBlockEvents, then
        adds the keyboard's queued events, spread over numSamples with their relative timing
        kept, and the owed note-offs at the last sample. */
    void processBlock (juce::MidiBuffer& block, int numSamples);

    /** Message thread: shows the events of the blocks processed since the last call on the keys;
        they are not queued again. */
    void showBlockEvents();

    /** Every held key up: their note-offs are queued (or owed) for the next block; then the
        base's reset. Use in place of reset, which forgets held keys. */
    void releaseAllKeys();

    /** Queued events and owed note-offs (tests and diagnostics). */
    int getNumPendingEvents() const { return toAudio.getNumPending(); }

    /** Key presses dropped because the queue was full. */
    int getNumDroppedEvents() const { return toAudio.getNumDropped(); }

    /** The most processBlock adds to a block. */
    int getMaxMergeBytes() const noexcept { return toAudio.getMaxMergeBytes(); }

    static constexpr int capacity = 1024;

private:
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    ShortMidiEventQueue toAudio { capacity };
    ShortMidiEventQueue fromAudio { 4096 };
    std::atomic<juce::Thread::ThreadID> showingThread { nullptr };
};

//==============================================================================
inline OnScreenKeyboardState::OnScreenKeyboardState()
{
    addListener (this);
}

inline OnScreenKeyboardState::~OnScreenKeyboardState()
{
    removeListener (this);
}

inline void OnScreenKeyboardState::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    // The blocks' own events pass through the base too; only the keyboard's are queued.
    if (showingThread.load() == juce::Thread::getCurrentThreadId())
        return;

    const juce::uint8 bytes[] { (juce::uint8) (0x90 | ((channel - 1) & 15)), (juce::uint8) (note & 0x7F),
                                (juce::uint8) juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f)) };
    toAudio.push (bytes, 3, juce::Time::getMillisecondCounter());
}

inline void OnScreenKeyboardState::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    if (showingThread.load() == juce::Thread::getCurrentThreadId())
        return;

    const juce::uint8 bytes[] { (juce::uint8) (0x80 | ((channel - 1) & 15)), (juce::uint8) (note & 0x7F), 0 };
    toAudio.push (bytes, 3, juce::Time::getMillisecondCounter());
}

inline void OnScreenKeyboardState::processBlock (juce::MidiBuffer& block, int numSamples)
{
    if (numSamples <= 0)
        return;

    for (const auto event : block)
    {
        const auto type = event.numBytes == 3 ? event.data[0] & 0xF0 : 0;

        if (type == 0x80 || type == 0x90 || (type == 0xB0 && event.data[1] >= 120)) // notes, all notes off
            fromAudio.push (event.data, 3, 0);
    }

    toAudio.mergeInto (block, numSamples);
}

inline void OnScreenKeyboardState::showBlockEvents()
{
    showingThread = juce::Thread::getCurrentThreadId();
    fromAudio.drain ([this] (const juce::uint8* bytes, int size) { processNextMidiEvent (juce::MidiMessage (bytes, size)); });
    showingThread = nullptr;
}

inline void OnScreenKeyboardState::releaseAllKeys()
{
    allNotesOff (0);
    reset();
}

} // namespace Morvex
