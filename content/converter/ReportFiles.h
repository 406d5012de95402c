#pragma once

#include <juce_core/juce_core.h>

namespace corvant
{

/** Writing the converter's plain-text reports and scripts.

    Texts are built with "\n" line breaks. Files written anew go through the atomic writer
    (a temporary file renamed over the target), so a failed write leaves an earlier file of the
    same name as it was. UTF-8 files carry no byte-order mark. */
namespace ReportFiles
{
    enum class LineEnds
    {
        crlf, // every "\n" written as "\r\n"; a "\r\n" already in the text is kept, never doubled
        lf    // every "\r" dropped
    };

    /** The text with its line ends converted. */
    juce::String convertLineEnds (const juce::String& text, LineEnds lineEnds);

    /** Replaces the file with the text as UTF-8; false when it could not be written. */
    bool replaceWithText (const juce::File& file, const juce::String& text, LineEnds lineEnds);

    /** Replaces the file with the text as UTF-16 little-endian with the byte-order mark FF FE and
        CR LF line ends; false when it could not be written. */
    bool replaceWithUtf16Text (const juce::File& file, const juce::String& text);

    /** Appends the text as UTF-8 with CR LF line ends; false when the file could not be opened or
        written. */
    bool appendText (const juce::File& file, const juce::String& text);

    /** The text between single quotes for a POSIX shell, every "'" written as '\''. */
    juce::String quoteForShell (const juce::String& text);

    /** True when the text holds a character below 0x20 or DEL (0x7f). */
    bool containsControlCharacters (const juce::String& text);
} // namespace ReportFiles

} // namespace corvant
