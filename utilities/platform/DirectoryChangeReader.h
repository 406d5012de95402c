#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

namespace brackvane_utilities
{

/** Blocking reads of the changes in a folder and all its subfolders (inotify).

    Subfolders that appear later are watched as soon as they are reported; the entries that a new
    folder already holds by then are reported as added, so nothing created right after the folder
    is missed. Symbolic links are not followed. A rename inside one folder is reported as its old
    and its new name; a move between folders as a removal and an addition, as is a move into or out
    of the watched tree. Only the thread that calls read() may call read(); cancel() may be called
    from any thread.
*/
class DirectoryChangeReader
{
public:
    /** The kinds of change, numbered as the classic directory-change actions (1 to 5). */
    enum class Action
    {
        added = 1,
        removed = 2,
        modified = 3,
        renamedOldName = 4,
        renamedNewName = 5
    };

    struct Change
    {
        juce::String relativePath; ///< below the watched folder, '/'-separated
        Action action;
    };

    enum class ReadResult
    {
        changes,   ///< `changes` holds one batch (never empty)
        dropped,   ///< the batch was lost (it overflowed) or held nothing to report; read again
        failed,    ///< the read itself failed; wait a while before reading again
        cancelled  ///< cancel() was called: every later read returns this at once
    };

    /** Starts watching; isOpen() tells whether the folder could be watched. */
    explicit DirectoryChangeReader (const juce::File& folder);
    ~DirectoryChangeReader();

    bool isOpen() const noexcept { return notifyFd >= 0; }

    /** Waits until changes arrive or the reader is cancelled; `changes` is cleared first. */
    ReadResult read (std::vector<Change>& changes);

    /** Ends the current read and every later one. */
    void cancel();

private:
    struct RawEvent;

    void watchTree (const juce::String& relativeDir, std::vector<Change>* reportContentsTo);
    void unwatchTree (const juce::String& relativeDir);
    void renameWatchedTree (const juce::String& from, const juce::String& to);
    bool waitForInput (int timeoutMs);
    bool readEvents (std::vector<RawEvent>& events);
    void translate (const std::vector<RawEvent>& events, std::vector<Change>& changes);

    juce::File root;
    int notifyFd = -1, wakeFd = -1;
    std::atomic<bool> cancelled { false };
    std::unordered_map<int, juce::String> watchedDirs; // watch descriptor -> relative folder ("" = root)

    JUCE_DECLARE_NON_COPYABLE (DirectoryChangeReader)
};

} // namespace brackvane_utilities
