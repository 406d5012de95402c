/*
 * Encodes texts as byte keys whose plain byte order is the natural order, then compares or ranks
 * the keys without looking at the texts again. encode appends a key to one shared buffer and
 * records its span and its first 16 bytes, the head. compare settles most pairs on the heads and
 * reads the buffer only when they are equal. rank sorts indices by a 16-byte window and sorts runs
 * of equal windows again by the next one. Spans are offsets, not pointers, because the buffer
 * moves as it grows.
 */
#include "NaturalSortKeys.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brackvane_utilities
{

namespace
{
// The numeric order of these values is the sort order: the zero padding after a key's end, white
// space, symbols, runs with a leading zero, other numbers, then letters from 'A' (65) up.
enum Token : juce::uint8 { spaceRun = 1, symbol = 2, zeroDigits = '0', digits = '1' };

/** Upper case and kind of the first 128 characters, taken from the framework once. */
struct AsciiTable
{
    AsciiTable()
    {
        for (juce::juce_wchar c = 0; c < 128; ++c)
        {
            upper[c] = (juce::uint8) juce::CharacterFunctions::toUpperCase (c);
            space[c] = juce::CharacterFunctions::isWhitespace (c);
            digit[c] = juce::CharacterFunctions::isDigit (c);
            letterOrDigit[c] = juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) upper[c]);
        }
    }

    juce::uint8 upper[128];
    bool space[128], digit[128], letterOrDigit[128];
};

// Filled during static initialisation, whose order between source files is not fixed, so other
// static initialisers must not encode keys.
const AsciiTable ascii;

// Only 0 to 9 are digits (iswdigit), so a byte beyond ASCII is none.
bool isDigit (char c) noexcept { return (juce::uint8) c < 128 && ascii.digit[(juce::uint8) c]; }
bool isSpace (juce::juce_wchar c) { return c >= 0 && c < 128 ? ascii.space[c] : juce::CharacterFunctions::isWhitespace (c); }
} // namespace

void NaturalSortKeys::reserve (std::size_t count, std::size_t charactersEach)
{
    heads.reserve (count);
    spans.reserve (count);
    // The two extra bytes allow for token bytes such as a number's marker and length; this is only
    // a hint, as encode resizes the buffer itself.
    bytes.reserve (count * (charactersEach + 2));
}

juce::uint8* NaturalSortKeys::addCharacter (juce::uint8* out, juce::juce_wchar c) const
{
    auto upper = (juce::uint32) (c >= 0 && c < 128 ? ascii.upper[c] : juce::CharacterFunctions::toUpperCase (c));
    // The test is on the upper case because a character beyond ASCII can have one below 128.
    const bool letterOrDigit = upper < 128 ? ascii.letterOrDigit[upper] : juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) upper);

    // Without the marker, '_' (0x5f) would sort after 'A' (0x41); with it, symbols come before
    // digits and letters.
    if (! letterOrDigit)
        *out++ = symbol;

    if (upper < 0x80)
    {
        *out++ = (juce::uint8) upper;
    }
    else if (upper < 0x800)
    {
        *out++ = (juce::uint8) (0xc0 | (upper >> 6));
        *out++ = (juce::uint8) (0x80 | (upper & 0x3f));
    }
    else if (upper < 0x10000)
    {
        *out++ = (juce::uint8) (0xe0 | (upper >> 12));
        *out++ = (juce::uint8) (0x80 | ((upper >> 6) & 0x3f));
        *out++ = (juce::uint8) (0x80 | (upper & 0x3f));
    }
    else
    {
        // Four bytes carry 21 bits; a larger value would spill into the marker bits of the lead
        // byte.
        upper = std::min (upper, (juce::uint32) 0x1fffff);
        *out++ = (juce::uint8) (0xf0 | (upper >> 18));
        *out++ = (juce::uint8) (0x80 | ((upper >> 12) & 0x3f));
        *out++ = (juce::uint8) (0x80 | ((upper >> 6) & 0x3f));
        *out++ = (juce::uint8) (0x80 | (upper & 0x3f));
    }

    return out;
}

juce::uint8* NaturalSortKeys::addDigits (juce::uint8* out, const char* p, const char* end)
{
    if (*p == '0')
    {
        *out++ = zeroDigits;
        // The closing 0 makes a run sort before a longer one that begins with it, whatever
        // follows: "01a" comes before "012", although 'A' is above '2'.
        out = std::copy (p, end, out);
        *out++ = 0;
        return out;
    }

    // With the length ahead of the digits, more digits mean a larger number: "9" is '1', 1, '9'
    // and "10" is '1', 2, '1', '0', so 9 comes first.
    const auto length = (juce::uint32) (end - p);
    *out++ = digits;

    if (length < 255)
    {
        *out++ = (juce::uint8) length;
    }
    else
    {
        *out++ = 255;

        // The highest byte goes first so that byte order follows the length: 300 is written as
        // 255, 0, 0, 1, 44, above all one-byte lengths.
        for (int shift = 24; shift >= 0; shift -= 8)
            *out++ = (juce::uint8) (length >> shift);
    }

    return std::copy (p, end, out);
}

void NaturalSortKeys::add (const juce::String& text)
{
    spans.emplace_back();
    heads.emplace_back();
    encode (spans.size() - 1, text);
}

void NaturalSortKeys::replace (std::size_t index, const juce::String& text)
{
    jassert (index < size());
    // The old key's bytes stay in the buffer unused, since the new key is appended at the end.
    // With 5000 of 9000 bytes unused, both limits below are passed and the buffer is compacted.
    garbage += spans[index].end - spans[index].start;

    // Keys replaced often leave more unused bytes than used ones: then all are copied afresh.
    if (garbage > 4096 && garbage > bytes.size() / 2)
    {
        std::vector<juce::uint8> compact;
        compact.reserve (bytes.size() - garbage);

        for (std::size_t i = 0; i < spans.size(); ++i)
        {
            const auto start = compact.size();

            if (i != index)
                compact.insert (compact.end(), bytes.begin() + (std::ptrdiff_t) spans[i].start, bytes.begin() + (std::ptrdiff_t) spans[i].end);

            // The replaced key gets an empty span for the moment, which encode overwrites. Heads
            // need no update, as they hold key bytes and not positions.
            spans[i] = { start, compact.size() };
        }

        bytes.swap (compact);
        garbage = 0;
    }

    encode (index, text);
}

void NaturalSortKeys::encode (std::size_t index, const juce::String& text)
{
    // A key takes at most 4 bytes per byte of UTF-8 (a lone digit: 4), and one for the end.
    const auto start = bytes.size();
    const auto* p = text.toRawUTF8();
    const auto* const textEnd = p + text.getNumBytesAsUTF8();
    // The output pointer is taken only after this resize, which may move the buffer.
    bytes.resize (start + 4 * (std::size_t) (textEnd - p) + 1);
    auto* out = bytes.data() + start;

    // ASCII is read byte by byte; other characters are decoded.
    const auto peek = [] (const char* q) { return (juce::uint8) *q < 128 ? (juce::juce_wchar) *q : *juce::CharPointer_UTF8 (q); };
    const auto next = [] (const char* q) { return (juce::uint8) *q < 128 ? q + 1 : (juce::CharPointer_UTF8 (q) + 1).getAddress(); };
    const auto skipSpace = [&] (const char* q)
    {
        while (q != textEnd && isSpace (peek (q)))
            q = next (q);

        return q;
    };

    p = skipSpace (p);

    while (p != textEnd)
    {
        const auto c = peek (p);

        // A run of any length becomes one token, so "a b" and "a   b" get equal keys. White space
        // at the end counts too: "a " sorts after "a".
        if (isSpace (c))
        {
            *out++ = spaceRun;
            p = skipSpace (p);
        }
        else if (isDigit (*p))
        {
            auto* end = p;

            while (end != textEnd && isDigit (*end))
                ++end;

            out = addDigits (out, p, end);
            p = end;
        }
        else if (c < 128)
        {
            if (! ascii.letterOrDigit[c])
                *out++ = symbol;

            *out++ = ascii.upper[c];
            ++p;
        }
        else
        {
            out = addCharacter (out, c);
            p = next (p);
        }
    }

    // Cuts off the unused part of the estimate. This has to come before the span and head are set,
    // as both take the key's end from the buffer's size.
    bytes.resize ((std::size_t) (out - bytes.data()));
    spans[index] = { start, bytes.size() };
    heads[index] = headAt (bytes.data() + start, bytes.data() + bytes.size());
}

int NaturalSortKeys::compareTails (std::size_t a, std::size_t b) const noexcept
{
    // Equal heads: the keys agree on their first 16 bytes; a shorter key is then as long as
    // the other, as every token starts with a byte above 0.
    const auto lengthA = spans[a].end - spans[a].start;
    const auto lengthB = spans[b].end - spans[b].start;
    const auto common = std::min (lengthA, lengthB);

    // Up to 16 bytes the heads have already compared everything. For lengths 20 and 24 the next 4
    // bytes are compared, and if they agree the shorter key comes first.
    if (common > 16)
        if (const auto result = std::memcmp (bytes.data() + spans[a].start + 16, bytes.data() + spans[b].start + 16, common - 16))
            return result < 0 ? -1 : 1;

    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

int NaturalSortKeys::compare (std::size_t a, std::size_t b) const noexcept
{
    if (heads[a] == heads[b])
        return compareTails (a, b);

    return heads[a] < heads[b] ? -1 : 1;
}

NaturalSortKeys::Head NaturalSortKeys::window (std::size_t key, std::size_t offset) const noexcept
{
    return offset == 0 ? heads[key] : headAt (bytes.data() + spans[key].start + offset, bytes.data() + spans[key].end);
}

NaturalSortKeys::Head NaturalSortKeys::headAt (const juce::uint8* p, const juce::uint8* end) noexcept
{
    Head head;

    for (std::size_t i = 0; i < 16; ++i)
    {
        auto& part = i < 8 ? head.first : head.second;
        // Shifting earlier bytes higher makes integer order equal byte order: "a5" has the key
        // 0x41 0x31 0x01 0x35, so first is 0x4131013500000000 and second is 0.
        part = (part << 8) | (p + i < end ? p[i] : 0u);
    }

    return head;
}

void NaturalSortKeys::sortFrom (std::size_t offset, Entry* begin, Entry* end, Entry* spare) const
{
    const auto count = (std::size_t) (end - begin);

    for (auto* e = begin; e != end; ++e)
        e->head = window (e->index, offset);

    if (count < 256)
    {
        std::sort (begin, end, [] (const Entry& x, const Entry& y) { return x.head < y.head; });
    }
    else
    {
        // A radix sort over the window's 16 bytes, last byte first, skipping bytes all share.
        const auto byteOf = [] (const Head& head, int position)
        {
            return position < 8 ? (std::size_t) (head.first >> (8 * (7 - position))) & 0xff
                                : (std::size_t) (head.second >> (8 * (15 - position))) & 0xff;
        };

        // One pass counts all 16 positions. The counts stay valid throughout because the passes
        // reorder entries without changing them.
        std::vector<std::size_t> counts (16 * 256, 0);

        for (auto* e = begin; e != end; ++e)
            for (int position = 0; position < 16; ++position)
                ++counts[(std::size_t) position * 256 + byteOf (e->head, position)];

        auto* from = begin;
        auto* to = spare;

        for (int position = 16; --position >= 0;)
        {
            auto* bucket = counts.data() + position * 256;

            if (std::find (bucket, bucket + 256, count) != bucket + 256)
                continue;

            // Turns counts into the first output position of each byte value: 3, 0, 2 become 0, 3,
            // 3.
            for (std::size_t b = 0, total = 0; b < 256; ++b)
                total += std::exchange (bucket[b], total);

            // Going front to back keeps entries with the same byte in their order, which preserves
            // the work of the passes on less significant bytes.
            for (auto* e = from; e != from + count; ++e)
                to[bucket[byteOf (e->head, position)]++] = *e;

            std::swap (from, to);
        }

        // After an odd number of passes the sorted entries are in spare.
        if (from != begin)
            std::copy (from, from + count, begin);
    }

    // Keys with the same window that go on past it are sorted by their next 16 bytes.
    for (auto* run = begin; run != end;)
    {
        auto* runEnd = run + 1;
        bool longer = spans[run->index].end - spans[run->index].start > offset + 16;

        for (; runEnd != end && runEnd->head == run->head; ++runEnd)
            longer = longer || spans[runEnd->index].end - spans[runEnd->index].start > offset + 16;

        // The spare entries hold nothing needed by now, so the nested call can reuse them. Two
        // equal keys of 20 bytes are sorted again at offset 16, but not at 32, as neither goes on
        // past it; this ends the recursion.
        if (runEnd - run > 1 && longer)
            sortFrom (offset + 16, run, runEnd, spare);

        run = runEnd;
    }
}

std::vector<std::size_t> NaturalSortKeys::rank() const
{
    const auto count = heads.size();
    std::vector<Entry> order (count), spare (count);

    for (std::size_t i = 0; i < count; ++i)
        order[i].index = i;

    sortFrom (0, order.data(), order.data() + count, spare.data());

    std::vector<std::size_t> ranks (count);
    std::size_t rank = 0;

    for (std::size_t i = 0; i < count; ++i)
    {
        // The sort leaves equal keys next to each other in no fixed order, so comparing neighbours
        // is enough: "a", "A" and "b" get the ranks 0, 0 and 1.
        if (i > 0 && compare (order[i - 1].index, order[i].index) != 0)
            ++rank;

        ranks[order[i].index] = rank;
    }

    return ranks;
}

} // namespace brackvane_utilities
