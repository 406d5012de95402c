#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace brackvane_utilities
{

/** The latest value one thread writes, for one other thread to copy: two slots and one atomic
    word, without a lock.

    The writer fills the back slot and then makes it the front; the reader copies the front slot,
    which it marks as being read while it copies. A write that would fill the slot being read is
    skipped (write answers false) rather than wait, so neither side ever waits or blocks and the
    reader never sees a slot that is being written. One writing and one reading thread at a time;
    nothing allocates after construction.
*/
template <typename T>
class DoubleBuffer
{
public:
    /** Writer: fill (T&) writes the back slot, which then becomes the front. False (and fill not
        called) while the reader still copies that slot. */
    template <typename Fill>
    bool write (Fill&& fill) noexcept
    {
        auto current = state.load (std::memory_order_acquire);
        const std::uint32_t back = 1u - (current & frontBit);

        if ((current & readingBit) != 0 && readSlot (current) == back)
            return false;

        fill (slots[back]);

        // Only the writer moves the front, so the reader can only have claimed the old front since.
        while (! state.compare_exchange_weak (current, (current & ~frontBit) | back,
                                              std::memory_order_acq_rel, std::memory_order_acquire))
        {
        }

        return true;
    }

    /** Reader: copies the last complete write (a default T before the first). */
    void read (T& destination) noexcept
    {
        auto current = state.load (std::memory_order_acquire);
        std::uint32_t claimed = 0;

        do
        {
            claimed = current & frontBit;
        } while (! state.compare_exchange_weak (current, (current & frontBit) | readingBit | (claimed << readSlotShift),
                                                std::memory_order_acq_rel, std::memory_order_acquire));

        destination = slots[claimed];
        state.fetch_and (frontBit, std::memory_order_release);
    }

private:
    static constexpr std::uint32_t frontBit = 1, readingBit = 2, readSlotShift = 2;

    static std::uint32_t readSlot (std::uint32_t word) noexcept { return (word >> readSlotShift) & 1u; }

    std::array<T, 2> slots {};
    std::atomic<std::uint32_t> state { 0 };
};

} // namespace brackvane_utilities
