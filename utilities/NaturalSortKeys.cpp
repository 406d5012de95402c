#include "NaturalSortKeys.h"

namespace brackvane_utilities
{

NaturalSortKeys::NaturalSortKeys()
{
    for (juce::juce_wchar c = 0; c < 128; ++c)
        ascii[c] = classify (c);
}

NaturalSortKeys::Char NaturalSortKeys::classify (juce::juce_wchar c) noexcept
{
    const auto upper = juce::CharacterFunctions::toUpperCase (c);
    juce::uint8 kind = 0;

    if (juce::CharacterFunctions::isWhitespace (c))
        kind |= space;

    if (juce::CharacterFunctions::isDigit (c))
        kind |= digit;

    if (juce::CharacterFunctions::isLetterOrDigit (upper))
        kind |= letterOrDigit;

    return { c == 0 ? 0 : upper, c == 0 ? juce::uint8 (0) : kind };
}

NaturalSortKeys::Char NaturalSortKeys::decode (juce::juce_wchar c) const noexcept
{
    return c >= 0 && c < 128 ? ascii[c] : classify (c);
}

void NaturalSortKeys::reserve (std::size_t count, std::size_t charactersEach)
{
    starts.reserve (count);
    prefixes.reserve (count);
    knownPrefix.reserve (count);
    chars.reserve (count * (charactersEach + 1));
}

void NaturalSortKeys::add (const juce::String& text)
{
    const auto start = chars.size();
    starts.push_back (start);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        chars.push_back (decode (p.getAndAdvance()));

    chars.push_back ({ 0, 0 });

    // Up to three letters A-Z. Where one text has such a letter and the other has anything else
    // of ASCII (the end, white space, a digit, a symbol), that decides as the pack does: the end
    // and symbols sort before letters, white space sorts before text and digits are below 'A'.
    // A character beyond ASCII there could sort either way.
    auto* c = chars.data() + start;

    while ((c->kind & space) != 0)
        ++c;

    juce::uint32 prefix = 0;
    bool known = true;

    for (int i = 0; i < 3; ++i, ++c)
    {
        if (c->upper >= 'A' && c->upper <= 'Z' && (c->kind & letterOrDigit) != 0)
        {
            prefix |= (juce::uint32) c->upper << (8 * (2 - i));
            continue;
        }

        known = c->upper < 128;
        break;
    }

    prefixes.push_back (prefix);
    knownPrefix.push_back (known ? 1 : 0);
}

// The steps of the framework's natural comparison (juce_String.cpp), on decoded characters.
int NaturalSortKeys::compare (std::size_t a, std::size_t b) const noexcept
{
    if (prefixes[a] != prefixes[b] && knownPrefix[a] != 0 && knownPrefix[b] != 0)
        return prefixes[a] < prefixes[b] ? -1 : 1;

    const Char* s1 = chars.data() + starts[a];
    const Char* s2 = chars.data() + starts[b];

    const auto isSpaceChar = [] (const Char* c) { return (c->kind & space) != 0; };
    const auto isDigitChar = [] (const Char* c) { return (c->kind & digit) != 0; };

    // Digit runs, both starting with a non-zero digit: the longer run is larger, else the first difference.
    const auto compareRight = [&] (const Char* p1, const Char* p2)
    {
        for (int bias = 0;; ++p1, ++p2)
        {
            const bool d1 = isDigitChar (p1), d2 = isDigitChar (p2);

            if (! (d1 || d2)) return bias;
            if (! d1)         return -1;
            if (! d2)         return 1;

            if (p1->upper != p2->upper && bias == 0)
                bias = p1->upper < p2->upper ? -1 : 1;
        }
    };

    // Digit runs with a leading zero: compared digit by digit.
    const auto compareLeft = [&] (const Char* p1, const Char* p2)
    {
        for (;; ++p1, ++p2)
        {
            const bool d1 = isDigitChar (p1), d2 = isDigitChar (p2);

            if (! (d1 || d2))         return 0;
            if (! d1)                 return -1;
            if (! d2)                 return 1;
            if (p1->upper < p2->upper) return -1;
            if (p1->upper > p2->upper) return 1;
        }
    };

    // Identical characters up to the first difference take the comparison through one character
    // at a time, so it can start after them; but back at the start of a run of white space or
    // digits, which the steps read as a whole.
    std::size_t same = 0;

    while (s1[same].upper == s2[same].upper && s1[same].upper != 0)
        ++same;

    if (s1[same].upper == s2[same].upper)
        return 0;

    while (same > 0 && (s1[same - 1].kind & (space | digit)) != 0)
        --same;

    s1 += same;
    s2 += same;

    for (bool firstLoop = same == 0;; firstLoop = false)
    {
        const bool space1 = isSpaceChar (s1), space2 = isSpaceChar (s2);

        if (! firstLoop && (space1 != space2))
        {
            if (s1->upper == 0) return -1;
            if (s2->upper == 0) return 1;

            return space2 ? 1 : -1;
        }

        while (isSpaceChar (s1)) ++s1;
        while (isSpaceChar (s2)) ++s2;

        if (isDigitChar (s1) && isDigitChar (s2))
        {
            const auto result = (s1->upper == '0' || s2->upper == '0') ? compareLeft (s1, s2) : compareRight (s1, s2);

            if (result != 0)
                return result;
        }

        const auto c1 = *s1++;
        const auto c2 = *s2++;

        if (c1.upper == c2.upper)
        {
            if (c1.upper == 0)
                return 0;

            continue;
        }

        const bool alphaNumeric1 = (c1.kind & letterOrDigit) != 0;
        const bool alphaNumeric2 = (c2.kind & letterOrDigit) != 0;

        if (alphaNumeric2 && ! alphaNumeric1) return -1;
        if (alphaNumeric1 && ! alphaNumeric2) return 1;

        return c1.upper < c2.upper ? -1 : 1;
    }
}

} // namespace brackvane_utilities
