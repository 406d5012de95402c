#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brackvane_utilities
{

/** A lock that every holder of the same name shares: other processes, other threads of this
    process and other lock objects of this process alike.

    juce::InterProcessLock alone is not enough on Linux: its fcntl lock belongs to the whole
    process, so it lets a second thread (or a second lock object) of the same process straight in,
    and releasing either one drops the lock for both. So all lock objects of one name in this
    process share one recursive mutex and one juce::InterProcessLock, which is entered only by
    the thread that holds the mutex. Re-entrant for the holding thread: entering again only
    counts up. Waits without time-out.
*/
class NamedInterProcessLock
{
public:
    explicit NamedInterProcessLock (const juce::String& name);
    ~NamedInterProcessLock();

    /** Waits until no other thread or process holds the lock, then holds it. */
    void enter() const;

    /** Releases one enter(); the last one lets others in. */
    void exit() const;

    const juce::String& getName() const noexcept { return name; }

    using ScopedLockType = juce::GenericScopedLock<NamedInterProcessLock>;

private:
    struct Shared;

    /** The state that every lock object of this name in this process shares. */
    static std::shared_ptr<Shared> sharedStateFor (const juce::String& name);

    const juce::String name;
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (NamedInterProcessLock)
};

} // namespace brackvane_utilities
