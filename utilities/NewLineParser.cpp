/*
 * Splits text arriving in pieces into lines, carrying an unfinished line and a trailing "\r" over
 * to the next call; flush hands out the last line, even an empty one.
 */
#include "NewLineParser.h"

namespace brackvane_utilities
{

void NewLineParser::parse (const juce::String& text, juce::StringArray& lines)
{
    auto p = text.getCharPointer();

    // An empty piece must leave the flag alone, so that "a\r", "" and "\nb" still contain a single
    // break.
    if (p.isEmpty())
        return;

    // The "\n" of a "\r\n" whose "\r" ended the previous piece.
    if (lastPieceEndedWithCarriageReturn && *p == '\n')
        ++p;

    lastPieceEndedWithCarriageReturn = false;
    auto lineStart = p;

    while (! p.isEmpty())
    {
        const auto breakAt = p;
        const auto c = p.getAndAdvance();

        if (c != '\n' && c != '\r')
            continue;

        lines.add (pending + juce::String (lineStart, breakAt));
        pending.clear();

        if (c == '\r')
        {
            if (*p == '\n')
                ++p;
            else if (p.isEmpty())
                lastPieceEndedWithCarriageReturn = true;
        }

        lineStart = p;
    }

    pending += juce::String (lineStart, p);
}

void NewLineParser::flush (juce::StringArray& lines)
{
    lines.add (pending);
    pending.clear();
    lastPieceEndedWithCarriageReturn = false;
}

} // namespace brackvane_utilities
