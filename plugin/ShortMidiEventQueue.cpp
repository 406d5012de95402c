#include "plugin/ShortMidiEventQueue.h"

namespace Morvex
{

namespace
{
// Whether position a comes before b, across the wrap of the counters.
bool before (std::uint32_t a, std::uint32_t b) noexcept { return (std::int32_t) (a - b) < 0; }
} // namespace

ShortMidiEventQueue::ShortMidiEventQueue (int capacity, int maximumAgeMs)
    : events ((std::size_t) juce::nextPowerOfTwo (juce::jmax (2, capacity))),
      mask ((std::uint32_t) events.size() - 1),
      maximumAge (maximumAgeMs)
{
}

void ShortMidiEventQueue::push (const juce::uint8* bytes, int size, juce::uint32 timeMs) noexcept
{
    if (size < 1 || size > 3)
        return;

    const auto position = written.load (std::memory_order_relaxed);

    if (position - read.load (std::memory_order_acquire) < events.size())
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
        anyOwed.store (true, std::memory_order_release);
        return;
    }

    dropped.fetch_add (1, std::memory_order_relaxed);
}

ShortMidiEventQueue::Marks ShortMidiEventQueue::discardMarks() const noexcept
{
    return { discardAllBefore.load (std::memory_order_acquire), discardButNoteOffsBefore.load (std::memory_order_acquire) };
}

bool ShortMidiEventQueue::isKept (const Event& e, std::uint32_t position, Marks marks) const noexcept
{
    if (before (position, marks.all))
        return false;

    return isNoteOff (e) || ! before (position, marks.allButNoteOffs);
}

void ShortMidiEventQueue::mergeInto (juce::MidiBuffer& block, int numSamples) noexcept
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
    takeOwedNoteOffs ([&] (const juce::uint8* bytes, int size) { block.addEvent (bytes, size, numSamples - 1); });
}

void ShortMidiEventQueue::forgetMarksBefore (std::uint32_t position, Marks marks) noexcept
{
    // A mark behind the read position has done its work: moved up, it cannot come to lie ahead
    // of the positions when they wrap. A mark set meanwhile is left as it is.
    if (before (marks.all, position))
        discardAllBefore.compare_exchange_strong (marks.all, position);

    if (before (marks.allButNoteOffs, position))
        discardButNoteOffsBefore.compare_exchange_strong (marks.allButNoteOffs, position);
}

int ShortMidiEventQueue::getMaxMergeBytes() const noexcept
{
    // A MidiBuffer stores each event as its time (int32), its size (uint16) and its bytes.
    constexpr int perEvent = (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + 3;
    return ((int) events.size() + 128 * 16) * perEvent;
}

void ShortMidiEventQueue::discardQueued (bool keepNoteOffs) noexcept
{
    (keepNoteOffs ? discardButNoteOffsBefore : discardAllBefore).store (written.load (std::memory_order_acquire), std::memory_order_release);

    if (! keepNoteOffs)
        for (auto& channels : owed)
            channels.store (0, std::memory_order_relaxed);
}

int ShortMidiEventQueue::getNumPending() const noexcept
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
