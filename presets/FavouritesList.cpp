/*
 * Keeps a set of entries in memory in step with a shared text file. A local change goes through
 * setFavourite, which updates the set, tells the listeners and then merges the change into the
 * file; a foreign change arrives through fileChanged, which defers to reload on the message
 * thread. lastStamp links the two paths: it marks the file state already known here, so that this
 * object's own writes don't cause a reload.
 */
#include "FavouritesList.h"

#include "utilities/GlobalSettings.h"
#include "utilities/platform/AtomicFileWriter.h"
#include "utilities/platform/FileKind.h"
#include "utilities/platform/FileStamp.h"

namespace brackvane_utilities
{

FavouritesList::FavouritesList (const juce::File& favouritesFile)
    : file (favouritesFile),
      lock (GlobalSettings::lockNameFor (favouritesFile), GlobalSettings::lockFileFor (favouritesFile))
{
    {
        const NamedInterProcessLock::ScopedLockType sl (lock);

        if (! file.exists())
            file.create();
    }

    reload();
    watcher.addFolder (file.getParentDirectory());
    watcher.addListener (this);
}

FavouritesList::~FavouritesList()
{
    cancelPendingUpdate();
    watcher.removeListener (this);
}

std::set<juce::String> FavouritesList::parse (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    return { lines.begin(), lines.end() };
}

juce::String FavouritesList::format (const std::set<juce::String>& entries)
{
    juce::StringArray lines;

    for (const auto& entry : entries)
        lines.add (entry);

    // Goes down to LF first so that a CR LF is not doubled to CR CR LF; a bare LF inside an entry
    // comes out as CR LF.
    return lines.joinIntoString ("\r\n").replace ("\r\n", "\n").replace ("\n", "\r\n");
}

bool FavouritesList::isFavourite (const juce::String& entry) const
{
    return entry.isNotEmpty() && favourites.count (entry) > 0;
}

FavouritesList::ReadOutcome FavouritesList::readFile (std::set<juce::String>& entries)
{
    const auto kind = getFileKind (file);

    if (kind == FileKind::missing)
        return ReadOutcome::missing;

    // A file that can't be read is not "no favourites". Only regular files are opened: a FIFO
    // would block.
    if (kind != FileKind::regular)
    {
        setError ("Can't read the favourites file " + file.getFullPathName() + ": not a regular file");
        return ReadOutcome::unreadable;
    }

    juce::FileInputStream in (file);

    if (! in.openedOk())
    {
        setError ("Can't read the favourites file " + file.getFullPathName() + ": " + in.getStatus().getErrorMessage());
        return ReadOutcome::unreadable;
    }

    entries = parse (in.readEntireStreamAsString());
    return ReadOutcome::read;
}

void FavouritesList::reload()
{
    std::set<juce::String> fromFile;
    {
        const NamedInterProcessLock::ScopedLockType sl (lock);
        // Taken before reading: if the file changes in between, the stamp is the older one and the
        // next event still counts as a change.
        lastStamp = FileStamp::of (file);

        // A deleted file keeps the entries here; the next change writes them back.
        if (readFile (fromFile) != ReadOutcome::read)
            return;
    }

    if (fromFile == favourites)
        return;

    favourites = std::move (fromFile);
    notifyChanged();
}

void FavouritesList::notifyChanged()
{
    sendChangeMessage();

    if (onChange != nullptr)
        onChange();
}

void FavouritesList::setError (const juce::String& error)
{
    lastError = error;
    juce::Logger::writeToLog (error);
}

juce::Result FavouritesList::setFavourite (const juce::String& entry, bool shouldBeFavourite)
{
    // This test looks at the set in memory, not at the file.
    if (entry.isEmpty() || (favourites.count (entry) > 0) == shouldBeFavourite)
        return juce::Result::ok();

    if (shouldBeFavourite)
        favourites.insert (entry);
    else
        favourites.erase (entry);

    notifyChanged();

    // Read, merge and write under the lock, so another instance's change is never lost.
    std::set<juce::String> onDisk;
    {
        const NamedInterProcessLock::ScopedLockType sl (lock);

        const auto outcome = readFile (onDisk);

        if (outcome == ReadOutcome::unreadable)
            return juce::Result::fail (lastError);

        // The set in memory already holds this change, so it can stand for the lost file as a
        // whole.
        if (outcome == ReadOutcome::missing)
            onDisk = favourites;
        else if (shouldBeFavourite)
            onDisk.insert (entry);
        else
            onDisk.erase (entry);

        const auto text = format (onDisk).toStdString();
        const auto written = AtomicFileWriter::replaceFile (file, text.data(), text.size());
        // Stamped while the lock is still held, so the watcher's event for this write finds an
        // equal stamp.
        lastStamp = FileStamp::of (file);

        if (written.failed())
        {
            setError ("Can't save the favourites: " + written.getErrorMessage());
            return written;
        }
    }

    lastError.clear();

    // With A here, B being added and A and C on disk, the merge gives A, B and C; C is new here,
    // so a second notification follows.
    if (onDisk != favourites)
    {
        favourites = std::move (onDisk);
        notifyChanged();
    }

    return juce::Result::ok();
}

void FavouritesList::fileChanged (juce::File changed, FileSystemEvent)
{
    // The watcher reports on the whole folder, so other files are sorted out by path first.
    // Several events before the update runs lead to one reload.
    if (changed.getFullPathName().equalsIgnoreCase (file.getFullPathName())
        && FileStamp::of (file) != lastStamp)
        triggerAsyncUpdate();
}

void FavouritesList::handleAsyncUpdate()
{
    reload();
}

} // namespace brackvane_utilities
