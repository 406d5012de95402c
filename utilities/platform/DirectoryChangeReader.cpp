/*
 * Turns inotify events for a folder tree into batches of changes with relative paths. inotify
 * watches single folders, so a map from watch descriptor to relative path covers the tree and has
 * to follow folders as they appear, move and vanish. A read waits on the inotify and the wake
 * descriptor together, takes in the raw events, gives a half-arrived rename a short time to
 * complete and then translates the batch in order. Cancelling only sets a flag and signals the
 * wake descriptor, so it never touches the map that the reading thread uses.
 */
#include "DirectoryChangeReader.h"

#include "ChildFile.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <set>

namespace brackvane_utilities
{

// An inotify event copied out of the read buffer, so that the halves of a rename can be paired
// even when they came from separate reads.
struct DirectoryChangeReader::RawEvent
{
    int wd;
    uint32_t mask;
    uint32_t cookie;
    juce::String name;
};

namespace
{
// Names, sizes, write times and creation: what a folder listing would show as changed.
constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO
                               | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

constexpr size_t bufferSize = 16384;

// A rename whose second half has not arrived yet is waited for this long before it counts
// as a move out of the tree.
constexpr int renamePartnerWaitMs = 10;

juce::String joinPath (const juce::String& dir, const juce::String& name)
{
    return dir.isEmpty() ? name : dir + "/" + name;
}

// The added slash keeps siblings apart: "a/b" is inside "a", "ab" is not.
bool isInside (const juce::String& path, const juce::String& dir)
{
    return path == dir || path.startsWith (dir + "/");
}
} // namespace

DirectoryChangeReader::DirectoryChangeReader (const juce::File& folder)
    : root (folder)
{
    if (! folder.isDirectory())
        return;

    notifyFd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    wakeFd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);

    if (notifyFd >= 0 && wakeFd >= 0)
        watchTree ({}, nullptr);

    // The map is empty when the root itself got no watch. The reader then counts as closed,
    // because isOpen tests notifyFd; wakeFd stays open until the destructor.
    if (watchedDirs.empty())
    {
        if (notifyFd >= 0)
            ::close (notifyFd);

        notifyFd = -1;
    }
}

DirectoryChangeReader::~DirectoryChangeReader()
{
    if (notifyFd >= 0)
        ::close (notifyFd);

    if (wakeFd >= 0)
        ::close (wakeFd);
}

void DirectoryChangeReader::cancel()
{
    // Set before the wake-up, so that the read which poll wakes finds the flag. Nothing drains the
    // eventfd, so it stays readable for later waits as well.
    cancelled = true;

    if (wakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
    }
}

DirectoryChangeReader::ReadResult DirectoryChangeReader::read (std::vector<Change>& changes)
{
    changes.clear();

    if (! isOpen() || cancelled)
        return ReadResult::cancelled;

    if (! waitForInput (-1))
        return cancelled ? ReadResult::cancelled : ReadResult::failed;

    std::vector<RawEvent> events;

    if (! readEvents (events))
        return ReadResult::failed;

    // A rename of which only the old name arrived: its new name is usually a read away.
    while (! events.empty() && (events.back().mask & IN_MOVED_FROM) != 0 && waitForInput (renamePartnerWaitMs))
        if (! readEvents (events))
            break;

    for (auto& e : events)
    {
        if ((e.mask & IN_Q_OVERFLOW) != 0)
        {
            // Changes were lost; at least make sure every folder is watched again.
            watchTree ({}, nullptr);
            return ReadResult::dropped;
        }
    }

    translate (events, changes);
    return changes.empty() ? ReadResult::dropped : ReadResult::changes;
}

// A negative time-out waits without limit. False covers a time-out, a poll error and a cancel
// alike; read tells the cancel apart by the flag.
bool DirectoryChangeReader::waitForInput (int timeoutMs)
{
    pollfd fds[2] = { { notifyFd, POLLIN, 0 }, { wakeFd, POLLIN, 0 } };

    for (;;)
    {
        const auto result = ::poll (fds, 2, timeoutMs);

        if (result < 0 && errno == EINTR)
            continue;

        if (result <= 0 || cancelled || (fds[1].revents & POLLIN) != 0)
            return false;

        return (fds[0].revents & POLLIN) != 0;
    }
}

bool DirectoryChangeReader::readEvents (std::vector<RawEvent>& events)
{
    // The events are read in place through a cast, so the buffer needs the alignment of
    // inotify_event.
    alignas (inotify_event) char buffer[bufferSize];
    ssize_t length;

    do
        length = ::read (notifyFd, buffer, sizeof (buffer));
    while (length < 0 && errno == EINTR);

    if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return true; // nothing after all

    if (length <= 0)
        return false;

    for (ssize_t offset = 0; offset + (ssize_t) sizeof (inotify_event) <= length;)
    {
        const auto* e = reinterpret_cast<const inotify_event*> (buffer + offset);
        events.push_back ({ e->wd, e->mask, e->cookie, e->len > 0 ? juce::String::fromUTF8 (e->name) : juce::String() });
        // len includes the nulls that pad the name, so a 16-byte header with a len of 16 moves the
        // offset on by 32, to the next header.
        offset += (ssize_t) (sizeof (inotify_event) + e->len);
    }

    return true;
}

// The order of the events matters: each path is built from watchedDirs as the earlier events of
// the batch left it.
void DirectoryChangeReader::translate (const std::vector<RawEvent>& events, std::vector<Change>& changes)
{
    // Indexes of the IN_MOVED_TO events already reported with their IN_MOVED_FROM, so that the
    // loop doesn't report them again as additions.
    std::set<size_t> pairedMoveTargets;

    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto& e = events[i];

        // The kernel sends this last event when a watch has ended, by removal or because its
        // folder is gone, so the descriptor no longer stands for a path.
        if ((e.mask & IN_IGNORED) != 0)
        {
            watchedDirs.erase (e.wd);
            continue;
        }

        const auto dir = watchedDirs.find (e.wd);

        // Events about a watched folder itself carry no name; its parent reports them.
        if (dir == watchedDirs.end() || e.name.isEmpty() || pairedMoveTargets.count (i) != 0)
            continue;

        const auto path = joinPath (dir->second, e.name);
        const bool isFolder = (e.mask & IN_ISDIR) != 0;

        if ((e.mask & IN_MOVED_FROM) != 0)
        {
            size_t partner = events.size();

            // Both halves of a rename carry the same cookie. With the old name at index 2 and the
            // new one at index 4, partner becomes 4; without a match it stays events.size() and
            // the entry counts as removed.
            for (size_t j = i + 1; j < events.size() && partner == events.size(); ++j)
                if ((events[j].mask & IN_MOVED_TO) != 0 && events[j].cookie == e.cookie && watchedDirs.count (events[j].wd) != 0)
                    partner = j;

            if (partner == events.size())
            {
                changes.push_back ({ path, Action::removed });

                // A watch follows the folder, not its path, so one kept here would go on reporting
                // changes outside the tree under the old path.
                if (isFolder)
                    unwatchTree (path);

                continue;
            }

            pairedMoveTargets.insert (partner);
            const auto newPath = joinPath (watchedDirs[events[partner].wd], events[partner].name);

            // The descriptors stay valid after a move, so only the stored paths change. It is done
            // now so that later events in this batch get the new path.
            if (isFolder)
                renameWatchedTree (path, newPath);

            if (events[partner].wd == e.wd)
            {
                changes.push_back ({ path, Action::renamedOldName });
                changes.push_back ({ newPath, Action::renamedNewName });
            }
            else
            {
                changes.push_back ({ path, Action::removed });
                changes.push_back ({ newPath, Action::added });
            }
        }
        else if ((e.mask & IN_MOVED_TO) != 0)
        {
            changes.push_back ({ path, Action::added });

            // A folder moved in is reported as one addition; its contents are watched but not
            // listed.
            if (isFolder)
                watchTree (path, nullptr);
        }
        else if ((e.mask & IN_CREATE) != 0)
        {
            changes.push_back ({ path, Action::added });

            if (isFolder)
                watchTree (path, &changes);
        }
        else if ((e.mask & IN_DELETE) != 0)
        {
            // A deleted folder needs no unwatching here, since its own watch ends with IN_IGNORED,
            // which erases the entry.
            changes.push_back ({ path, Action::removed });
        }
        else if ((e.mask & (IN_MODIFY | IN_ATTRIB)) != 0)
        {
            changes.push_back ({ path, Action::modified });
        }
    }
}

void DirectoryChangeReader::watchTree (const juce::String& relativeDir, std::vector<Change>* reportContentsTo)
{
    const auto dir = childFile (root, relativeDir);
    // The watch comes before the listing: an entry made between the two may be reported twice, but
    // in the opposite order it could be missed.
    const auto wd = ::inotify_add_watch (notifyFd, dir.getFullPathName().toRawUTF8(), watchMask);

    if (wd < 0)
        return;

    // For a folder already watched inotify returns the same descriptor, so walking the tree again
    // refreshes the path instead of adding a second entry.
    watchedDirs[wd] = relativeDir;

    for (const auto& child : dir.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        const auto path = joinPath (relativeDir, child.getFileName());

        // Whatever a new folder holds by now was made before its watch existed.
        if (reportContentsTo != nullptr)
            reportContentsTo->push_back ({ path, Action::added });

        if (child.isDirectory() && ! child.isSymbolicLink())
            watchTree (path, reportContentsTo);
    }
}

void DirectoryChangeReader::unwatchTree (const juce::String& relativeDir)
{
    for (auto it = watchedDirs.begin(); it != watchedDirs.end();)
    {
        if (isInside (it->second, relativeDir))
        {
            ::inotify_rm_watch (notifyFd, it->first);
            it = watchedDirs.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

// Only the leading part is replaced: from "a" to "c/d", the entry "a" becomes "c/d" and "a/b"
// becomes "c/d/b".
void DirectoryChangeReader::renameWatchedTree (const juce::String& from, const juce::String& to)
{
    for (auto& [wd, path] : watchedDirs)
        if (isInside (path, from))
            path = to + path.substring (from.length());
}

} // namespace brackvane_utilities
