/*
 * Runs a background thread that passes over the registered slot sets and lets each build its
 * pending effects. The list lock is held for the whole pass, so add and remove wait for a running
 * pass to end.
 */
#include "engine/product/EffectBuilder.h"

#include "engine/product/EffectSlots.h"

#include <algorithm>

namespace Morvex
{

EffectBuilder::EffectBuilder() : juce::Thread ("Effect builder")
{
    startThread();
}

EffectBuilder::~EffectBuilder()
{
    stopThread (2000);
}

void EffectBuilder::add (EffectSlots& slots)
{
    {
        const std::lock_guard<std::mutex> guard (listLock);
        slotSets.push_back (&slots);
    }

    notify();
}

void EffectBuilder::remove (EffectSlots& slots)
{
    const std::lock_guard<std::mutex> guard (listLock);
    // Once the lock is obtained no pass is using the pointer, so the owner may destroy the slot
    // set after this call.
    slotSets.erase (std::remove (slotSets.begin(), slotSets.end(), &slots), slotSets.end());
}

void EffectBuilder::run()
{
    while (! threadShouldExit())
    {
        bool any = false;

        {
            const std::lock_guard<std::mutex> guard (listLock);
            any = ! slotSets.empty();

            for (auto* slots : slotSets)
                slots->buildPendingEffects();
        }

        // With an empty list the wait has no time-out; the notify in add, or the one in
        // stopThread, ends it.
        wait (any ? pollMilliseconds : -1);
    }
}

} // namespace Morvex
