#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** The file at a relative path ("/" between names) below the folder, built one name at a time
    and each name taken as it stands: "~", "~nobody" and "~C3.wav" are names in the folder, never
    a home folder as juce::File::getChildFile and the juce::File constructor read a leading "~".
    Empty and "." names are skipped. No file when the folder is not an absolute path, the path is
    absolute or one of its names is "..": the result never leaves the folder by its text (links
    are not looked at). Use it wherever a name from a file, a pack, a document or the network
    becomes a path. */
juce::File childFile (const juce::File& folder, const juce::String& relativePath);

} // namespace brackvane_utilities
