#include "utilities/NaturalSortKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace brackvane_utilities;

namespace
{
int sign (int value) { return (value > 0) - (value < 0); }
}

TEST (NaturalSortKeys, CompareAgreesWithTheFrameworkOnRandomTexts)
{
    // Runs of digits with and without leading zeros, white space inside and at the ends, case,
    // symbols that sort before and after letters, and text beyond ASCII (a space among it).
    const juce::String alphabet = juce::String::fromUTF8 ("aAbz Z\t0019_-.~\xc3\xa9\xc3\x89\xce\xa9\xcf\x89\xe3\x80\x80\xe2\x80\x83\xf0\x9f\x8e\xb9");
    juce::Random random (99);

    const auto randomText = [&]
    {
        juce::String text;

        for (int i = random.nextInt (9); --i >= 0;)
            text += juce::String::charToString (alphabet[random.nextInt (alphabet.length())]);

        return text;
    };

    NaturalSortKeys keys;
    juce::StringArray texts;

    for (int i = 0; i < 3000; ++i)
    {
        // Pairs that share a start, so that comparisons reach digits and spaces further in.
        const auto text = i % 2 == 1 ? texts[i - 1].substring (0, random.nextInt (5)) + randomText() : randomText();
        texts.add (text);
        keys.add (text);
    }

    // Texts replaced many times over, so that replaced keys' bytes are dropped on the way.
    for (int i = 0; i < 20000; ++i)
    {
        const auto index = random.nextInt (texts.size());
        const auto text = randomText();
        texts.set (index, text);
        keys.replace ((std::size_t) index, text);
    }

    ASSERT_EQ (keys.size(), (std::size_t) texts.size());
    const auto ranks = keys.rank();
    int equal = 0;

    for (int i = 0; i < 20000; ++i)
    {
        const auto a = (std::size_t) random.nextInt (texts.size());
        const auto b = random.nextBool() ? a ^ 1 : (std::size_t) random.nextInt (texts.size());
        const auto expected = sign (texts[(int) a].compareNatural (texts[(int) b]));
        equal += expected == 0 ? 1 : 0;
        ASSERT_EQ (sign (keys.compare (a, b)), expected) << "\"" << texts[(int) a] << "\" \"" << texts[(int) b] << "\"";
        ASSERT_EQ (sign ((int) ranks[a] - (int) ranks[b]), expected) << "\"" << texts[(int) a] << "\" \"" << texts[(int) b] << "\"";
    }

    EXPECT_GT (equal, 0);

    // Ranks have no gaps.
    std::vector<bool> used (texts.size(), false);

    for (auto rank : ranks)
        used[rank] = true;

    EXPECT_EQ (std::find (used.begin(), used.end(), false) - used.begin(), (std::ptrdiff_t) (*std::max_element (ranks.begin(), ranks.end()) + 1));
}

TEST (NaturalSortKeys, SortsNamesLikeTheFramework)
{
    // Digit runs of 299 and 300 digits: lengths past one byte of the key.
    const juce::StringArray names { "Pad 10", "pad 2", "Pad 02", "Pad", "Pad  2", "Bass 1", "bass 01", juce::String::fromUTF8 ("\xc3\x89" "b\xc3\xa8ne"), "Zeta",
                                    "N " + juce::String::repeatedString ("9", 300), "N " + juce::String::repeatedString ("8", 299) + "9", "N 7" };
    NaturalSortKeys keys;

    for (const auto& name : names)
        keys.add (name);

    std::vector<std::size_t> order (keys.size());
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [&] (auto a, auto b) { return keys.compare (a, b) < 0; });

    juce::StringArray sorted, expected (names);
    std::stable_sort (expected.begin(), expected.end(), [] (const juce::String& a, const juce::String& b) { return a.compareNatural (b) < 0; });

    for (auto i : order)
        sorted.add (names[(int) i]);

    EXPECT_EQ (sorted, expected);
    EXPECT_LT (sorted.indexOf ("pad 2"), sorted.indexOf ("Pad 10")); // digit runs by value
}
