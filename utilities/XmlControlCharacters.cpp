#include "XmlControlCharacters.h"

#include <array>
#include <cstring>
#include <vector>

namespace brackvane_utilities
{
namespace
{
// Stand-ins are taken from the private-use area in blocks of one per forbidden character: a
// control character c stands at base + c, U+FFFE and U+FFFF at base + 32 and base + 33.
constexpr juce::juce_wchar privateUseStart = 0xe000, privateUseEnd = 0xf900;
constexpr juce::juce_wchar blockSize = 34;
constexpr int numBlocks = (int) ((privateUseEnd - privateUseStart) / blockSize);

juce::juce_wchar slotOf (juce::juce_wchar forbidden) noexcept
{
    return forbidden < 32 ? forbidden : forbidden - 0xfffe + 32;
}

juce::juce_wchar characterOfSlot (juce::juce_wchar slot) noexcept
{
    return slot < 32 ? slot : slot - 32 + 0xfffe;
}

/** Reads a character reference ("&#65;", "&#x41;") at start; its end (past the ';') and the
    code point it names, or false when there is none. */
bool readReference (const char* text, std::size_t size, std::size_t start, std::size_t& end, juce::juce_wchar& codePoint)
{
    if (start + 3 > size || text[start] != '&' || text[start + 1] != '#')
        return false;

    auto i = start + 2;
    const bool hex = text[i] == 'x';
    i += hex ? 1 : 0;

    std::uint32_t value = 0;
    const auto digitsStart = i;

    for (; i < size && value <= 0x10ffff; ++i)
    {
        const auto c = text[i];
        int digit = -1;

        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;

        if (digit < 0)
            break;

        value = value * (hex ? 16u : 10u) + (std::uint32_t) digit;
    }

    if (i == digitsStart || i >= size || text[i] != ';' || value > 0x10ffff)
        return false;

    end = i + 1;
    codePoint = (juce::juce_wchar) value;
    return true;
}

/** The end of a section that holds no references (a comment, CDATA section or processing
    instruction) starting at i, or i when none starts there. */
std::size_t skipUnreferencedSection (const char* text, std::size_t size, std::size_t i)
{
    struct Section { const char* open; const char* close; };
    static constexpr Section sections[] = { { "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<?", "?>" } };

    for (const auto& s : sections)
    {
        const auto openLength = std::strlen (s.open);

        if (size - i >= openLength && std::memcmp (text + i, s.open, openLength) == 0)
        {
            const std::string_view rest (text + i + openLength, size - i - openLength);
            const auto close = rest.find (s.close);
            return close == std::string_view::npos ? size : i + openLength + close + std::strlen (s.close);
        }
    }

    return i;
}

void appendUtf8 (std::string& out, juce::juce_wchar c)
{
    char bytes[8] = {};
    juce::CharPointer_UTF8 (bytes).write (c);
    out.append (bytes, std::strlen (bytes));
}
} // namespace

bool XmlControlCharacters::isForbidden (juce::juce_wchar c) noexcept
{
    return (c > 0 && c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 0xfffe || c == 0xffff;
}

XmlControlCharacters::XmlControlCharacters (const char* text, std::size_t size)
{
    struct Span { std::size_t start, end; juce::juce_wchar character; };
    std::vector<Span> forbidden;

    for (std::size_t i = 0; i < size;)
    {
        if (text[i] == '<')
        {
            const auto skipped = skipUnreferencedSection (text, size, i);
            i = skipped > i ? skipped : i + 1;
            continue;
        }

        std::size_t end = 0;
        juce::juce_wchar c = 0;

        if (text[i] == '&' && readReference (text, size, i, end, c) && isForbidden (c))
        {
            forbidden.push_back ({ i, end, c });
            i = end;
            continue;
        }

        ++i;
    }

    if (forbidden.empty())
        return;

    // A block is free when no character of it appears in the text, literally or by reference.
    std::vector<bool> used ((std::size_t) numBlocks, false);

    const auto markUsed = [&used] (juce::juce_wchar c) {
        if (c >= privateUseStart && c < privateUseStart + (juce::juce_wchar) numBlocks * blockSize)
            used[(std::size_t) ((c - privateUseStart) / blockSize)] = true;
    };

    for (std::size_t i = 0; i < size; ++i)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        std::size_t end = 0;
        juce::juce_wchar c = 0;

        if ((lead == 0xee || lead == 0xef) && i + 2 < size) // a three-byte sequence from U+E000 to U+FFFF
            markUsed ((juce::juce_wchar) (((lead & 0x0f) << 12) | ((text[i + 1] & 0x3f) << 6) | (text[i + 2] & 0x3f)));
        else if (lead == '&' && readReference (text, size, i, end, c))
            markUsed (c);
    }

    for (int block = 0; block < numBlocks && base == 0; ++block)
        if (! used[(std::size_t) block])
            base = privateUseStart + (juce::juce_wchar) block * blockSize;

    if (base == 0)
        return; // every block taken: the text is parsed as it is, and refused

    replaced.reserve (size + forbidden.size());
    std::size_t copied = 0;

    for (const auto& span : forbidden)
    {
        replaced.append (text + copied, span.start - copied);
        appendUtf8 (replaced, base + slotOf (span.character));
        copied = span.end;
    }

    replaced.append (text + copied, size - copied);
}

juce::String XmlControlCharacters::restore (const juce::String& parsed) const
{
    if (base == 0)
        return parsed;

    juce::String result;
    result.preallocateBytes (parsed.getNumBytesAsUTF8());

    for (auto p = parsed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result += (c >= base && c < base + blockSize) ? characterOfSlot (c - base) : c;
    }

    return result;
}

} // namespace brackvane_utilities
