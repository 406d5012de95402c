#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace brackvane_utilities
{

/** An update trigger that a real-time thread may pull.

    Triggering only sets a flag (no message is posted, no lock taken, nothing allocated). A
    process-wide dispatcher on the message thread looks at the flags of all live updaters every
    10 ms and calls handleAsyncUpdate of each one whose flag it clears. Several triggers between
    two looks give one call.
*/
class RealTimeAsyncUpdater
{
public:
    RealTimeAsyncUpdater();

    /** Clears the pending flag and leaves the dispatcher; once this returns, handleAsyncUpdate is
        not running and will not be called. */
    virtual ~RealTimeAsyncUpdater();

    /** Asks for a call of handleAsyncUpdate on the message thread. Wait-free; any thread. */
    void triggerAsyncUpdate() noexcept;

    /** Withdraws a trigger that has not been delivered yet. */
    void cancelPendingUpdate() noexcept;

    /** True while a trigger waits for delivery. */
    bool isUpdatePending() const noexcept;

    /** Called on the message thread after one or more triggers. */
    virtual void handleAsyncUpdate() = 0;

    /** The shared record of one updater: its pending flag, reference-counted so that the
        dispatcher's list and the updater can each hold it. */
    struct PendingRecord : public juce::ReferenceCountedObject
    {
        std::atomic<bool> pending { false };
        RealTimeAsyncUpdater* owner = nullptr; // null once the updater has left
    };

private:
    class Dispatcher;

    juce::ReferenceCountedObjectPtr<PendingRecord> record;

    JUCE_DECLARE_NON_COPYABLE (RealTimeAsyncUpdater)
};

} // namespace brackvane_utilities
