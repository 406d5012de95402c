/*
 * Checks free functions that turn numbers into text and text into numbers, fields, lists and
 * identifiers, plus a search ignoring case and a UTF-8 check. Most tests walk a table of inputs
 * and expected results and print the input on failure, so a new edge case is one more row. The
 * search is compared with the framework's own on random texts, and the UTF-8 check also with the
 * framework's encoder.
 */
#include "utilities/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace brackvane_utilities;

TEST (TextHelpers, FloatToTextUsesFixedDecimals)
{
    struct Case { double value; int decimals; const char* expected; };
    const Case cases[] = {
        { 3.14159, 2, "3.14" },
        { -0.5, 1, "-0.5" },
        { 1.0, 3, "1.000" },
        { 1234567.0, 0, "1234567" },
        { 0.125, -2, "0" },       // negative decimals read as 0
    };

    for (const auto& c : cases)
        EXPECT_EQ (floatToText (c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
}

TEST (TextHelpers, FloatToDisplayTextChoosesDecimalsBeforeRounding)
{
    struct Case { double value; int digits; const char* expected; };
    // The digits include those before the point, and the decimals are fixed from the unrounded
    // value. 9.999 has one integer digit, so 3 digits leave two decimals and it rounds to 10.00;
    // 99.99 leaves one and gives 100.0. A value below 1 counts as having one integer digit, and
    // when the integer part uses up the digits, no decimals remain.
    const Case cases[] = {
        { 0.01234, 3, "0.01" },
        { 1.5, 3, "1.50" },
        { 12.345, 3, "12.3" },
        { 123.45, 3, "123" },
        { 5000.0, 3, "5000" },
        { 9.999, 3, "10.00" },
        { 99.99, 3, "100.0" },
        { 0.0, 4, "0.000" },
        { -12.5, 3, "-12.5" },
        { 10.0, 3, "10.0" },      // exactly 10 has two integer digits
        { 1.0e12, 3, "1000000000000" },
        { 7.0, 0, "7" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (floatToDisplayText (c.value, c.digits), c.expected) << c.value << " with " << c.digits;

    const auto inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ (floatToDisplayText (inf, 3), "-oo");
    EXPECT_EQ (floatToDisplayText (-inf, 3), "-oo");
    EXPECT_EQ (floatToDisplayText (std::nan (""), 3), "NaN");
}

TEST (TextHelpers, NoteNamesAreOctaveMinusTwoBased)
{
    struct Case { int note; const char* expected; };
    // The octave is the note divided by 12, rounded down, minus 2: 60 gives 5 - 2 = 3. Rounding
    // down matters below zero: -1 lies in group -1 with remainder 11, so it is B in octave -3, and
    // -13 is B in octave -4. The two int limits show that the arithmetic does not overflow. Notes
    // without a sharp have a space in its place.
    const Case cases[] = {
        { 0, "C -2" }, { 60, "C 3" }, { 61, "C#3" }, { 127, "G 8" },
        { -1, "B -3" }, { -12, "C -3" }, { -13, "B -4" }, { 11, "B -2" }, { 12, "C -1" },
        { std::numeric_limits<int>::max(), "G 178956968" },
        { std::numeric_limits<int>::min(), "E -178956973" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (noteNumberToName (c.note), c.expected) << c.note;

        char buffer[noteNameBufferSize];
        // Filled with a non-zero byte, so a missing terminator can't pass unnoticed. The longest
        // name in the table, "E -178956973", needs 12 characters and the terminator.
        std::memset (buffer, 'x', sizeof (buffer));
        noteNumberToNameBuffer (buffer, c.note);
        EXPECT_STREQ (buffer, c.expected) << c.note;
    }
}

TEST (TextHelpers, DelimitedFieldsSplitIgnoringCase)
{
    struct Case { int index; const char* text; const char* separator; const char* expected; };
    // Fields count from 0. An index past the last field gives empty text, the same as a field that
    // is empty, so a caller can't tell the two apart; a negative index reads the first field.
    const Case cases[] = {
        { 0, "a|b|c", "|", "a" },
        { 1, "a|b|c", "|", "b" },
        { 2, "a|b|c", "|", "c" },
        { 3, "a|b|c", "|", "" },
        { 1, "a||c", "|", "" },
        { 2, "a||c", "|", "c" },
        { 1, "oneSEPtwosepthree", "sep", "two" },   // separator found ignoring case
        { 2, "oneSEPtwosepthree", "Sep", "three" },
        { 0, "no separator", ",", "no separator" },
        { 1, "no separator", ",", "" },
        { 0, "a|b", "", "" },                         // empty separator
        { -1, "a|b", "|", "a" },
        { 1, "", "|", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getDelimitedField (c.index, c.text, c.separator), c.expected)
            << c.index << " of '" << c.text << "' at '" << c.separator << "'";
}

TEST (TextHelpers, LinesHeadingsAndIdentifiers)
{
    // The count is one more than the number of break characters, and "\r" and "\n" count
    // separately: "one\r\ntwo" has two breaks and gives 3. Empty text is one line.
    EXPECT_EQ (countTextLines (""), 1);
    EXPECT_EQ (countTextLines ("one"), 1);
    EXPECT_EQ (countTextLines ("one\ntwo"), 2);
    EXPECT_EQ (countTextLines ("one\r\ntwo"), 3);
    EXPECT_EQ (countTextLines ("\n\r\n"), 4);

    EXPECT_EQ (underlineHeading ("Report"), "Report\n======\n");
    EXPECT_EQ (underlineHeading (juce::String (juce::CharPointer_UTF8 ("\xc3\x84rger"))),
               juce::String (juce::CharPointer_UTF8 ("\xc3\x84rger\n=====\n")));   // characters, not bytes
    // An empty heading still gets both line ends, one for the text and one for the underline.
    EXPECT_EQ (underlineHeading (""), "\n\n");

    // Dots and spaces turn into underscores, while a hyphen is dropped. Different names can
    // therefore end up the same.
    EXPECT_EQ (makeSafeIdentifier ("Vantor2Editor.xml"), "Vantor2Editor_xml");
    EXPECT_EQ (makeSafeIdentifier ("Algorithms 2.png"), "Algorithms_2_png");
    EXPECT_EQ (makeSafeIdentifier ("knob-large.v2.png"), "knoblarge_v2_png");
}

TEST (TextHelpers, TokenizeListSplitsAtEveryBreakCharacter)
{
    // A run of break characters counts as one break, so no empty items appear.
    EXPECT_EQ (tokenizeList ("1, 2;;3"), juce::StringArray ({ "1", "2", "3" }));
    EXPECT_EQ (tokenizeList ("  a\tb\r\nc ,, d  "), juce::StringArray ({ "a", "b", "c", "d" }));
    EXPECT_EQ (tokenizeList ("\"a b\""), juce::StringArray ({ "\"a", "b\"" }));   // no quoting
    EXPECT_TRUE (tokenizeList (" ,; \n").isEmpty());
}

TEST (TextHelpers, WildcardPatternsAreNormalised)
{
    struct Case { const char* list; const char* expected; };
    // Items are trimmed, and "wav" and ".aif" both get the missing "*." or "*". Duplicates are
    // compared after that and ignoring case, which is why the last "WAV" of the first row
    // disappears.
    const Case cases[] = {
        { "wav; .aif;*.sf2;;WAV", "*.wav;*.aif;*.sf2" },
        { "", "" },
        { " ; ;", "" },
        { "*", "*" },
        { "*.WAV;*.wav", "*.WAV" },      // the first spelling wins
        { "*.vantor2sample;", "*.vantor2sample" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeWildcardPattern (c.list), c.expected) << "'" << c.list << "'";
}

TEST (TextHelpers, FloatPairsReadTheFirstTwoItems)
{
    struct Case { const char* text; float x, y; };
    // A missing item, or one that doesn't start with a number, reads as 0. Items past the second
    // are ignored, and an exponent is understood: "2e1" is 20.
    const Case cases[] = {
        { "12, 7.5", 12.0f, 7.5f },
        { "3", 3.0f, 0.0f },
        { "", 0.0f, 0.0f },
        { " -1.5;\t2e1 99", -1.5f, 20.0f },
        { "4px 8px", 4.0f, 8.0f },        // leading numbers only
        { "x, 5", 0.0f, 5.0f },
    };

    for (const auto& c : cases)
    {
        const auto pair = parseFloatPair (c.text);
        EXPECT_FLOAT_EQ (pair.x, c.x) << c.text;
        EXPECT_FLOAT_EQ (pair.y, c.y) << c.text;
    }
}

TEST (TextHelpers, SeparatorsRespectQuotesAndRectanglesReadLikeAtol)
{
    // The second argument lists the separators and the third the quote characters. The comma
    // between quotes doesn't split, and the quotes stay in the item.
    EXPECT_EQ (tokenizeWithSeparators (" a, 'b,c' ;;d ", ",;", "'"), juce::StringArray ({ "a", "'b,c'", "d" }));
    EXPECT_EQ (tokenizeWithSeparators ("file.png, 1024, 2048", ",", {}), juce::StringArray ({ "file.png", "1024", "2048" }));

    struct Case { const char* text; juce::Rectangle<int> expected; };
    // Missing or non-numeric parts read as 0, a leading sign is accepted, and a number too large
    // for an int stops at the nearest limit instead of wrapping.
    const Case cases[] {
        { "", { 0, 0, 0, 0 } },
        { "7 8", { 7, 8, 0, 0 } },
        { "10, 20, 100", { 10, 20, 100, 0 } },
        { "1;2\t3\n4, 5", { 1, 2, 3, 4 } },
        { "-5, +6, 7px, x", { -5, 6, 7, 0 } },
        { "99999999999, -99999999999, 0, 0", { std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0, 0 } },
    };

    for (auto& c : cases)
        EXPECT_EQ (parseRectangle (c.text), c.expected) << c.text;

    EXPECT_EQ (parseIntPair ("3"), juce::Point<int> (3, 0));
}

TEST (TextHelpers, CaseIgnoringSearchAgreesWithTheFrameworkOnRandomTexts)
{
    // Few letters, so that parts are often found; case, digits, symbols and text beyond ASCII.
    const juce::String alphabet = juce::String::fromUTF8 ("aAbB zZ09@[`{|_-\xc3\xa9\xc3\x89\xc3\x9f");
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    juce::Random random (1234);

    const auto randomText = [&] (int maxLength)
    {
        juce::String text;

        for (int i = random.nextInt (maxLength + 1); --i >= 0;)
            text += juce::String::charToString (alphabet[random.nextInt (alphabet.length())]);

        return text;
    };

    int found = 0;

    for (int i = 0; i < 20000; ++i)
    {
        const auto text = randomText (12);
        // Half of the parts are random. The others are cut from the text itself, put in upper case
        // and shortened by up to two characters, so that many matches differ in case. The cut may
        // start at the very end, which gives an empty part.
        const auto part = random.nextBool() ? randomText (3) : text.substring (random.nextInt (text.length() + 1)).toUpperCase().dropLastCharacters (random.nextInt (3));
        const bool expected = text.containsIgnoreCase (part);
        found += expected ? 1 : 0;
        ASSERT_EQ (containsIgnoringCase (text, part), expected) << "\"" << text << "\" \"" << part << "\"";
    }

    // These limits guard the generator: with nearly all or hardly any of the 20000 searches
    // successful, the comparison would test little.
    EXPECT_GT (found, 5000);
    EXPECT_LT (found, 19000);
}

TEST (TextHelpers, StrictUtf8RefusesOverlongSurrogateAndCutSequences)
{
    struct Case { const char* bytes; std::size_t size; bool valid; };
    // Sizes are passed separately because a text may hold a NUL or stop in the middle of a
    // character. An overlong form spends more bytes than the value needs: 0xc0 0xaf carries the
    // bits of 0x2f, which fits in one byte. The bytes 0xed 0xa0 0x80 carry 0xd800, the first
    // surrogate, and 0xf4 0x90 starts at 0x110000, one past the last code point.
    const Case cases[] = {
        { "", 0, true },
        { "plain ascii", 11, true },
        { "a\0b", 3, true },                         // NUL is a character
        { "\xc3\xa9", 2, true },                     // U+00E9
        { "\xe2\x82\xac", 3, true },                 // U+20AC
        { "\xef\xbf\xbf", 3, true },                 // U+FFFF
        { "\xf0\x9f\x8e\xb9", 4, true },             // U+1F3B9
        { "\xf4\x8f\xbf\xbf", 4, true },             // U+10FFFF
        { "\xff", 1, false },                        // never a lead byte
        { "\x80", 1, false },                        // continuation without lead
        { "\xc0\xaf", 2, false },                    // overlong '/'
        { "\xc1\x84", 2, false },                    // overlong 'D'
        { "\xe0\x80\xaf", 3, false },                // overlong, three bytes
        { "\xf0\x80\x80\xaf", 4, false },            // overlong, four bytes
        { "\xed\xa0\x80", 3, false },                // U+D800, a surrogate
        { "\xed\xbf\xbf", 3, false },                // U+DFFF
        { "\xf4\x90\x80\x80", 4, false },            // past U+10FFFF
        { "\xf5\x80\x80\x80", 4, false },
        { "\xe2\x82", 2, false },                    // cut short
        { "\xe2\x28\xac", 3, false },                // bad continuation
        { "ok\xc3", 3, false },                      // cut at the end
    };

    for (const auto& c : cases)
        EXPECT_EQ (isStrictUtf8 (c.bytes, c.size), c.valid) << juce::String::toHexString (c.bytes, (int) c.size);

    // Every code point encoded by the framework passes, every surrogate fails.
    for (juce::juce_wchar cp = 1; cp <= 0x10ffff; cp += (cp < 0x11000 ? 1 : 37))
    {
        // The loop takes every code point below 0x11000, which includes all surrogates and the
        // changes from one to two, three and four bytes, and then every 37th to keep the run
        // short.
        char buffer[8] = {};
        const auto size = juce::CharPointer_UTF8 (buffer).getBytesRequiredFor (cp);
        juce::CharPointer_UTF8 (buffer).write (cp);
        ASSERT_EQ (isStrictUtf8 (buffer, size), cp < 0xd800 || cp > 0xdfff) << std::hex << cp;
    }
}
