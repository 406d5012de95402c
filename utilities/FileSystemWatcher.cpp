// g++ 12 takes juce::ListenerList's on-stack iterator bookkeeping for a dangling pointer.
#if defined(__GNUC__) && ! defined(__clang__) && __GNUC__ >= 12
 #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "FileSystemWatcher.h"

#include "platform/ChildFile.h"
#include "platform/DirectoryChangeReader.h"

#include <unordered_set>

namespace brackvane_utilities
{

/** One watched folder: its thread reads the changes and queues them; the message thread
    delivers each queued batch. */
class FileSystemWatcher::Impl : public juce::AsyncUpdater,
                                public juce::Thread
{
public:
    Impl (FileSystemWatcher& ownerToUse, const juce::File& folderToWatch)
        : juce::Thread ("vantor2 fswatch"),
          owner (ownerToUse),
          folder (folderToWatch),
          reader (folderToWatch)
    {
        if (reader.isOpen())
            startThread (juce::Thread::Priority::low);
    }

    ~Impl() override
    {
        // The cancelled read returns at once, so the thread ends promptly; it is waited for
        // without a limit, since killing it would leave the lock and the reader in any state.
        signalThreadShouldExit();
        reader.cancel();
        notify();
        waitForThreadToExit (-1);
        cancelPendingUpdate();
    }

    void run() override
    {
        std::vector<DirectoryChangeReader::Change> changes;

        while (! threadShouldExit())
        {
            const auto result = reader.read (changes);

            if (result == DirectoryChangeReader::ReadResult::cancelled)
                break;

            if (result == DirectoryChangeReader::ReadResult::failed)
            {
                wait (1000); // no busy retries while reading keeps failing
                continue;
            }

            if (result == DirectoryChangeReader::ReadResult::dropped)
                continue; // lost batches are not reported

            queue (changes);
        }
    }

    void handleAsyncUpdate() override
    {
        std::vector<Entry> batch;
        {
            const juce::ScopedLock sl (lock);
            batch.swap (pending);
            queued.clear();
        }

        // Delivered outside the lock, so that the thread can queue the next batch meanwhile.
        if (batch.empty())
            return;

        // A listener may delete the owner, and this object with it: from here on only locals are
        // used, and delivery stops as soon as the owner is gone.
        const juce::WeakReference<FileSystemWatcher> alive (&owner);
        const OwnerGone gone { alive };
        const auto watched = folder;

        owner.listeners.callChecked (gone, [&watched] (FileSystemWatcher::Listener& l) { l.folderChanged (watched); });

        for (const auto& entry : batch)
        {
            if (gone.shouldBailOut())
                return;

            alive->listeners.callChecked (gone, [&entry] (FileSystemWatcher::Listener& l) { l.fileChanged (entry.file, entry.event); });
        }
    }

private:
    struct Entry
    {
        juce::File file;
        FileSystemEvent event;
    };

    struct OwnerGone
    {
        const juce::WeakReference<FileSystemWatcher>& owner;
        bool shouldBailOut() const noexcept { return owner.get() == nullptr; }
    };

    static FileSystemEvent toEvent (DirectoryChangeReader::Action action)
    {
        return (FileSystemEvent) ((int) action - 1);
    }

    void queue (const std::vector<DirectoryChangeReader::Change>& changes)
    {
        const juce::ScopedLock sl (lock);

        for (const auto& change : changes)
        {
            Entry entry { childFile (folder, change.relativePath), toEvent (change.action) };

            // One entry per path and kind until the next delivery.
            if (queued.insert (entry.file.getFullPathName() + "|" + juce::String ((int) entry.event)).second)
                pending.push_back (std::move (entry));
        }

        if (! pending.empty())
            triggerAsyncUpdate();
    }

    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    FileSystemWatcher& owner;
    const juce::File folder;
    DirectoryChangeReader reader;
    juce::CriticalSection lock;
    std::vector<Entry> pending;
    std::unordered_set<juce::String, StringHash> queued; // path|kind of every pending entry

    JUCE_DECLARE_NON_COPYABLE (Impl)
};

FileSystemWatcher::FileSystemWatcher() = default;

FileSystemWatcher::~FileSystemWatcher()
{
    folders.clear();
}

void FileSystemWatcher::addFolder (const juce::File& folder)
{
    folders.push_back (std::make_unique<Impl> (*this, folder));
}

void FileSystemWatcher::addListener (Listener* listener)
{
    listeners.add (listener);
}

void FileSystemWatcher::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

} // namespace brackvane_utilities
