#include "NamedInterProcessLock.h"

#include <map>
#include <mutex>

namespace brackvane_utilities
{

struct NamedInterProcessLock::Shared
{
    explicit Shared (const juce::String& lockName) : processLock (lockName) {}

    std::recursive_mutex threads;
    juce::InterProcessLock processLock;
    int depth = 0; // guarded by `threads`
};

std::shared_ptr<NamedInterProcessLock::Shared> NamedInterProcessLock::sharedStateFor (const juce::String& lockName)
{
    // Alive while some lock object of that name is.
    static std::map<juce::String, std::weak_ptr<Shared>> registry;
    static std::mutex registryLock;

    const std::lock_guard<std::mutex> sl (registryLock);

    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.expired() ? registry.erase (it) : std::next (it);

    auto& slot = registry[lockName];
    auto state = slot.lock();

    if (state == nullptr)
    {
        state = std::make_shared<Shared> (lockName);
        slot = state;
    }

    return state;
}

NamedInterProcessLock::NamedInterProcessLock (const juce::String& lockName)
    : name (lockName), shared (sharedStateFor (lockName))
{
}

NamedInterProcessLock::~NamedInterProcessLock() = default;

void NamedInterProcessLock::enter() const
{
    shared->threads.lock();

    if (shared->depth++ == 0)
        shared->processLock.enter (-1);
}

void NamedInterProcessLock::exit() const
{
    if (--shared->depth == 0)
        shared->processLock.exit();

    shared->threads.unlock();
}

} // namespace brackvane_utilities
