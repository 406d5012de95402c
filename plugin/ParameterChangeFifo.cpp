/*
 * Keeps a ring of slots through two wrapped positions, with equal positions meaning empty, and
 * holds its spin lock for each change or count.
 */
#include "plugin/ParameterChangeFifo.h"

namespace Morvex
{
namespace
{
std::uint64_t roundUpToPowerOfTwo (std::uint64_t n) noexcept
{
    std::uint64_t size = 2; // a ring of one slot could hold nothing
    while (size < n)
        size <<= 1;
    return size;
}
} // namespace

ParameterChangeFifo::ParameterChangeFifo (std::uint64_t requestedSize)
    : capacity (roundUpToPowerOfTwo (requestedSize)),
      mask (capacity - 1),
      slots (new Entry[capacity]())
{
}

void ParameterChangeFifo::push (std::int32_t id, float value) noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    slots[writePosition] = { id, value };
    writePosition = (writePosition + 1) & mask;

    // Equal positions here would read as empty, so the reader steps over the oldest entry.
    if (writePosition == readPosition)
        readPosition = (readPosition + 1) & mask;
}

void ParameterChangeFifo::clear() noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    readPosition = writePosition = 0;
}

std::uint64_t ParameterChangeFifo::getNumWaiting() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    // Unsigned wrap keeps this right: 8 slots, write 1, read 6 gives 3.
    return (writePosition - readPosition) & mask;
}

} // namespace Morvex
