#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** Turns text that arrives in pieces (the output of a child process, say) into whole lines.

    A line ends at "\n", "\r" or "\r\n"; the break characters belong to no line. Text after the
    last break waits for the next piece. A "\r\n" split between two pieces still counts as one
    break, so a text gives the same lines however it is cut. A lone "\r" (a progress display
    redrawing itself) ends a line at once.
*/
class NewLineParser
{
public:
    /** Appends `text` to the pending text, moves every complete line to the end of `lines`
        (empty lines included) and keeps the rest pending. */
    void parse (const juce::String& text, juce::StringArray& lines);

    /** Appends the pending text to `lines` as one more line (possibly empty) and empties it. */
    void flush (juce::StringArray& lines);

private:
    juce::String pending;
    bool lastPieceEndedWithCarriageReturn = false;
};

} // namespace brackvane_utilities
