#pragma once

#include <juce_events/juce_events.h>

namespace brackvane_utilities
{

/** Something called on every tick of each SharedTimer it is registered with.

    The destructor does not unregister: a client calls removeClient on every timer it joined
    before it is destroyed.
*/
class SharedTimerClient
{
public:
    virtual ~SharedTimerClient() = default;

    /** Called on the message thread, under the timer's client lock. */
    virtual void sharedTimerCallback() = 0;
};

/** One juce::Timer with a period of `periodMs` milliseconds that serves any number of clients.

    Reach it through a juce::SharedResourcePointer<SharedTimer<N>> so that every user in the
    process shares one instance (SharedTimer<50> repaints displays, SharedTimer<5000> drives the
    NaN reports). The timer runs exactly while it has clients.

    addClient and removeClient may be called from any thread. Ticks hold the client lock while
    they call the clients, so once removeClient returns, that client is not called again. The
    lock is re-entrant: a callback may add or remove clients; a tick calls the clients that were
    registered when it began, skipping any removed meanwhile.
*/
template <int periodMs>
class SharedTimer : public juce::Timer
{
public:
    static_assert (periodMs > 0, "a shared timer needs a positive period");

    SharedTimer() = default;

    /** Forgets the clients without calling them and stops the timer. */
    ~SharedTimer() override
    {
        const juce::ScopedLock sl (lock);
        clients.clear();
        stopTimer();
    }

    /** Registers a client at the end of the call order (once, however often it is added) and
        starts the timer when it was stopped. */
    void addClient (SharedTimerClient* client)
    {
        const juce::ScopedLock sl (lock);
        clients.addIfNotAlreadyThere (client);

        if (! isTimerRunning())
            startTimer (periodMs);
    }

    /** Unregisters a client; stops the timer when no client is left (also when the client was
        not registered). Waits for a tick in progress on another thread to finish. */
    void removeClient (SharedTimerClient* client)
    {
        const juce::ScopedLock sl (lock);
        clients.removeAllInstancesOf (client);

        for (auto& pending : ticking)
            if (pending == client)
                pending = nullptr;

        if (clients.isEmpty())
            stopTimer();
    }

    /** The tick: calls every client in the order of registration. */
    void timerCallback() override
    {
        const juce::ScopedLock sl (lock);

        if (! ticking.isEmpty())
            return; // a client ran a nested message loop: that tick is still being delivered

        ticking.addArray (clients);

        struct ClearOnExit
        {
            ~ClearOnExit() { list.clearQuick(); }
            juce::Array<SharedTimerClient*>& list;
        } clearOnExit { ticking };

        for (int i = 0; i < ticking.size(); ++i)
            if (auto* client = ticking.getUnchecked (i))
                client->sharedTimerCallback();
    }

private:
    juce::CriticalSection lock;
    juce::Array<SharedTimerClient*> clients;
    juce::Array<SharedTimerClient*> ticking; // the clients of the tick in progress; keeps its storage

    JUCE_DECLARE_NON_COPYABLE (SharedTimer)
};

} // namespace brackvane_utilities
