#pragma once

#include <juce_core/juce_core.h>

namespace corvant
{

/** What a file browser of one library leaves behind for the next editor: the file last clicked
    or double-clicked and the recent search terms (newest first). The file-tree handlers keep one
    per library text; the browsers write it as the user picks and searches, and read it when the
    rebuilt editor gives it to them. Message thread. */
struct FileBrowserMemory
{
    juce::File pickedFile;
    juce::StringArray recentSearches;
};

} // namespace corvant
