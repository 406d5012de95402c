/*
 * Creates the shared holder of both look-and-feels on first request and hands out its parts. Every
 * access goes through getInstance, which reads an atomic pointer and takes the lock only while
 * that pointer is null; the destructor clears it again.
 */
#include "PluginLookAndFeelInstances.h"

#include "FrameColourScheme.h"

#include <atomic>

namespace brackvane::plugins
{

namespace
{
std::atomic<PluginLookAndFeelInstances*> instance { nullptr };
juce::CriticalSection creationLock;
std::atomic<juce::Thread::ThreadID> creatingThread { nullptr };
} // namespace

PluginLookAndFeelInstances::PluginLookAndFeelInstances()
    : icons (std::make_unique<FrameIcons>())
{
    dark = std::make_unique<DarkPluginLookAndFeel>();
    light = std::make_unique<LightPluginLookAndFeel>();
}

PluginLookAndFeelInstances::~PluginLookAndFeelInstances()
{
    // A local copy is needed because a failed exchange overwrites it. The pointer is cleared only
    // if it still refers to this object.
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
    icons.reset();
    light.reset();
    dark.reset();
}

PluginLookAndFeelInstances* PluginLookAndFeelInstances::getInstance()
{
    if (auto* existing = instance.load())
        return existing;

    const juce::ScopedLock lock (creationLock);

    // Another thread may have finished the creation while this one waited for the lock.
    if (auto* existing = instance.load())
        return existing;

    // The lock is re-entrant: a request made by the creation itself lands here.
    if (creatingThread.load() != nullptr)
        return nullptr;

    creatingThread = juce::Thread::getCurrentThreadId();
    auto* created = new PluginLookAndFeelInstances();
    // Published only after the constructor has returned, so the lock-free path cannot hand out a
    // half-built holder.
    instance = created;
    creatingThread = nullptr;
    return created;
}

juce::Drawable* PluginLookAndFeelInstances::getDrawing (int index)
{
    auto* holder = getInstance();

    if (holder == nullptr || holder->icons == nullptr || index < 0 || index >= (int) holder->icons->drawings.size())
        return nullptr;

    return holder->icons->drawings[(size_t) index].get();
}

PluginLookAndFeel& getPluginLookAndFeel (bool dark)
{
    auto* holder = PluginLookAndFeelInstances::getInstance();
    // Must not be called while the holder is being created, since there is no object to refer to
    // yet.
    jassert (holder != nullptr);

    if (dark)
        return *holder->dark;

    return *holder->light;
}

} // namespace brackvane::plugins
