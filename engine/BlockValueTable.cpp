/*
 * Maps reported ids to a flat array of atomic floats. setRanges fixes the layout, slotOf finds a
 * place by arithmetic on it, and store writes there. NaN marks a place as never stored, and
 * collectChanged passes over such places.
 */
#include "engine/BlockValueTable.h"

#include <algorithm>
#include <limits>

namespace Morvex
{

void BlockValueTable::setRanges (std::vector<Range> newRanges)
{
    ranges = std::move (newRanges);
    firstSlots.clear();
    numSlots = 0;

    for (const auto& range : ranges)
    {
        firstSlots.push_back (numSlots);
        numSlots += (std::size_t) std::max (0, range.count) * (std::size_t) std::max (0, range.repeats);
    }

    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    values.reset (new std::atomic<float>[numSlots]);
    delivered.reset (new float[numSlots]);

    for (std::size_t i = 0; i < numSlots; ++i)
    {
        values[i].store (none, std::memory_order_relaxed);
        delivered[i] = none;
    }
}

void BlockValueTable::forgetAll() noexcept
{
    for (std::size_t i = 0; i < numSlots; ++i)
        values[i].store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);

    // Without the flag, a new value equal to the one last delivered would be held back if it
    // arrived before the reader had seen the NaN.
    resendAll();
}

std::int64_t BlockValueTable::slotOf (std::int32_t id) const noexcept
{
    for (std::size_t r = 0; r < ranges.size(); ++r)
    {
        const auto& range = ranges[r];
        const auto offset = (std::int64_t) id - range.first;

        if (offset < 0 || range.count <= 0 || range.repeats <= 0)
            continue;

        // With first 100, count 3, stride 10 and repeats 2, id 112 has offset 12, so k = 1, i = 2
        // and the slot is 1 * 3 + 2 = 5 within the range; id 105 gives i = 5 and falls in the gap.
        const auto k = range.stride > 0 ? offset / range.stride : 0;
        const auto i = offset - k * range.stride;

        if (k < range.repeats && i < range.count)
            return (std::int64_t) firstSlots[r] + k * range.count + i;
    }

    return -1;
}

bool BlockValueTable::store (std::int32_t id, float value) noexcept
{
    const auto slot = slotOf (id);

    if (slot < 0)
        return false;

    values[(std::size_t) slot].store (value, std::memory_order_relaxed);
    return true;
}

} // namespace Morvex
