#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace brackvane_utilities
{

/** Texts turned once into byte keys for sorting many of them in natural order, case ignored.

    compare gives the sign juce::String::compareNatural (case ignored) gives for the same two
    texts, with one memcmp-style comparison of their keys: sorting 10,000 names takes some
    130,000 comparisons. A key is the text as a row of tokens, leading white space left out,
    whose bytes sort as the framework's steps do:
      - a run of white space: 1 (after the end of a text, before everything else);
      - a character that is no letter or digit: 2, then its upper case in UTF-8;
      - a run of digits starting with 0: '0', the digits, 0 (compared digit by digit);
      - any other run of digits: '1', its length (1 byte, or 255 and 4 bytes), the digits;
      - a letter: its upper case in UTF-8 (from 'A' up, so above digits; UTF-8 keeps the order
        of code points).
*/
class NaturalSortKeys
{
public:
    /** Makes room for `count` texts of about `charactersEach` characters. */
    void reserve (std::size_t count, std::size_t charactersEach);

    /** Adds a text; its index is the number of texts added before it. */
    void add (const juce::String& text);

    /** Sets the text at an index that was added before. */
    void replace (std::size_t index, const juce::String& text);

    std::size_t size() const noexcept { return heads.size(); }

    /** Negative, 0 or positive as text a sorts before, with or after text b. */
    int compare (std::size_t a, std::size_t b) const noexcept;

    /** The rank of each text in natural order: equal texts share a rank, ranks have no gaps. */
    std::vector<std::size_t> rank() const;

private:
    /** A key's first 16 bytes big-endian, 0 past its end: most comparisons end at these. */
    struct Head
    {
        juce::uint64 first = 0, second = 0;

        bool operator== (const Head& other) const noexcept { return first == other.first && second == other.second; }
        bool operator< (const Head& other) const noexcept { return first != other.first ? first < other.first : second < other.second; }
    };

    struct Span
    {
        std::size_t start = 0, end = 0;
    };

    /** Appends the key of a text to bytes, as the key at index. */
    void encode (std::size_t index, const juce::String& text);

    juce::uint8* addCharacter (juce::uint8* out, juce::juce_wchar c) const;
    static juce::uint8* addDigits (juce::uint8* out, const char* start, const char* end);

    /** A key to sort, with the 16 bytes of it being compared. */
    struct Entry
    {
        Head head;
        std::size_t index = 0;
    };

    int compareTails (std::size_t a, std::size_t b) const noexcept;

    /** The 16 bytes of a key from offset on, big-endian, 0 past its end. */
    Head window (std::size_t key, std::size_t offset) const noexcept;
    static Head headAt (const juce::uint8* p, const juce::uint8* end) noexcept;

    /** Sorts keys that agree up to offset; spare has room for as many entries. */
    void sortFrom (std::size_t offset, Entry* begin, Entry* end, Entry* spare) const;

    std::vector<juce::uint8> bytes;      // every key, one after the other, and replaced ones
    std::vector<Span> spans;             // where each key is in bytes
    std::vector<Head> heads;
    std::size_t garbage = 0;             // bytes of replaced keys
};

} // namespace brackvane_utilities
