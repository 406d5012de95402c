#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace Morvex
{

/** A fixed ring of (global parameter id, normalised value) pairs handed from several producer
    threads to one consumer thread.

    The capacity is the requested size rounded up to a power of two; at most capacity - 1 entries
    wait. A push into a full ring drops the oldest entry, so the newest is always kept. Every push,
    pop and clear takes the ring's own spin lock for a few instructions only; entries are never
    delivered under it. Nothing allocates after construction, so the audio thread may push and
    drain in every block.
*/
class ParameterChangeFifo
{
public:
    struct Entry
    {
        std::int32_t id = 0;
        float value = 0.0f;
    };

    explicit ParameterChangeFifo (std::uint64_t requestedSize);

    ParameterChangeFifo (const ParameterChangeFifo&) = delete;
    ParameterChangeFifo& operator= (const ParameterChangeFifo&) = delete;

    /** Appends an entry; on a full ring the oldest waiting entry is lost. */
    void push (std::int32_t id, float value) noexcept;

    /** Takes the oldest entry into out; false when the ring is empty. */
    bool pop (Entry& out) noexcept { return popUnless (out, [] { return false; }); }

    /** Takes the oldest entry into out unless wait() is true; false when the ring is empty or
        wait() is. wait() runs under the lock, so it sees whatever the producer of the oldest
        entry did before pushing it; it must be as short. */
    template <typename Wait>
    bool popUnless (Entry& out, Wait&& wait) noexcept
    {
        const juce::SpinLock::ScopedLockType sl (lock);

        if (readPosition == writePosition || wait())
            return false;

        out = slots[readPosition];
        readPosition = (readPosition + 1) & mask;
        return true;
    }

    /** Discards every waiting entry. */
    void clear() noexcept;

    /** Calls deliver (id, value), outside the lock, for the entries waiting when the call starts.
        Entries pushed meanwhile wait for the next call, so producers that never pause cannot keep
        the consumer here. */
    template <typename Deliver>
    void drain (Deliver&& deliver)
    {
        drainUnless (deliver, [] { return false; });
    }

    /** As drain, but stops where wait() is true as the next entry is about to be taken (see
        popUnless): that entry and those after it stay waiting. */
    template <typename Deliver, typename Wait>
    void drainUnless (Deliver&& deliver, Wait&& wait)
    {
        Entry entry;

        for (auto waiting = getNumWaiting(); waiting > 0 && popUnless (entry, wait); --waiting)
            deliver (entry.id, entry.value);
    }

    std::uint64_t getCapacity() const noexcept { return capacity; }

    /** Entries waiting now. */
    std::uint64_t getNumWaiting() const noexcept;

private:
    const std::uint64_t capacity;
    const std::uint64_t mask;
    std::unique_ptr<Entry[]> slots;
    std::uint64_t readPosition = 0;
    std::uint64_t writePosition = 0;
    mutable juce::SpinLock lock;
};

} // namespace Morvex
