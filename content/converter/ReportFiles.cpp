/*
 * Converts report text to the wanted line ends and encoding and writes it to disk. The two
 * replacing functions build all the bytes first and hand them to the atomic writer in one call,
 * while appendText writes straight to the end of the file. Quoting and the control character test
 * serve text that goes into shell scripts.
 */
#include "ReportFiles.h"

#include "utilities/platform/AtomicFileWriter.h"

namespace corvant::ReportFiles
{

juce::String convertLineEnds (const juce::String& text, LineEnds lineEnds)
{
    if (lineEnds == LineEnds::lf)
        return text.removeCharacters ("\r");

    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 64);
    juce::juce_wchar previous = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        // "a\nb" becomes "a\r\nb", while "a\r\nb" passes unchanged because the "\n" finds "\r" in
        // previous.
        if (c == '\n' && previous != '\r')
            result << '\r';

        result << juce::String::charToString (c);
        previous = c;
    }

    return result;
}

bool replaceWithText (const juce::File& file, const juce::String& text, LineEnds lineEnds)
{
    const auto converted = convertLineEnds (text, lineEnds);
    return brackvane_utilities::AtomicFileWriter::replaceFile (file, converted.toRawUTF8(), converted.getNumBytesAsUTF8())
        .wasOk();
}

bool replaceWithUtf16Text (const juce::File& file, const juce::String& text)
{
    const auto converted = convertLineEnds (text, LineEnds::crlf);
    juce::MemoryOutputStream bytes;
    bytes.writeByte ((char) 0xff);
    bytes.writeByte ((char) 0xfe);

    for (auto p = converted.getCharPointer(); ! p.isEmpty(); ++p)
    {
        juce::juce_wchar c = *p;

        // Characters above 0xffff need two UTF-16 units: 0x1f600 less 0x10000 is 0xf600, which
        // gives 0xd83d and 0xde00.
        if (c >= 0x10000)
        {
            c -= 0x10000;
            bytes.writeShort ((short) (0xd800 + (c >> 10)));
            bytes.writeShort ((short) (0xdc00 + (c & 0x3ff)));
        }
        else
        {
            bytes.writeShort ((short) c); // little-endian
        }
    }

    return brackvane_utilities::AtomicFileWriter::replaceFile (file, bytes.getData(), bytes.getDataSize()).wasOk();
}

bool appendText (const juce::File& file, const juce::String& text)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    const auto converted = convertLineEnds (text, LineEnds::crlf);
    out.write (converted.toRawUTF8(), converted.getNumBytesAsUTF8());
    // Flushed before the status is read, so that a failure to write buffered bytes shows in the
    // answer.
    out.flush();
    return out.getStatus().wasOk();
}

juce::String quoteForShell (const juce::String& text)
{
    // A single quote can't be escaped inside single quotes, so the text is closed, given an
    // escaped quote and reopened: it's becomes 'it'\''s'.
    return "'" + text.replace ("'", "'\\''") + "'";
}

bool containsControlCharacters (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return true;

    return false;
}

} // namespace corvant::ReportFiles
