#pragma once

#include <string>

namespace brackvane_utilities
{

/** Path helpers for sample files, on standard strings holding UTF-8.

    Paths are written with '/'. Stored paths may come from content made on Windows, so the
    readers here accept '\' as a separator too and drop the Windows long-path prefix "\\?\".
    A Windows drive letter ("C:") names nothing on this system and is left as it is. */

/** The text with every occurrence of `from` replaced by `to`, left to right, resuming after each
    inserted replacement (so a `to` that contains `from` does not loop). An empty `from` leaves
    the text unchanged. */
std::string replaceAll (std::string text, const std::string& from, const std::string& to);

/** The part after the last of `separators` ("/\\" for paths); the whole text when none occurs. */
std::string fileNameFromPath (const std::string& text, const std::string& separators);

/** The part before the last of `separators` ("." for extensions); the whole text when none
    occurs or the last one is the first character (".hidden" stays ".hidden"). */
std::string removeFileExtension (const std::string& text, const std::string& separators);

/** The name shown for a sample: the extension cut first, then the folders. A dot in a folder of a
    path whose file has no extension therefore cuts inside that folder ("/Kit.v2/Snare" gives "Kit"). */
std::string sampleNameFromPath (const std::string& path);

/** The one form of a sample path used to open the file and as its cache key: every "\\?\" removed
    and every '\' turned into '/'. So "\\?\/data/a.wav", "\data\a.wav" and "/data/a.wav" are one
    key. Never fails. */
std::string toLongPath (const std::string& path);

/** True when the path is absolute, i.e. its toLongPath form starts with '/': the test a sample path
    must pass before it is opened. A relative path, an empty one or a Windows drive path ("C:\x")
    gives false. */
bool hasDrivePrefix (const std::string& path);

} // namespace brackvane_utilities
