#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace brackvane_utilities
{

/** The kind of one change that a FileSystemWatcher reports. */
enum FileSystemEvent : juce::int32
{
    fileCreated = 0,
    fileDeleted = 1,
    fileUpdated = 2,
    fileRenamedOldName = 3,
    fileRenamedNewName = 4
};

/** Watches whole folders, subfolders included, and tells its listeners on the message thread
    which files and folders were created, deleted, changed or renamed.

    Each folder has its own thread that blocks until the operating system reports changes (no
    polling). Changes are delivered in batches: every delivery starts with one folderChanged for
    the watched folder, followed by each changed path once per kind, in the order they happened.
    A folder that cannot be opened is silently not watched. Destroying the watcher stops and joins
    every folder's thread before it returns; a listener may destroy it while it is called, which
    ends the delivery.
*/
class FileSystemWatcher
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Something below `folder` (a watched folder) changed; comes first in each delivery. */
        virtual void folderChanged (juce::File folder) { juce::ignoreUnused (folder); }

        /** One change of one file or folder. */
        virtual void fileChanged (juce::File file, FileSystemEvent event) { juce::ignoreUnused (file, event); }
    };

    FileSystemWatcher();

    /** Stops every folder's thread (waiting for it), then drops the listeners. */
    ~FileSystemWatcher();

    /** Starts watching a folder and everything below it. A folder added twice is watched twice. */
    void addFolder (const juce::File& folder);

    /** Adds a listener once. */
    void addListener (Listener* listener);

    /** Removes a listener; a listener may remove itself while it is called. */
    void removeListener (Listener* listener);

    class Impl;

private:
    juce::ListenerList<Listener> listeners;
    std::vector<std::unique_ptr<Impl>> folders;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FileSystemWatcher)
    JUCE_DECLARE_NON_COPYABLE (FileSystemWatcher)
};

} // namespace brackvane_utilities
