#pragma once

#include "utilities/FileSystemWatcher.h"
#include "utilities/platform/FileStamp.h"
#include "utilities/platform/NamedInterProcessLock.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <set>

namespace brackvane_utilities
{

/** A set of favourite entries kept in a text file that several instances share.

    The file holds one entry per line (read at LF, CR LF or CR; written sorted by code point,
    joined with CR LF, UTF-8 without byte-order mark). Every change is written at once: under an
    inter-process lock the file is read again, this change is applied to what it holds, and the
    result replaces the file atomically, so a change made meanwhile by another instance is kept.
    Changes made by others are noticed through a folder watcher (any change of the file's time
    or identity, so a replacement within the same millisecond counts too) and read back. A file that exists
    but can't be read is neither taken as empty nor overwritten; such failures and failed writes
    are reported through getLastError(). Message thread.
*/
class FavouritesList : public juce::ChangeBroadcaster,
                       public FileSystemWatcher::Listener,
                       private juce::AsyncUpdater
{
public:
    explicit FavouritesList (const juce::File& file);
    ~FavouritesList() override;

    /** False for an empty entry. */
    bool isFavourite (const juce::String& entry) const;

    /** Adds or removes one entry and saves; an empty entry, or no change, does nothing. The
        result tells whether the file took the change (the set keeps it either way). */
    juce::Result setFavourite (const juce::String& entry, bool shouldBeFavourite);

    const std::set<juce::String>& getFavourites() const noexcept { return favourites; }
    const juce::File& getFile() const noexcept { return file; }

    /** The last failure to read or write the file, or an empty text. */
    const juce::String& getLastError() const noexcept { return lastError; }

    /** Called right after every change message. */
    std::function<void()> onChange;

    void fileChanged (juce::File changed, FileSystemEvent event) override;

    /** The entries of a file's text. */
    static std::set<juce::String> parse (const juce::String& text);

    /** The file text of a set. */
    static juce::String format (const std::set<juce::String>& entries);

private:
    void handleAsyncUpdate() override;
    void reload();
    void notifyChanged();
    enum class ReadOutcome { read, missing, unreadable };
    ReadOutcome readFile (std::set<juce::String>& entries);
    void setError (const juce::String& error);

    const juce::File file;
    FileStamp lastStamp; // of the file as last read or written here
    NamedInterProcessLock lock;
    FileSystemWatcher watcher;
    std::set<juce::String> favourites;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (FavouritesList)
};

} // namespace brackvane_utilities
