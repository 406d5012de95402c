#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace Morvex
{

/** The on-screen keyboard's key state, with a queue of its own between the keyboard and the
    audio thread.

    JUCE's MidiKeyboardState drops queued events older than 500 ms, note-offs included, and its
    reset forgets held keys, so a note released while the host was not processing, or across a
    reset, would hang. Here every key pressed or released through the base's noteOn / noteOff
    (any thread) is queued in a fixed array; a note-off that finds the array full is owed in a
    per-key bit set and sent at the end of the next block. So note-offs are never dropped; a
    note-on that finds the array full is (the key then only sends its note-off).

    The audio thread calls processBlock; it takes the base's lock (JUCE) and the queue's spin
    lock, and never allocates while the block buffer has room for the queued events.
*/
class OnScreenKeyboardState : public juce::MidiKeyboardState,
                              private juce::MidiKeyboardState::Listener
{
public:
    OnScreenKeyboardState();
    ~OnScreenKeyboardState() override;

    /** Audio thread. Updates the key state from the block's own events, then adds the queued
        events, spread over numSamples with their relative timing kept, and the owed note-offs
        at the last sample. */
    void processBlock (juce::MidiBuffer& block, int numSamples);

    /** Every held key up: their note-offs are queued (or owed) for the next block; then the
        base's reset. Use in place of reset, which forgets held keys. */
    void releaseAllKeys();

    /** Queued events and owed note-offs (tests and diagnostics). */
    int getNumPendingEvents() const;

    static constexpr int capacity = 1024;

private:
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    void push (juce::uint8 status, int note, juce::uint8 velocity);

    struct Event
    {
        juce::uint32 time;
        juce::uint8 bytes[3];
    };

    juce::SpinLock queueLock;
    std::array<Event, capacity> events {};
    int numEvents = 0;
    std::array<std::uint16_t, 128> owedNoteOffs {}; // channel bits per note
    int numOwed = 0;
    std::atomic<juce::Thread::ThreadID> processingThread { nullptr };
};

/** Sample position of an event stamped `time` in a block of numSamples over which events from
    `first` to `last` are spread: (time - first) x n / (last - first + 1), rounded, within the
    block. */
inline int spreadOverBlock (double time, double first, double last, int numSamples) noexcept
{
    const auto position = (int) std::lround ((time - first) * numSamples / (last - first + 1.0));
    return juce::jlimit (0, numSamples - 1, position);
}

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
    // The block's own events pass through the base too; only the keyboard's are queued.
    if (processingThread.load() == juce::Thread::getCurrentThreadId())
        return;

    const auto v = (juce::uint8) juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f));
    push ((juce::uint8) (0x90 | ((channel - 1) & 15)), note, v);
}

inline void OnScreenKeyboardState::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    if (processingThread.load() != juce::Thread::getCurrentThreadId())
        push ((juce::uint8) (0x80 | ((channel - 1) & 15)), note, 0);
}

inline void OnScreenKeyboardState::push (juce::uint8 status, int note, juce::uint8 velocity)
{
    const juce::SpinLock::ScopedLockType sl (queueLock);
    const bool noteOff = (status & 0xF0) == 0x80;

    if (numEvents < capacity)
    {
        events[(size_t) numEvents++] = { juce::Time::getMillisecondCounter(), { status, (juce::uint8) (note & 0x7F), velocity } };
        return;
    }

    if (noteOff)
    {
        auto& owed = owedNoteOffs[(size_t) (note & 0x7F)];
        const auto bit = (std::uint16_t) (1u << (status & 15));
        numOwed += (owed & bit) == 0 ? 1 : 0;
        owed |= bit;
    }
}

inline void OnScreenKeyboardState::processBlock (juce::MidiBuffer& block, int numSamples)
{
    if (numSamples <= 0)
        return;

    processingThread = juce::Thread::getCurrentThreadId();
    processNextMidiBuffer (block, 0, numSamples, false);
    processingThread = nullptr;

    const juce::SpinLock::ScopedLockType sl (queueLock);

    if (numEvents > 0)
    {
        const double first = events[0].time;
        const double last = events[(size_t) numEvents - 1].time;

        for (int i = 0; i < numEvents; ++i)
        {
            const auto& e = events[(size_t) i];
            // Stamps are unsigned milliseconds: differences survive the counter's wrap.
            const double time = first + (double) (juce::uint32) (e.time - events[0].time);
            block.addEvent (e.bytes, 3, spreadOverBlock (time, first, juce::jmax (first, last), numSamples));
        }

        numEvents = 0;
    }

    if (numOwed > 0)
    {
        for (int note = 0; note < 128; ++note)
            for (int channel = 0; owedNoteOffs[(size_t) note] != 0 && channel < 16; ++channel)
                if ((owedNoteOffs[(size_t) note] & (1u << channel)) != 0)
                {
                    const juce::uint8 bytes[] = { (juce::uint8) (0x80 | channel), (juce::uint8) note, 0 };
                    block.addEvent (bytes, 3, numSamples - 1);
                    owedNoteOffs[(size_t) note] &= (std::uint16_t) ~(1u << channel);
                }

        numOwed = 0;
    }
}

inline void OnScreenKeyboardState::releaseAllKeys()
{
    allNotesOff (0);
    reset();
}

inline int OnScreenKeyboardState::getNumPendingEvents() const
{
    const juce::SpinLock::ScopedLockType sl (queueLock);
    return numEvents + numOwed;
}

} // namespace Morvex
