/*
 * Plain text edits on sample paths that never touch the disk; toLongPath is built on replaceAll,
 * and hasDrivePrefix tests its result.
 */
#include "PathHelpers.h"

namespace brackvane_utilities
{

std::string replaceAll (std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;

    for (auto at = text.find (from); at != std::string::npos; at = text.find (from, at + to.size()))
        text.replace (at, from.size(), to);

    return text;
}

std::string fileNameFromPath (const std::string& text, const std::string& separators)
{
    const auto at = text.find_last_of (separators);
    // A trailing separator leaves nothing after it, so "/kit/" gives an empty name.
    return at == std::string::npos ? text : text.substr (at + 1);
}

std::string removeFileExtension (const std::string& text, const std::string& separators)
{
    const auto at = text.find_last_of (separators);
    return at == std::string::npos || at == 0 ? text : text.substr (0, at);
}

std::string sampleNameFromPath (const std::string& path)
{
    return fileNameFromPath (removeFileExtension (path, "."), "/\\");
}

std::string toLongPath (const std::string& path)
{
    // The prefix has to go first: once its backslashes became slashes, the inner search would no
    // longer match it.
    return replaceAll (replaceAll (path, "\\\\?\\", {}), "\\", "/");
}

bool hasDrivePrefix (const std::string& path)
{
    const auto longPath = toLongPath (path);
    // The empty test must come first, since front() on an empty string is undefined.
    return ! longPath.empty() && longPath.front() == '/';
}

} // namespace brackvane_utilities
