#pragma once

#include "product/EffectBuilder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Morvex
{

/** The step histories of the delay modifiers of one synthesizer's voices.

    A delay modifier needs seconds of modulation steps (64 KB at 48 kHz), too much to keep ready in
    every modifier slot of every voice, and too much to allocate on the audio thread when a slot
    selects a delay. The pool lends histories and takes them back without allocating, freeing or
    waiting (any thread may borrow or give back); a borrower that finds none free goes without
    and asks again later.

    The owner says how many histories it wants (setDemand, from any thread); the histories
    themselves are made and freed off the audio thread only: by fill, which the effect builder
    thread also calls every few milliseconds. The pool holds at most maxHistories histories and
    maxBytes bytes. A history that comes back with the length of an older step rate is replaced
    by fill.

    A pool given a fixed length (setHistoryLength) lends other lines the same way: the voices'
    comb filter lines.
*/
class DelayHistoryPool : private EffectBuilder::Job
{
public:
    static constexpr std::size_t maxHistories = 1024;
    static constexpr std::size_t maxBytes = std::size_t (64) << 20;

    /** A history: length steps (a power of two), zeroed when made. */
    struct History
    {
        std::unique_ptr<float[]> samples;
        std::uint64_t length = 0;
    };

    DelayHistoryPool();

    /** Leaves the effect builder, then frees every history; none may be lent out any more. */
    ~DelayHistoryPool() override;

    DelayHistoryPool (const DelayHistoryPool&) = delete;
    DelayHistoryPool& operator= (const DelayHistoryPool&) = delete;

    /** Off the audio thread: histories hold four seconds of steps at this rate (steps per second)
        from now on. Free histories of another length are replaced at once. */
    void setStepRate (float stepsPerSecond);

    /** Off the audio thread: histories hold length samples from now on; as setStepRate. */
    void setHistoryLength (std::uint64_t length);

    /** How many histories the owner wants; any thread, never waits. fill makes them. */
    void setDemand (std::size_t histories) noexcept { demand.store (histories, std::memory_order_relaxed); }

    /** Off the audio thread: makes histories up to the demand (within the limits), frees free ones
        above it and replaces free ones of an old length. */
    void fill();

    /** A free history, or null when none is; never allocates or waits. */
    History* borrow() noexcept;

    /** Takes a borrowed history back (null does nothing); never allocates or waits. */
    void giveBack (History* history) noexcept;

    /** The length new histories get, in steps. */
    std::uint64_t getHistoryLength() const noexcept { return historyLength.load (std::memory_order_relaxed); }

    /** Histories made (free and lent) and free ones. */
    std::size_t getNumHistories() const;
    std::size_t getNumFree() const noexcept;

    /** The most histories of the current length the limits allow. */
    std::size_t getCapacity() const noexcept;

private:
    void runPendingWork() override { fill(); }
    History* takeFree (bool wrongLengthOnly) noexcept;
    void release (History* history);

    std::array<std::atomic<History*>, maxHistories> freeHistories {};
    std::atomic<int> freeCount { 0 };
    std::atomic<std::size_t> demand { 0 };
    std::atomic<std::uint64_t> historyLength { 0 };

    mutable std::mutex fillLock; // fill and setStepRate only, never the audio thread
    std::vector<std::unique_ptr<History>> owned;
    juce::SharedResourcePointer<EffectBuilder> builder;
};

} // namespace Morvex
