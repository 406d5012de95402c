/*
 * Converts numbers, MIDI notes, lists and geometry to or from juce::String, and checks raw bytes
 * for valid UTF-8. The functions keep no state between calls. The rectangle and pair parsers share
 * one path: tokenizeList splits the text, then each item is read as a number, and an index past
 * the end gives an empty string that reads as 0.
 */
#include "TextHelpers.h"

#include <limits>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

namespace brackvane_utilities
{

juce::String floatToText (double value, int decimals)
{
    std::ostringstream stream;
    // The classic locale keeps '.' as the decimal point and adds no digit grouping, whatever the
    // global locale is.
    stream.imbue (std::locale::classic());
    stream.setf (std::ios::fixed, std::ios::floatfield);
    stream.precision (std::max (0, decimals));
    stream << value;
    return juce::String (stream.str());
}

juce::String floatToDisplayText (double value, int significantDigits)
{
    if (std::isnan (value))
        return "NaN";

    // Must come before the digit loop: with an infinite magnitude, limit would itself reach
    // infinity and the loop condition would stay true forever.
    if (std::isinf (value))
        return "-oo";

    // Digits before the point of the unrounded magnitude; 0 counts as one digit.
    const auto magnitude = std::abs (value);
    int integerDigits = 1;

    // Counts by powers of ten: 123.456 passes 10 and 100 and stops at 1000, giving 3 digits. With
    // 5 significant digits that leaves 2 decimals, "123.46".
    for (double limit = 10.0; magnitude >= limit; limit *= 10.0)
        ++integerDigits;

    return floatToText (value, std::max (0, significantDigits - integerDigits));
}

void noteNumberToNameBuffer (char* buffer, int noteNumber)
{
    static constexpr const char* names[] = { "C ", "C#", "D ", "D#", "E ", "F ",
                                              "F#", "G ", "G#", "A ", "A#", "B " };

    // 64-bit so that floor division stays exact for every int.
    const auto note = (long long) noteNumber;
    // C++ remainders take the sign of the dividend, so 12 is added to bring the index into 0..11.
    // For -1: -1 % 12 is -1, the index is 11 ("B "), and the octave is (-1 - 11) / 12 - 2 = -3.
    const auto index = ((note % 12) + 12) % 12;
    const auto octave = (note - index) / 12 - 2;

    // The longest result, for the lowest int, is 12 characters plus the terminator, so it fits the
    // buffer.
    std::snprintf (buffer, (size_t) noteNameBufferSize, "%s%lld", names[index], octave);
}

juce::String noteNumberToName (int noteNumber)
{
    char buffer[noteNameBufferSize];
    noteNumberToNameBuffer (buffer, noteNumber);
    return juce::String (buffer);
}

juce::String getDelimitedField (int fieldIndex, const juce::String& text, const juce::String& separator)
{
    if (separator.isEmpty())
        return {};

    auto rest = text;

    // Each pass drops one leading field: "a|b|c" becomes "b|c" for field 1, and the code below
    // cuts that at the next separator. Running out of fields leaves rest empty, which ends the
    // loop early.
    for (int i = 0; i < fieldIndex && rest.isNotEmpty(); ++i)
    {
        const auto at = rest.indexOfIgnoreCase (separator);
        rest = at < 0 ? juce::String() : rest.substring (at + separator.length());
    }

    const auto end = rest.indexOfIgnoreCase (separator);
    return end < 0 ? rest : rest.substring (0, end);
}

bool containsIgnoringCase (const juce::String& text, const juce::String& part)
{
    return containsIgnoringCase (text.toRawUTF8(), std::strlen (text.toRawUTF8()), part);
}

bool containsIgnoringCase (const char* utf8, std::size_t numBytes, const juce::String& part)
{
    const auto* haystack = reinterpret_cast<const unsigned char*> (utf8);
    const auto* needle = reinterpret_cast<const unsigned char*> (part.toRawUTF8());
    const auto haystackLength = numBytes;
    const auto needleLength = std::strlen (part.toRawUTF8());

    const auto isAscii = [] (const unsigned char* bytes, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
            if (bytes[i] >= 0x80)
                return false;

        return true;
    };

    // Folding byte by byte is right for ASCII alone, so a single byte of 0x80 or above on either
    // side sends the whole search to juce::String.
    if (! isAscii (needle, needleLength) || ! isAscii (haystack, haystackLength))
        return juce::String::fromUTF8 (utf8, (int) numBytes).containsIgnoreCase (part);

    // The search below starts from the first byte of the part and counts matches from 1, so an
    // empty part would never be reported as found there.
    if (needleLength == 0)
        return true;

    const auto fold = [] (unsigned char c) { return c >= 'a' && c <= 'z' ? (unsigned char) (c - ('a' - 'A')) : c; };
    const auto first = fold (needle[0]);

    // Written as a sum because haystackLength - needleLength would wrap around for a part longer
    // than the text; here the loop just does not run.
    for (std::size_t i = 0; i + needleLength <= haystackLength; ++i)
    {
        if (fold (haystack[i]) != first)
            continue;

        // Starts at 1 because the first byte has already matched.
        std::size_t j = 1;

        while (j < needleLength && fold (haystack[i + j]) == fold (needle[j]))
            ++j;

        if (j == needleLength)
            return true;
    }

    return false;
}

bool isStrictUtf8 (const void* data, std::size_t numBytes) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    std::size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The allowed range of the second byte follows from the lead byte (RFC 3629, table 3-7 of
        // the Unicode standard): it rules out overlong forms, surrogates and values past U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)      length = 2;
        else if (lead == 0xe0)                 { length = 3; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec) length = 3;
        else if (lead == 0xed)                 { length = 3; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef) length = 3;
        else if (lead == 0xf0)                 { length = 4; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3) length = 4;
        else if (lead == 0xf4)                 { length = 4; high = 0x8f; }
        else                                   return false;

        // The length test comes first, so bytes[i + 1] is read only when the whole sequence lies
        // inside the buffer. The bytes E0 80 80 fail here, since 0x80 is below the low limit 0xa0.
        if (numBytes - i < (std::size_t) length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        // The narrowed range concerns the second byte alone; later bytes need just the 10xxxxxx
        // pattern, 0x80 to 0xbf.
        for (int k = 2; k < length; ++k)
            if ((bytes[i + (std::size_t) k] & 0xc0) != 0x80)
                return false;

        i += (std::size_t) length;
    }

    return true;
}

int countTextLines (const juce::String& text)
{
    int lines = 1;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '\n' || c == '\r')
            ++lines;
    }

    return lines;
}

juce::String underlineHeading (const juce::String& text)
{
    return text + "\n" + juce::String::repeatedString ("=", text.length()) + "\n";
}

juce::String makeSafeIdentifier (const juce::String& text)
{
    // Characters are replaced by position, so both strings must keep the same length.
    return text.replaceCharacters (". ", "__").removeCharacters ("-");
}

juce::StringArray tokenizeList (const juce::String& text)
{
    juce::StringArray items;
    items.addTokens (text.trim(), ",; \t\r\n", {});
    items.trim();
    items.removeEmptyStrings();
    return items;
}

juce::StringArray tokenizeWithSeparators (const juce::String& text, const juce::String& breakCharacters,
                                          const juce::String& quoteCharacters)
{
    juce::StringArray items;
    items.addTokens (text.trim(), breakCharacters, quoteCharacters);
    items.trim();
    items.removeEmptyStrings();
    return items;
}

namespace
{
    int readListInteger (const juce::String& item)
    {
        const auto value = item.getLargeIntValue();
        // Read as 64 bits first, so that "3000000000" is held to 2147483647 instead of wrapping to
        // a negative number.
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    }
}

juce::Rectangle<int> parseRectangle (const juce::String& text)
{
    const auto items = tokenizeList (text);
    return { readListInteger (items[0]), readListInteger (items[1]), readListInteger (items[2]), readListInteger (items[3]) };
}

juce::Point<int> parseIntPair (const juce::String& text)
{
    const auto items = tokenizeList (text);
    return { readListInteger (items[0]), readListInteger (items[1]) };
}

juce::String makeWildcardPattern (const juce::String& list)
{
    juce::StringArray items;
    items.addTokens (list, ";", {});

    juce::StringArray patterns;

    for (auto item : items)
    {
        item = item.trim();

        if (item.isEmpty())
            continue;

        // The leading dot is tested first: ".aif" needs only "*", whereas "wav" needs "*.". An
        // item such as "*.sf2" matches neither branch and stays as it is.
        if (item.startsWithChar ('.'))
            item = "*" + item;
        else if (! item.startsWithChar ('*'))
            item = "*." + item;

        // Compared after normalising, so "wav" and ".WAV" count as the same pattern and the first
        // spelling is kept.
        patterns.addIfNotAlreadyThere (item, true);
    }

    return patterns.joinIntoString (";");
}

juce::Point<float> parseFloatPair (const juce::String& text)
{
    const auto items = tokenizeList (text);
    return { items[0].getFloatValue(), items[1].getFloatValue() };
}

} // namespace brackvane_utilities
