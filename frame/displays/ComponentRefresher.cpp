/*
 * Refreshes the added components on every timer tick, from construction to destruction. The
 * duration does not stop the ticks: isRunning only reports whether it has passed, and the owner
 * ends the refreshing by destroying the object.
 */
#include "ComponentRefresher.h"

namespace brackvane::plugins
{

ComponentRefresher::ComponentRefresher (std::shared_ptr<MeterRefreshTimer> t, double durationSeconds)
    : startTime (juce::Time::getMillisecondCounter()), duration (durationSeconds), timer (std::move (t))
{
    timer->addClient (this);
}

ComponentRefresher::~ComponentRefresher()
{
    timer->removeClient (this);
}

void ComponentRefresher::add (juce::Component* component, bool repaint, bool resize)
{
    entries.add (new Entry { component, repaint, resize });
}

bool ComponentRefresher::isRunning() const
{
    // The unsigned subtraction stays right when the 32-bit counter wraps: a start of 4294967290
    // and a present count of 4 give 10 ms.
    return (double) (juce::Time::getMillisecondCounter() - startTime) * 0.001 <= duration;
}

void ComponentRefresher::refreshTick()
{
    for (auto* entry : entries)
    {
        if (entry->repaint)
            entry->component->repaint();
        if (entry->resize)
            entry->component->resized();
    }
}

} // namespace brackvane::plugins
