#include "engine/MIDIBufferImplementation.h"

#include <algorithm>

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
    if (used >= numSlots)
        return false;

    const double time = message.getTime();
    auto position = used;
    slots[position] = message;

    // Move the new event down past every later one: contents are exchanged, never reallocated.
    while (position > 0 && slots[position - 1].getTime() > time)
    {
        slots[position].swapContents (slots[position - 1]);
        --position;
    }

    ++used;
    return true;
}

void MIDIBufferImplementation::setCapacity (std::uint64_t count)
{
    if (count == numSlots)
        return;

    std::unique_ptr<MIDIMessage[]> resized (count > 0 ? new MIDIMessage[count] : nullptr);

    for (std::uint64_t i = 0, kept = std::min (count, numSlots); i < kept; ++i)
        resized[i].swapContents (slots[i]);

    slots = std::move (resized);
    numSlots = count;
    used = std::min (used, count);
}

} // namespace Morvex
