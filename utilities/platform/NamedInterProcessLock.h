#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brackvane_utilities
{

/** A lock that every holder of the same name shares: other processes, other threads of this
    process and other lock objects of this process alike.

    Between processes it is an exclusive flock on a lock file that the caller names, kept beside
    the file it guards (in a folder of the user's own, never under a predictable name in a
    world-writable folder, where a file of another user would make the lock exclude nothing).
    An flock belongs to an open file, so within this process all lock objects of one name share
    one recursive mutex, and only the thread that holds the mutex holds the file lock.
    Re-entrant for the holding thread: entering again only counts up. Waits without time-out.

    A lock file that can't be opened or locked (a link in its place, no access, no such folder)
    is an error: enter() returns false and getLastError() says why; the threads of this process
    are still excluded, and exit() must still be called.
*/
class NamedInterProcessLock
{
public:
    /** `lockFile` is made when missing (with its folder), never removed. A name stands for one
        lock file. */
    NamedInterProcessLock (const juce::String& name, const juce::File& lockFile);
    ~NamedInterProcessLock();

    /** Waits until no other thread or process holds the lock, then holds it. False when the
        lock file could not be locked: only this process's threads are excluded then. */
    bool enter() const;

    /** Releases one enter(); the last one lets others in. */
    void exit() const;

    /** While entered: whether other processes are excluded too. */
    bool isLockedAcrossProcesses() const;

    /** While entered: why the lock file could not be locked; empty when it was. */
    juce::String getLastError() const;

    const juce::String& getName() const noexcept { return name; }

    using ScopedLockType = juce::GenericScopedLock<NamedInterProcessLock>;

private:
    struct Shared;

    /** The state that every lock object of this name in this process shares. */
    static std::shared_ptr<Shared> sharedStateFor (const juce::String& name, const juce::File& lockFile);

    const juce::String name;
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (NamedInterProcessLock)
};

} // namespace brackvane_utilities
