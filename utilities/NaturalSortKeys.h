#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace brackvane_utilities
{

/** Texts decoded once for sorting many of them in natural order, case ignored.

    compare gives the sign juce::String::compareNatural (case ignored) gives for the same two
    texts, but reads characters that were upper-cased and classified (white space, digit, letter
    or digit) when the text was added, instead of asking the C library for each character on
    each comparison: sorting 10,000 names takes some 130,000 comparisons. Classes of the first
    128 characters are taken from the framework once per set; later characters one by one.
*/
class NaturalSortKeys
{
public:
    NaturalSortKeys();

    /** Makes room for `count` texts of about `charactersEach` characters. */
    void reserve (std::size_t count, std::size_t charactersEach);

    /** Adds a text; its index is the number of texts added before it. */
    void add (const juce::String& text);

    std::size_t size() const noexcept { return starts.size(); }

    /** Negative, 0 or positive as text a sorts before, with or after text b. */
    int compare (std::size_t a, std::size_t b) const noexcept;

private:
    enum Kind : juce::uint8 { space = 1, digit = 2, letterOrDigit = 4 };

    struct Char
    {
        juce::juce_wchar upper;
        juce::uint8 kind;
    };

    static Char classify (juce::juce_wchar c) noexcept;
    Char decode (juce::juce_wchar c) const noexcept;

    Char ascii[128];
    std::vector<Char> chars;          // every text, each ended by a 0 character
    std::vector<std::size_t> starts;

    // Per text, its first letters (after leading white space) packed so that two texts whose
    // packed letters differ compare as their packs do; knownPrefix is 0 where that can't be
    // told from the first characters (text beyond ASCII there).
    std::vector<juce::uint32> prefixes;
    std::vector<char> knownPrefix;
};

} // namespace brackvane_utilities
