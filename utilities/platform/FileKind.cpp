/*
 * Sorts a path into one of four kinds with a single stat call, so a link whose target is gone
 * counts as missing.
 */
#include "FileKind.h"

#include <sys/stat.h>

namespace brackvane_utilities
{

FileKind getFileKind (const juce::File& file, juce::int64* size)
{
    // Cleared before the early returns, so the caller never keeps a stale size.
    if (size != nullptr)
        *size = 0;

    struct stat info {};

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return FileKind::missing;

    if (S_ISDIR (info.st_mode))
        return FileKind::directory;

    if (! S_ISREG (info.st_mode))
        return FileKind::other;

    if (size != nullptr)
        *size = (juce::int64) info.st_size;

    return FileKind::regular;
}

} // namespace brackvane_utilities
