#pragma once

#include "platform/FileStamp.h"

#include <juce_events/juce_events.h>

namespace brackvane_utilities
{

/** Tells its listeners, on the message thread, that one file was written.

    Polls the file's last-write time once a second. A time later than the last known one is a
    change (several writes within one period give one report); so is a file replaced by another
    at the same time. A time that goes backwards (a restored older copy) and a missing file are
    not reported; a file that comes back is reported once its time is later than the last known.
*/
class FileWatcher : private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The watched file was written (message thread). */
        virtual void fileChanged() = 0;
    };

    /** Remembers the file's current last-write time and starts polling every 1000 ms. */
    explicit FileWatcher (const juce::File& fileToWatch);

    /** Stops polling. */
    ~FileWatcher() override;

    /** Adds a listener once; adding it again changes nothing. */
    void addListener (Listener* listener);

    /** Removes a listener; a listener may remove itself while it is called. */
    void removeListener (Listener* listener);

    /** Takes the file as it is now as known, so that its owner's own write is not reported. */
    void markCurrentStateKnown();

    /** The last known write time in milliseconds since 1970 (0: unknown or missing). */
    juce::int64 getLastKnownTime() const noexcept { return lastKnown.lastWriteMs; }

    const juce::File& getFile() const noexcept { return file; }

    /** One poll: reports a change to every listener. Called by the timer every 1000 ms. */
    void timerCallback() override;

private:
    const juce::File file;
    FileStamp lastKnown;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (FileWatcher)
};

} // namespace brackvane_utilities
