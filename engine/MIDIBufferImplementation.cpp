/*
 * Keeps messages in a fixed array of slots, the first used of them sorted by time. addEvent sorts
 * on insertion and removeEvent closes the gap it makes, so getEvent can read by plain index. Only
 * setCapacity replaces the array.
 */
#include "engine/MIDIBufferImplementation.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

MIDIBufferImplementation::MIDIBufferImplementation (std::uint64_t capacity)
{
    setCapacity (capacity);
}

MIDIBufferImplementation::~MIDIBufferImplementation() = default;

bool MIDIBufferImplementation::getEvent (std::uint64_t index, MIDIMessage& out) const
{
    if (index >= used)
        return false;

    out = slots[index];
    return true;
}

bool MIDIBufferImplementation::addEvent (const MIDIMessage& message)
{
    // A full buffer refuses rather than grows. A NaN time is refused because it compares false
    // with everything and would break the order.
    if (used >= numSlots || ! std::isfinite (message.getTime()))
        return false;

    MIDIMessage* const events = slots.get();
    events[used] = message;

    const double time = events[used].getTime();
    auto position = used;

    // Stops at an equal time, so simultaneous events keep their order of arrival: adding 2 to
    // times 1, 2, 3 lands at index 2.
    while (position > 0 && events[position - 1].getTime() > time)
        --position;

    if (position < used)
    {
        // Rotate the later events up one slot; contents move, nothing is reallocated.
        MIDIMessage held { MIDIMessage::NoId {} };
        held.takeContents (events[used]);

        for (auto i = used; i > position; --i)
            events[i].takeContents (events[i - 1]);

        events[position].takeContents (held);
    }

    ++used;
    return true;
}

bool MIDIBufferImplementation::removeEvent (std::uint64_t index) noexcept
{
    if (index >= used)
        return false;

    for (auto i = index; i + 1 < used; ++i)
        slots[i].takeContents (slots[i + 1]);

    --used;
    return true;
}

void MIDIBufferImplementation::setCapacity (std::uint64_t count)
{
    if (count == numSlots)
        return;

    std::unique_ptr<MIDIMessage[]> resized (count > 0 ? new MIDIMessage[count] : nullptr);

    // Shrinking keeps the earliest events: 5 events cut to 3 slots lose the last two.
    for (std::uint64_t i = 0, kept = std::min (count, numSlots); i < kept; ++i)
        resized[i].takeContents (slots[i]);

    slots = std::move (resized);
    numSlots = count;
    used = std::min (used, count);
}

} // namespace Morvex
