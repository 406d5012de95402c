#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** What a file watcher knows of a file without reading it: its last-write time with millisecond
    resolution (JUCE's own answer on Linux has whole seconds only) and its identity on disk.

    The identity (device and inode) changes whenever the file is replaced by a rename, which tells
    two atomic replacements apart even when the clock gave both the same time.
*/
struct FileStamp
{
    juce::int64 lastWriteMs = 0;  ///< milliseconds since 1970-01-01 UTC; 0 when missing or unreadable
    juce::uint64 identity = 0;    ///< 0 when missing or unreadable

    /** The stamp of the file now. */
    static FileStamp of (const juce::File& file);

    bool operator== (const FileStamp& other) const noexcept { return lastWriteMs == other.lastWriteMs && identity == other.identity; }
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};

} // namespace brackvane_utilities
