/*
 * Calls every registered client on each tick of one timer, which starts with the first entry and
 * stops with the last. The list may hold a client more than once, and it then gets a tick for each
 * entry.
 */
#include "MeterRefreshTimer.h"

#include <algorithm>

namespace brackvane::plugins
{

std::shared_ptr<MeterRefreshTimer> MeterRefreshTimer::getShared()
{
    // A weak pointer, so this static does not keep the timer alive; after the last client lets go,
    // the next call makes a new one.
    static std::weak_ptr<MeterRefreshTimer> shared;
    auto timer = shared.lock();

    if (timer == nullptr)
    {
        timer = std::make_shared<MeterRefreshTimer>();
        shared = timer;
    }

    return timer;
}

void MeterRefreshTimer::addClient (Client* client)
{
    clients.push_back (client);

    if (! isTimerRunning())
        startTimer (interval);
}

void MeterRefreshTimer::removeClient (Client* client)
{
    const auto found = std::find (clients.begin(), clients.end(), client);

    if (found != clients.end())
    {
        clients.erase (found);

        // Give back storage when less than half is used, keeping room for 8.
        if (clients.size() * 2 < clients.capacity() && clients.capacity() > 8)
        {
            // With a capacity of 32 and 15 entries left, 30 is below 32 and the list moves to a
            // smaller block.
            std::vector<Client*> smaller;
            smaller.reserve (std::max<size_t> (8, clients.size()));
            smaller.assign (clients.begin(), clients.end());
            clients.swap (smaller);
        }
    }

    if (clients.empty())
        stopTimer();
}

void MeterRefreshTimer::removeAllEntriesOf (Client* client)
{
    while (std::find (clients.begin(), clients.end(), client) != clients.end())
        removeClient (client);
}

// Walking down means that an entry removing itself shifts only entries already served, so none is
// skipped. The bounds test covers several leaving in one tick.
void MeterRefreshTimer::timerCallback()
{
    // A client may leave during its tick.
    for (size_t i = clients.size(); i-- > 0;)
        if (i < clients.size())
            clients[i]->refreshTick();
}

} // namespace brackvane::plugins
