#include "XmlControlCharacters.h"

#include <array>
#include <cstring>
#include <vector>

namespace brackvane_utilities
{
namespace
{
// An escape is escapeCharacter followed by firstCode + the slot of the character it stands for:
// slot 0 is escapeCharacter itself, 1..31 the control characters, 32 and 33 U+FFFE and U+FFFF,
// and from 34 on the surrogates U+D800..U+DFFF.
constexpr juce::juce_wchar escapeCharacter = 0xe000;
constexpr juce::juce_wchar firstCode = 0xe100;
constexpr juce::juce_wchar surrogateStart = 0xd800, surrogateEnd = 0xe000;
constexpr juce::juce_wchar numSlots = 34 + (surrogateEnd - surrogateStart);

juce::juce_wchar slotOf (juce::juce_wchar c) noexcept
{
    if (c == escapeCharacter)
        return 0;

    if (c < 32)
        return c;

    if (c >= surrogateStart && c < surrogateEnd)
        return 34 + (c - surrogateStart);

    return c - 0xfffe + 32;
}

juce::juce_wchar characterOfSlot (juce::juce_wchar slot) noexcept
{
    if (slot == 0)
        return escapeCharacter;

    if (slot < 32)
        return slot;

    if (slot < 34)
        return slot - 32 + 0xfffe;

    return surrogateStart + (slot - 34);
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

constexpr char escapeBytes[3] = { '\xee', '\x80', '\x80' }; // U+E000 in UTF-8

void appendUtf8 (std::string& out, juce::juce_wchar c)
{
    char bytes[8] = {};
    juce::CharPointer_UTF8 (bytes).write (c);
    out.append (bytes, std::strlen (bytes));
}
} // namespace

bool XmlControlCharacters::isForbidden (juce::juce_wchar c) noexcept
{
    return (c > 0 && c < 32 && c != '\t' && c != '\n' && c != '\r')
        || (c >= surrogateStart && c < surrogateEnd)
        || c == 0xfffe || c == 0xffff;
}

XmlControlCharacters::XmlControlCharacters (const char* text, std::size_t size)
{
    // Spans to rewrite: forbidden references, and every U+E000 (literal or referenced).
    struct Span { std::size_t start, end; juce::juce_wchar character; };
    std::vector<Span> spans;
    bool anyForbidden = false;

    for (std::size_t i = 0; i < size;)
    {
        if (text[i] == '<')
        {
            const auto skipped = skipUnreferencedSection (text, size, i);

            // Inside those sections no reference is read, but a literal U+E000 still becomes text.
            for (auto k = i; k + 3 <= skipped; ++k)
                if (std::memcmp (text + k, escapeBytes, 3) == 0)
                    spans.push_back ({ k, k + 3, escapeCharacter });

            i = skipped > i ? skipped : i + 1;
            continue;
        }

        std::size_t end = 0;
        juce::juce_wchar c = 0;

        if (text[i] == '&' && readReference (text, size, i, end, c) && (isForbidden (c) || c == escapeCharacter))
        {
            anyForbidden = anyForbidden || c != escapeCharacter;
            spans.push_back ({ i, end, c });
            i = end;
            continue;
        }

        if (size - i >= 3 && std::memcmp (text + i, escapeBytes, 3) == 0)
        {
            spans.push_back ({ i, i + 3, escapeCharacter });
            i += 3;
            continue;
        }

        ++i;
    }

    if (! anyForbidden)
        return;

    rewritten = true;
    replaced.reserve (size + 3 * spans.size());
    std::size_t copied = 0;

    for (const auto& span : spans)
    {
        replaced.append (text + copied, span.start - copied);
        appendUtf8 (replaced, escapeCharacter);
        appendUtf8 (replaced, firstCode + slotOf (span.character));
        copied = span.end;
    }

    replaced.append (text + copied, size - copied);
}

juce::String XmlControlCharacters::restore (const juce::String& parsed) const
{
    if (! rewritten)
        return parsed;

    juce::String result;
    result.preallocateBytes (parsed.getNumBytesAsUTF8());

    for (auto p = parsed.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (c == escapeCharacter && ! p.isEmpty())
        {
            const auto code = *p;

            if (code >= firstCode && code < firstCode + numSlots)
            {
                c = characterOfSlot (code - firstCode);
                ++p;
            }
        }

        result += c;
    }

    return result;
}

} // namespace brackvane_utilities
