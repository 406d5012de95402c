// g++ 12 takes juce::ListenerList's on-stack iterator bookkeeping for a dangling pointer.
#if defined(__GNUC__) && ! defined(__clang__) && __GNUC__ >= 12
 #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "FileWatcher.h"

namespace brackvane_utilities
{

FileWatcher::FileWatcher (const juce::File& fileToWatch)
    : file (fileToWatch), lastKnown (FileStamp::of (fileToWatch))
{
    startTimer (1000);
}

FileWatcher::~FileWatcher()
{
    stopTimer();
}

void FileWatcher::addListener (Listener* listener)
{
    listeners.add (listener);
}

void FileWatcher::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void FileWatcher::markCurrentStateKnown()
{
    lastKnown = FileStamp::of (file);
}

void FileWatcher::timerCallback()
{
    const auto now = FileStamp::of (file);

    if (now.lastWriteMs == 0)
        return;

    // Signed comparison: a time that went backwards is no change. Equal times count only when
    // the file itself was replaced (two writes within one tick of the file system's clock).
    const bool later = now.lastWriteMs > lastKnown.lastWriteMs;
    const bool replacedAtSameTime = now.lastWriteMs == lastKnown.lastWriteMs && now.identity != lastKnown.identity;

    if (! later && ! replacedAtSameTime)
        return;

    // Stored first, so that a listener's own write during the call stays known.
    lastKnown = now;
    listeners.call ([] (Listener& l) { l.fileChanged(); });
}

} // namespace brackvane_utilities
