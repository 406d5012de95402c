/*
 * Hands the newest value of a parameter to the handlers of its bound components. update stores the
 * value under latestLock, then delivers at once or posts a message, and both ways end in
 * handleAsyncUpdate. The lock does not cover the bindings, so these must be changed on the message
 * thread.
 */
#include "ComponentUpdater.h"

#include "ComponentTypeHandlerBase.h"

namespace corvant
{

ComponentUpdater::~ComponentUpdater()
{
    cancelPendingUpdate();
}

void ComponentUpdater::update (Morvex::Controller* controller, int parameterId, float value)
{
    {
        const juce::SpinLock::ScopedLockType sl (latestLock);
        latest = { controller, parameterId, value, true };
    }

    // Creating a message manager here would make the calling thread the message thread.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager != nullptr && (messageManager->isThisTheMessageThread() || messageManager->currentThreadHasLockedMessageManager()))
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

void ComponentUpdater::addBinding (juce::Component* component, ComponentTypeHandlerBase* handler)
{
    for (auto& binding : bindings)
        if (binding.first == component)
            return;

    bindings.emplace_back (component, handler);
}

void ComponentUpdater::removeBinding (juce::Component* component)
{
    bindings.erase (std::remove_if (bindings.begin(), bindings.end(), [component] (auto& b) { return b.first == component; }),
                    bindings.end());
}

bool ComponentUpdater::holdsValue() const
{
    return readLatest().set;
}

ComponentUpdater::Latest ComponentUpdater::readLatest() const
{
    const juce::SpinLock::ScopedLockType sl (latestLock);
    return latest;
}

void ComponentUpdater::handleAsyncUpdate()
{
    const auto now = readLatest();

    if (! now.set)
        return;

    // Works on a copy, with the lock released, so a handler may call update again. Handlers must
    // not change the bindings during this loop.
    for (auto& binding : bindings)
        binding.second->updateComponentFromParameter (binding.first, now.controller, now.parameterId, now.value);
}

} // namespace corvant
