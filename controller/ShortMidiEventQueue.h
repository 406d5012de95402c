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
    channel, and delivered after the queued events, so a note never hangs. Its place in the
    stream is the end of the queue as it was when it was owed: until a merge (or drain) has taken
    every event before it and delivered it, the queue counts as full, so nothing pushed after it
    can reach a block before it.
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
        takeOwedNoteOffs (position, callback);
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

    // Whether position a comes before b, across the wrap of the counters.
    static bool before (std::uint32_t a, std::uint32_t b) noexcept { return (std::int32_t) (a - b) < 0; }

    /** Hands the owed note-offs to callback once the consumer has taken every event up to end
        and nothing was queued after it (nothing is while note-offs are owed): an event the
        producer queued after the consumer read the end position came before them. */
    template <typename Callback>
    void takeOwedNoteOffs (std::uint32_t end, Callback&& callback)
    {
        auto state = owedNoteOffs;

        if (! owing.compare_exchange_strong (state, sendingOwed, std::memory_order_acq_rel))
            return;

        if (written.load (std::memory_order_acquire) != end)
        {
            state = sendingOwed; // left as it is when the producer owed another meanwhile
            owing.compare_exchange_strong (state, owedNoteOffs, std::memory_order_acq_rel);
            return;
        }

        for (int note = 0; note < 128; ++note)
            if (const auto channels = owed[(std::size_t) note].exchange (0, std::memory_order_acq_rel); channels != 0)
                for (int channel = 0; channel < 16; ++channel)
                    if ((channels & (1u << channel)) != 0)
                    {
                        const juce::uint8 bytes[] { (juce::uint8) (0x80 | channel), (juce::uint8) note, 0 };
                        callback (bytes, 3);
                    }

        // A note-off owed during the pass stays owed (the producer set owedNoteOffs again); it
        // is delivered at the end of the next merge, at the same place in the stream.
        state = sendingOwed;
        owing.compare_exchange_strong (state, nothingOwed, std::memory_order_acq_rel);
    }

    std::vector<Event> events;
    std::uint32_t mask;
    const int maximumAge;

    // Positions count up for ever (wrapping): the slot is position & mask.
    std::atomic<std::uint32_t> written { 0 }, read { 0 };
    std::atomic<std::uint32_t> discardAllBefore { 0 }, discardButNoteOffsBefore { 0 };
    std::atomic<int> dropped { 0 };

    // Only the producer sets owedNoteOffs; only the consumer sets the other two.
    enum OwedState { nothingOwed, owedNoteOffs, sendingOwed };

    std::array<std::atomic<std::uint16_t>, 128> owed {}; // channel bits per note
    std::atomic<OwedState> owing { nothingOwed };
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
inline ShortMidiEventQueue::ShortMidiEventQueue (int capacity, int maximumAgeMs)
    : events ((std::size_t) juce::nextPowerOfTwo (juce::jmax (2, capacity))),
      mask ((std::uint32_t) events.size() - 1),
      maximumAge (maximumAgeMs)
{
}

inline void ShortMidiEventQueue::push (const juce::uint8* bytes, int size, juce::uint32 timeMs) noexcept
{
    if (size < 1 || size > 3)
        return;

    const auto position = written.load (std::memory_order_relaxed);

    if (owing.load (std::memory_order_acquire) == nothingOwed && position - read.load (std::memory_order_acquire) < events.size())
    {
        auto& e = events[(std::size_t) (position & mask)];
        e.time = timeMs;
        e.size = (juce::uint8) size;
        e.bytes = {};
        std::copy (bytes, bytes + size, e.bytes.begin());
        written.store (position + 1, std::memory_order_release);
        return;
    }

    if (size == 3 && (bytes[0] & 0xF0) == 0x80)
    {
        owed[(std::size_t) (bytes[1] & 0x7F)].fetch_or ((std::uint16_t) (1u << (bytes[0] & 15)), std::memory_order_release);
        owing.store (owedNoteOffs, std::memory_order_release);
        return;
    }

    dropped.fetch_add (1, std::memory_order_relaxed);
}

inline ShortMidiEventQueue::Marks ShortMidiEventQueue::discardMarks() const noexcept
{
    return { discardAllBefore.load (std::memory_order_acquire), discardButNoteOffsBefore.load (std::memory_order_acquire) };
}

inline bool ShortMidiEventQueue::isKept (const Event& e, std::uint32_t position, Marks marks) const noexcept
{
    if (before (position, marks.all))
        return false;

    return isNoteOff (e) || ! before (position, marks.allButNoteOffs);
}

inline void ShortMidiEventQueue::mergeInto (juce::MidiBuffer& block, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const auto end = written.load (std::memory_order_acquire);
    const auto start = read.load (std::memory_order_relaxed);
    const auto marks = discardMarks();

    // Events stamped long before the newest are stale, note-offs excepted.
    const auto newest = start != end ? slot (end - 1).time : 0u;
    const auto kept = [&] (std::uint32_t position)
    {
        const auto& e = slot (position);
        return isKept (e, position, marks)
               && (maximumAge <= 0 || isNoteOff (e) || (std::int32_t) (newest - e.time) <= maximumAge);
    };

    // The spread runs from the first kept stamp to the last; stamps are unsigned milliseconds,
    // so differences survive the counter's wrap.
    bool any = false;
    juce::uint32 first = 0;
    double last = 0.0;

    for (auto position = start; position != end; ++position)
        if (kept (position))
        {
            if (! any)
                first = slot (position).time;

            any = true;
            last = (double) (juce::uint32) (slot (position).time - first);
        }

    for (auto position = start; position != end; ++position)
    {
        if (! kept (position))
            continue;

        const auto& e = slot (position);
        const auto time = (double) (juce::uint32) (e.time - first);
        block.addEvent (e.bytes.data(), e.size, spreadOverBlock (time, 0.0, last, numSamples));
    }

    read.store (end, std::memory_order_release);
    forgetMarksBefore (end, marks);
    takeOwedNoteOffs (end, [&] (const juce::uint8* bytes, int size) { block.addEvent (bytes, size, numSamples - 1); });
}

inline void ShortMidiEventQueue::forgetMarksBefore (std::uint32_t position, Marks marks) noexcept
{
    // A mark behind the read position has done its work: moved up, it cannot come to lie ahead
    // of the positions when they wrap. A mark set meanwhile is left as it is.
    if (before (marks.all, position))
        discardAllBefore.compare_exchange_strong (marks.all, position);

    if (before (marks.allButNoteOffs, position))
        discardButNoteOffsBefore.compare_exchange_strong (marks.allButNoteOffs, position);
}

inline int ShortMidiEventQueue::getMaxMergeBytes() const noexcept
{
    // A MidiBuffer stores each event as its time (int32), its size (uint16) and its bytes.
    constexpr int perEvent = (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + 3;
    return ((int) events.size() + 128 * 16) * perEvent;
}

inline void ShortMidiEventQueue::discardQueued (bool keepNoteOffs) noexcept
{
    (keepNoteOffs ? discardButNoteOffsBefore : discardAllBefore).store (written.load (std::memory_order_acquire), std::memory_order_release);

    if (! keepNoteOffs)
        for (auto& channels : owed)
            channels.store (0, std::memory_order_relaxed);
}

inline int ShortMidiEventQueue::getNumPending() const noexcept
{
    const auto end = written.load (std::memory_order_acquire);
    auto start = read.load (std::memory_order_acquire);
    const auto all = discardAllBefore.load (std::memory_order_acquire);

    if (before (start, all) && ! before (end, all))
        start = all;

    int count = (int) (end - start);

    for (const auto& channels : owed)
        count += juce::countNumberOfBits ((juce::uint32) channels.load (std::memory_order_relaxed));

    return count;
}

} // namespace Morvex
