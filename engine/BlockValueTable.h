#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Morvex
{

/** The latest value of every id an engine reports each block (meters, LFO displays, playing
    positions, load), one atomic place per id instead of one queue entry per report.

    The places are laid out once, before the engine renders (setRanges), and never change; the
    audio thread stores with relaxed writes, without allocating or locking. One reader (the host's
    timer) collects the places whose value differs from what it delivered last; a place never
    stored is skipped. Ids without a place are refused, so the caller can report them another way.
*/
class BlockValueTable
{
public:
    /** Ids first + k * stride + i for k in 0..repeats-1 and i in 0..count-1. */
    struct Range
    {
        std::int32_t first = 0;
        int count = 0;
        std::int32_t stride = 0;
        int repeats = 1;
    };

    BlockValueTable() = default;
    BlockValueTable (const BlockValueTable&) = delete;
    BlockValueTable& operator= (const BlockValueTable&) = delete;

    /** Lays out one place per id of the ranges, none stored. Not while the table is in use. */
    void setRanges (std::vector<Range> newRanges);

    /** Stores the value of id; false (and nothing stored) when the id has no place. Any thread. */
    bool store (std::int32_t id, float value) noexcept;

    /** The next collect delivers every stored place again, changed or not (new documents to fill).
        Any thread. */
    void resendAll() noexcept { resendPending.store (true, std::memory_order_relaxed); }

    /** Every place becomes never stored, and its next value is delivered whatever was delivered
        before (the values of an instrument that was replaced). Any thread; allocates nothing. */
    void forgetAll() noexcept;

    /** Calls deliver (id, value) for every stored place whose value differs from the one last
        delivered (every stored place after resendAll). One reader at a time. */
    template <typename Deliver>
    void collectChanged (Deliver&& deliver)
    {
        const bool all = resendPending.exchange (false, std::memory_order_relaxed);

        for (std::size_t r = 0; r < ranges.size(); ++r)
        {
            const auto& range = ranges[r];
            auto slot = firstSlots[r];

            for (int k = 0; k < range.repeats; ++k)
                for (int i = 0; i < range.count; ++i, ++slot)
                {
                    const float value = values[slot].load (std::memory_order_relaxed);

                    if (value != value) // NaN: never stored, or forgotten
                    {
                        delivered[slot] = value;
                        continue;
                    }

                    if (! all && value == delivered[slot])
                        continue;

                    delivered[slot] = value;
                    deliver (range.first + k * range.stride + i, value);
                }
        }
    }

    /** The number of places. */
    std::size_t size() const noexcept { return numSlots; }

private:
    /** The place of id; -1 when it has none. */
    std::int64_t slotOf (std::int32_t id) const noexcept;

    std::vector<Range> ranges;
    std::vector<std::size_t> firstSlots;
    std::size_t numSlots = 0;
    std::unique_ptr<std::atomic<float>[]> values;
    std::unique_ptr<float[]> delivered;
    std::atomic<bool> resendPending { false };
};

} // namespace Morvex
