#pragma once

#include "LibraryRegistry.h"

namespace brackvane_utilities
{

/** Conversions between bracketed library paths ("[public samples]/Piano/C3.wav"), plain paths
    and files. Paths are written with "/"; stored texts may come from content made on Windows,
    so every reader here takes "\" as a separator too. Each function has a form on the process
    registry and one on a given registry. Nothing reports an error: unknown libraries leave texts
    as they are or give no file (juce::File()).

    A bracketed text resolves only inside its library's folder: one whose path, with "." and ".."
    resolved as text, would leave it ("[public samples]/../../etc/hostname", or
    "[public samples]Piano", which names a sibling of the folder) is treated like a text of an
    unknown library, and reported through the logger. Links inside a library are followed. */

/** The text with every "\" replaced by "/". */
juce::String normalisePathSeparators (const juce::String& text);

/** The path a text stands for. Separators are normalised first; an absolute path is kept; a
    bracketed text of a registered library gives the library folder's path followed directly by
    the rest (no separator added: "[public samples]/" keeps its trailing "/"), or the rest alone
    when the folder is empty; anything else (relative, unknown library, a path that leaves its
    library) is returned as normalised. */
juce::String resolvePlaceholderPath (const juce::String& text);
juce::String resolvePlaceholderPath (const LibraryRegistry& registry, const juce::String& text);

/** "[" + library name + "]/" + the path relative to the library that holds the file most
    closely (the shortest relative path; on a tie the first in name order); the file's full
    path when no library holds it. */
juce::String makePlaceholderPath (const juce::File& file);
juce::String makePlaceholderPath (const LibraryRegistry& registry, const juce::File& file);

/** A bracketed text is kept, an absolute path becomes makePlaceholderPath of its file, any
    other text is kept. */
juce::String toPlaceholderPathIfAbsolute (const juce::String& text);
juce::String toPlaceholderPathIfAbsolute (const LibraryRegistry& registry, const juce::String& text);

/** A file or folder for a text, where both are acceptable (file trees, buttons, drops):
    an existing folder or file that the text names directly (absolute, or bracketed with a
    registered library) is the result; failing that the first file of that name found in the
    libraries (the text after its last separator); failing that the path worked out so far, even
    when it does not exist; no file for an empty text. */
juce::File resolvePlaceholderFile (const juce::String& text);
juce::File resolvePlaceholderFile (const LibraryRegistry& registry, const juce::String& text);

/** An existing content file (not a folder) that the text names directly: an absolute path, or a
    bracketed text of a registered library with a non-empty rest. No file otherwise. */
juce::File resolvePlaceholderFileForContent (const juce::String& text);
juce::File resolvePlaceholderFileForContent (const LibraryRegistry& registry, const juce::String& text);

/** The file of a sample reference: resolvePlaceholderFileForContent, else the first file of the
    reference's file name found in the libraries (so a path from another machine or system
    still finds a sample that lives in a library); no file when none. */
juce::File resolveSamplePath (const juce::String& text);
juce::File resolveSamplePath (const LibraryRegistry& registry, const juce::String& text);

} // namespace brackvane_utilities
