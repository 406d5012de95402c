#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** What a path names on disk, symbolic links followed. */
enum class FileKind
{
    missing,   ///< nothing there, or its attributes can't be read
    regular,   ///< a plain file
    directory,
    other      ///< a FIFO, socket or device: never read these, opening one may block for ever
};

/** The kind of the path and, for a regular file, its size in bytes (0 otherwise). */
FileKind getFileKind (const juce::File& file, juce::int64* size = nullptr);

} // namespace brackvane_utilities
