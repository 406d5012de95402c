#include "RealTimeAsyncUpdater.h"

namespace brackvane_utilities
{

/** Delivers the triggers of every registered record on the message thread. Its timer runs
    only while records are registered. */
class RealTimeAsyncUpdater::Dispatcher : private juce::Timer,
                                         public juce::DeletedAtShutdown
{
public:
    ~Dispatcher() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    void add (PendingRecord* record)
    {
        const juce::ScopedLock sl (lock);
        records.add (record);
        startTimer (periodMs);
    }

    void remove (PendingRecord* record)
    {
        const juce::ScopedLock sl (lock);
        record->owner = nullptr;
        records.removeObject (record);

        if (records.isEmpty())
            stopTimer();
    }

    JUCE_DECLARE_SINGLETON (Dispatcher, false)

private:
    Dispatcher() = default;

    void timerCallback() override
    {
        // Under the lock, so that an updater being destroyed on another thread waits until
        // its handler has returned.
        const juce::ScopedLock sl (lock);

        // By index, holding each record: a handler may create or destroy updaters.
        for (int i = 0; i < records.size(); ++i)
        {
            const juce::ReferenceCountedObjectPtr<PendingRecord> record (records[i]);
            bool expected = true;

            if (record->owner != nullptr && record->pending.compare_exchange_strong (expected, false))
                record->owner->handleAsyncUpdate();
        }
    }

    static constexpr int periodMs = 10;

    juce::CriticalSection lock;
    juce::ReferenceCountedArray<PendingRecord> records;
};

JUCE_IMPLEMENT_SINGLETON (RealTimeAsyncUpdater::Dispatcher)

RealTimeAsyncUpdater::RealTimeAsyncUpdater()
    : record (new PendingRecord())
{
    static_assert (std::atomic<bool>::is_always_lock_free, "triggering must never block");
    record->owner = this;
    Dispatcher::getInstance()->add (record.get());
}

RealTimeAsyncUpdater::~RealTimeAsyncUpdater()
{
    record->pending = false;

    if (auto* dispatcher = Dispatcher::getInstanceWithoutCreating())
        dispatcher->remove (record.get());
}

void RealTimeAsyncUpdater::triggerAsyncUpdate() noexcept
{
    record->pending = true;
}

void RealTimeAsyncUpdater::cancelPendingUpdate() noexcept
{
    record->pending = false;
}

bool RealTimeAsyncUpdater::isUpdatePending() const noexcept
{
    return record->pending;
}

} // namespace brackvane_utilities
