#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Morvex
{

/** A queue of MIDI events of up to three bytes, stamped with the millisecond counter, in an
    array sized at construction: one thread pushes, one other thread takes them (mergeInto or
    drain), and neither takes a lock or allocates.

    Several producer threads must take turns under a lock of their own (the keyboards push from
    their listener callbacks, which JUCE calls under the keyboard's lock). An event that finds
    the queue full is dropped and counted, except a note-off: it is owed, one bit per note and
    channel, and delivered after the queued events, so a note never hangs.
*/
class ShortMidiEventQueue
{
public:
    /** capacity: rounded up to a power of two. maximumAgeMs: when above 0, a merge drops the
        events stamped more than this before the newest one, note-offs excepted. */
    explicit ShortMidiEventQueue (int capacity, int maximumAgeMs = 0);

    /** Producer. Sizes outside 1..3 are ignored. */
    void push (const juce::uint8* bytes, int size, juce::uint32 timeMs) noexcept;

    /** Consumer: adds the queued events to block, spread over numSamples with their relative
        timing kept, then the owed note-offs at the last sample: at most getMaxMergeBytes bytes,
        which a block sized for them takes without allocating. */
    void mergeInto (juce::MidiBuffer& block, int numSamples) noexcept;

    /** The most one merge adds to a MidiBuffer's storage: a full queue and every note-off owed. */
    int getMaxMergeBytes() const noexcept;

    /** Consumer: hands every queued event, then the owed note-offs, to
        callback (const juce::uint8* bytes, int size), in order. */
    template <typename Callback>
    void drain (Callback&& callback)
    {
        const auto end = written.load (std::memory_order_acquire);
        const auto marks = discardMarks();
        auto position = read.load (std::memory_order_relaxed);

        for (; position != end; ++position)
            if (const auto& e = slot (position); isKept (e, position, marks))
                callback (e.bytes.data(), (int) e.size);

        read.store (position, std::memory_order_release);
        forgetMarksBefore (position, marks);
        takeOwedNoteOffs (callback);
    }

    /** Any thread: the events queued so far are dropped when the consumer next takes events;
        with keepNoteOffs their note-offs are still delivered. */
    void discardQueued (bool keepNoteOffs) noexcept;

    /** Events queued and not discarded, plus the owed note-offs (tests and diagnostics). */
    int getNumPending() const noexcept;

    /** Events dropped because the queue was full. */
    int getNumDropped() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    struct Event
    {
        juce::uint32 time = 0;
        std::array<juce::uint8, 3> bytes {};
        juce::uint8 size = 0;
    };

    struct Marks
    {
        std::uint32_t all, allButNoteOffs;
    };

    const Event& slot (std::uint32_t position) const noexcept { return events[(std::size_t) (position & mask)]; }
    Marks discardMarks() const noexcept;
    void forgetMarksBefore (std::uint32_t position, Marks marks) noexcept;
    bool isKept (const Event& e, std::uint32_t position, Marks marks) const noexcept;
    static bool isNoteOff (const Event& e) noexcept { return e.size == 3 && (e.bytes[0] & 0xF0) == 0x80; }

    template <typename Callback>
    void takeOwedNoteOffs (Callback&& callback)
    {
        if (! anyOwed.exchange (false, std::memory_order_acquire))
            return;

        for (int note = 0; note < 128; ++note)
            if (const auto channels = owed[(std::size_t) note].exchange (0, std::memory_order_acq_rel); channels != 0)
                for (int channel = 0; channel < 16; ++channel)
                    if ((channels & (1u << channel)) != 0)
                    {
                        const juce::uint8 bytes[] { (juce::uint8) (0x80 | channel), (juce::uint8) note, 0 };
                        callback (bytes, 3);
                    }
    }

    std::vector<Event> events;
    std::uint32_t mask;
    const int maximumAge;

    // Positions count up for ever (wrapping): the slot is position & mask.
    std::atomic<std::uint32_t> written { 0 }, read { 0 };
    std::atomic<std::uint32_t> discardAllBefore { 0 }, discardButNoteOffsBefore { 0 };
    std::atomic<int> dropped { 0 };

    std::array<std::atomic<std::uint16_t>, 128> owed {}; // channel bits per note
    std::atomic<bool> anyOwed { false };
};

/** Sample position of an event stamped `time` in a block of numSamples over which events from
    `first` to `last` are spread: (time - first) x n / (last - first + 1), rounded, within the
    block. */
inline int spreadOverBlock (double time, double first, double last, int numSamples) noexcept
{
    const auto position = (int) std::lround ((time - first) * numSamples / (last - first + 1.0));
    return juce::jlimit (0, numSamples - 1, position);
}

} // namespace Morvex
