#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** How long a command may run before it is killed. */
constexpr int defaultCommandTimeOutMs = 120000;

/** The longest command accepted: the arguments joined by blanks, in code points. */
constexpr int maxCommandLength = 32768;

/** The most output runCommandCapturingOutput keeps; the rest is read and dropped. */
constexpr int maxCommandOutputBytes = 1 << 20;

/** Runs a program from an argument list (the first item is the program: a path, or a name looked
    up on PATH) and returns everything it wrote to standard output, as it wrote it. No shell is
    involved, so no argument is ever interpreted. Standard input reads nothing and standard error
    is discarded.

    Returns an empty text when nothing could be run: an empty list, a command longer than
    maxCommandLength, or a program that could not be started. Only the first
    maxCommandOutputBytes of the output are kept (cut before a character that would not fit
    whole); the rest is still read, so the program never blocks on a full pipe. A program still
    running after timeOutMs is killed, and what it wrote until then is returned. Blocks the calling thread
    (never call it on the message thread).
*/
juce::String runCommandCapturingOutput (const juce::StringArray& arguments, int timeOutMs = defaultCommandTimeOutMs);

/** Extracts from the source archive into the destination folder with an external extractor that
    takes the arguments `x SOURCE -y -oDEST [-i!PATTERN]` (extract with full paths, yes to every
    question, output folder, only entries matching the pattern when it is not empty), and returns
    the extractor's standard output. Runs nothing and returns an empty text when zipExecutable is
    empty. */
juce::String runUnzipCommand (const juce::File& destination, const juce::File& source,
                              const juce::String& pattern, const juce::File& zipExecutable);

/** The argument list runUnzipCommand runs. */
juce::StringArray makeUnzipArguments (const juce::File& destination, const juce::File& source,
                                      const juce::String& pattern, const juce::File& zipExecutable);

} // namespace brackvane_utilities
