/*
 * Condenses one stat call into a time and identity that can be compared, both zero when stat
 * fails.
 */
#include "FileStamp.h"

#include <sys/stat.h>

namespace brackvane_utilities
{

FileStamp FileStamp::of (const juce::File& file)
{
    struct stat info {};

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    FileStamp stamp;
    // 5 s and 7,900,000 ns give 5007; the remainder is dropped.
    stamp.lastWriteMs = (juce::int64) info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000;
    stamp.identity = ((juce::uint64) info.st_dev << 40) ^ (juce::uint64) info.st_ino;
    return stamp;
}

} // namespace brackvane_utilities
