/*
 * Lends sample arrays through a table of atomic pointers, so borrowing and returning take no lock,
 * while fill makes and frees the arrays under a mutex. The owned list keeps each history alive
 * whether free or lent; a pointer in freeHistories only marks it as available. A history therefore
 * has to be taken out of the table before it is released.
 */
#include "product/DelayHistoryPool.h"

#include "engine/DelayModifiers.h"

#include <algorithm>

namespace Morvex
{

DelayHistoryPool::DelayHistoryPool()
{
    // Done in the body, once the members exist, because the builder's thread calls fill on them.
    builder->add (*this);
}

DelayHistoryPool::~DelayHistoryPool()
{
    // Comes before the members are destroyed, since fill uses them.
    builder->remove (*this);
}

void DelayHistoryPool::setStepRate (float stepsPerSecond)
{
    setHistoryLength (ModDelay::historyLengthFor (stepsPerSecond));
}

void DelayHistoryPool::setHistoryLength (std::uint64_t length)
{
    // Stored before fill runs, so that takeFree sees the free histories of the old length as
    // outdated.
    historyLength.store (length, std::memory_order_relaxed);
    fill();
}

std::size_t DelayHistoryPool::getCapacity() const noexcept
{
    const auto length = getHistoryLength();
    // For 32768 steps of 4 bytes, 64 MiB holds 512 histories; a length of 0 gives 0, so fill makes
    // none.
    const auto byBytes = length > 0 ? maxBytes / (length * sizeof (float)) : 0;
    return std::min<std::size_t> (maxHistories, (std::size_t) byBytes);
}

std::size_t DelayHistoryPool::getNumHistories() const
{
    const std::lock_guard<std::mutex> guard (fillLock);
    return owned.size();
}

std::size_t DelayHistoryPool::getNumFree() const noexcept
{
    // The count can dip below zero for a moment: giveBack fills a place before it adds, and a
    // borrower may subtract in between.
    return (std::size_t) std::max (0, freeCount.load (std::memory_order_acquire));
}

void DelayHistoryPool::fill()
{
    const std::lock_guard<std::mutex> guard (fillLock);
    const auto length = getHistoryLength();

    // Outdated histories leave first, so the size compared below no longer includes them and the
    // last loop makes their replacements.
    while (auto* old = takeFree (true))
        release (old);

    const auto wanted = std::min (demand.load (std::memory_order_relaxed), getCapacity());

    while (owned.size() > wanted)
    {
        auto* spare = takeFree (false);

        if (spare == nullptr)
            break; // the rest are lent; they are freed once back and still not wanted

        release (spare);
    }

    while (owned.size() < wanted)
    {
        auto history = std::make_unique<History>();
        history->samples = std::make_unique<float[]> ((std::size_t) length); // zeroed
        history->length = length;
        owned.push_back (std::move (history));
        giveBack (owned.back().get());
    }
}

DelayHistoryPool::History* DelayHistoryPool::borrow() noexcept
{
    // The count may trail the table, so a history just put back can be missed; the borrower then
    // gets null.
    if (freeCount.load (std::memory_order_acquire) <= 0)
        return nullptr;

    for (auto& place : freeHistories)
    {
        auto* history = place.load (std::memory_order_relaxed);

        // The exchange decides who gets the history: if another thread took it after the load, it
        // fails and the scan moves on.
        if (history != nullptr && place.compare_exchange_strong (history, nullptr, std::memory_order_acq_rel))
        {
            freeCount.fetch_sub (1, std::memory_order_acq_rel);
            return history;
        }
    }

    return nullptr;
}

void DelayHistoryPool::giveBack (History* history) noexcept
{
    if (history == nullptr)
        return;

    // There are never more histories than places, so a place is free for every one lent out;
    // another thread may take the one this pass saw, so look again until one is had.
    for (;;)
    {
        for (auto& place : freeHistories)
        {
            // Reset for each place, as a failed exchange overwrites it with the pointer it found.
            History* empty = nullptr;

            if (place.load (std::memory_order_relaxed) == nullptr
                && place.compare_exchange_strong (empty, history, std::memory_order_acq_rel))
            {
                freeCount.fetch_add (1, std::memory_order_acq_rel);
                return;
            }
        }
    }
}

DelayHistoryPool::History* DelayHistoryPool::takeFree (bool wrongLengthOnly) noexcept
{
    const auto length = getHistoryLength();

    for (auto& place : freeHistories)
    {
        auto* history = place.load (std::memory_order_relaxed);

        // The length can be read even if a borrower takes the history meanwhile, because only
        // release frees one, and fill calls it under fillLock.
        if (history == nullptr || (wrongLengthOnly && history->length == length))
            continue;

        if (place.compare_exchange_strong (history, nullptr, std::memory_order_acq_rel))
        {
            freeCount.fetch_sub (1, std::memory_order_acq_rel);
            return history;
        }
    }

    return nullptr;
}

void DelayHistoryPool::release (History* history)
{
    // Erasing the owning pointer frees the samples too; the other histories keep their addresses,
    // as only their pointers move.
    owned.erase (std::remove_if (owned.begin(), owned.end(), [history] (const auto& h) { return h.get() == history; }),
                 owned.end());
}

} // namespace Morvex
