/*
 * Checks the conversion between a parameter's normalised position and its text in both directions,
 * using records built on the spot instead of the real catalogue. Tables of cases drive the first
 * tests: each row picks a display kind and a range, record() turns them into a ParameterInfo, and
 * valueToText or textToValue is compared with the expected result. Later tests chain the two
 * functions, adding snapToText where a parsed value may print as a neighbouring text. A manager is
 * passed wherever a text is printed, but it needs registered rows only for kind 91, whose names
 * come from there.
 */
#include "TestCatalogue.h"

#include "model/ParameterChoices.h"
#include "model/ParameterText.h"

#include <gtest/gtest.h>

#include <cmath>

using Morvex::ParameterInfo;
namespace Text = Morvex::ParameterText;

namespace
{
/** A record with the given display kind and range; everything else neutral. */
ParameterInfo record (int kind, float minimum = 0.0f, float maximum = 1.0f, float steps = 0.0f)
{
    // The fields are filled by position, so their order must follow ParameterInfo: part 5 is
    // second, the display kind tenth, then minimum, maximum and steps after one zero. The minimum
    // is passed a second time right after steps, so a bipolar record carries -1 there and not 0.
    return { 0, 5, 0, 0, 0, "Sound Test", "Test", "", 1, kind, 0, minimum, maximum, steps, minimum, 0, 0 };
}

/** The names kind 91 reads: Sound rows called "Sound 0" ... "Sound 199". */
struct SoundNames
{
    // Members are built before the constructor body runs, so the table already holds its 200 rows
    // here. Part 5 matches the part in record(). The 200 after 4094 and 4093 takes the place
    // ProductLayout calls firstInternal; being equal to the row count, it lies past the last row,
    // 199.
    SoundNames() { manager.addPart (table.data(), table.size(), 5, 0, 20, 4094, 4093, 200, 8192, 4096, "Sound", {}); }

    // Declared before the manager, so it is built first and destroyed last; the rows handed to
    // addPart therefore stay alive as long as the manager does. The prefix ends in a space because
    // the row number is appended directly.
    vantor_test::TestTable table { 5, 200, "Sound " };
    vantor_test::TestManager manager;
};

// The plain range a normalised position is mapped onto, which can change the text of one and the
// same kind: kind 84 prints "3.50" at 0.75 with the bipolar range, but at 0.5 with the unit range,
// since both give a plain value of 0.5.
struct Range
{
    float minimum = 0.0f, maximum = 1.0f, steps = 0.0f;
};

// With this range the plain value equals the normalised position.
constexpr Range unit {};
// Position 0.5 is the zero point here: 0.75 maps to -1 + 2 x 0.75 = 0.5, and 0.25 maps to -0.5.
constexpr Range bipolar { -1.0f, 1.0f, 0.0f };
// Position 0.4 gives 0.4 x 127 = 50.8, which kinds 44, 109 and 121 print rounded as "51".
constexpr Range note { 0.0f, 127.0f, 0.0f };

// Takes the highest value, not the number of entries: a list of 17 entries needs stepped (16).
// Entry k then sits at k / maximum, which is why the cases write positions such as 12 / 16 for
// entry 12.
Range stepped (float maximum) { return { 0.0f, maximum, maximum }; }

// Shared by the display test and the round-trip test. The round trip starts from the text, so its
// rows put a filler 0 in the position, which is not read there.
struct TextCase
{
    int kind;
    Range range;
    float normalised;
    const char* text;
};
} // namespace

// Fixes the exact text of each listed kind, including number of decimals, unit and sign. Many
// kinds have rows at the ends of the range as well as inside it, because the ends often have words
// of their own, such as "Off", "Free", "Ctr", "-oo" or "Inf", or switch unit, as kind 100 does
// from "625 ms" to "10.0 s".
TEST (ParameterText, ValueToTextForEveryDisplayKind)
{
    // Positions are not limited to 0..1 on the way to text: kind 98 runs from 2 mHz to 500 Hz, a
    // factor of 250000, so 1.5 lies half that span further on a logarithmic scale, 500 Hz x 500 =
    // 250 kHz. The last rows fix the fallback: a kind without a display of its own, even a
    // negative one, prints "impl me" rather than failing.
    const TextCase cases[] = {
        { 15, stepped (16), 12.0f / 16.0f, "Ladder LP 6" },
        { 15, stepped (16), 1.0f, "Sallen-Key LP" },
        { 9, stepped (9), 1.0f, "value exceeds range" },        // value 9 of a nine-entry list
        { 0, stepped (49), 43.0f / 49.0f, "" },
        { 17, stepped (95), 58.0f / 95.0f, "Macro 001" },
        { 22, stepped (8), 1.0f, "NonLin" },
        { 37, unit, 0.5f, "" },
        { 38, unit, 0.5f, "" },
        { 39, unit, 0.5f, "0.5000" },
        { 43, unit, 0.25f, "0.2500" },
        { 40, { 0, 100 }, 0.1234f, "12.3" },
        { 64, { 0, 100 }, 0.1234f, "12.3" },
        { 41, unit, 0.5f, "0.50" },
        { 42, unit, 0.5f, "0.500" },
        { 44, note, 0.4f, "51" },
        { 121, note, 0.4f, "51" },
        { 45, stepped (15), 0.0f, "1" },
        { 46, unit, 0.5f, "64" },
        { 46, unit, 1.0f, "127" },
        { 47, unit, 0.4999f, "Off" },
        { 47, unit, 0.5f, "On" },
        { 48, unit, 0.25f, "25.0" },
        { 48, unit, 0.05f, "5.00" },
        { 48, unit, 1.0f, "100" },
        { 49, unit, 0.257f, "26" },
        { 50, unit, 0.257f, "25.7" },
        { 51, unit, 0.257f, "25.70" },
        { 52, unit, 0.75f, "50.0" },
        { 52, unit, 0.0f, "-100" },
        { 53, unit, 0.25f, "-50" },
        { 54, unit, 0.25f, "-50.0" },
        { 55, unit, 0.25f, "-50.00" },
        { 61, unit, 0.0f, "-oo" },
        { 61, unit, 1.0f, "0.00" },
        { 61, unit, 0.839788f, "-6.00" },
        { 61, unit, 0.5f, "-20.0" },
        { 62, unit, 0.5f, "Ctr" },
        { 62, unit, 0.0f, "L" },
        { 62, unit, 1.0f, "R" },
        { 62, unit, 0.375f, "L25" },
        { 62, unit, 0.535f, "R7" },
        { 65, unit, 0.5f, "75.0" },
        { 66, stepped (10), 0.0f, "Kit" },
        { 67, stepped (10), 0.5f, "5" },
        { 68, stepped (17), 0.0f, "Omni" },
        { 68, stepped (17), 1.0f, "Off" },
        { 68, stepped (17), 10.0f / 17.0f, "10" },
        { 72, unit, 120.0f / 192.0f, "C 3" },
        { 73, note, 60.0f / 127.0f, "C 3" },
        { 73, note, 1.0f, "G 8" },
        { 73, note, 0.0f, "C -2" },
        { 74, bipolar, 0.4f, "0" },                              // trunc (-0.8) prints without a sign
        { 74, bipolar, 0.75f, "2" },
        { 74, bipolar, 0.25f, "-2" },
        { 75, bipolar, 1.0f, "12" },
        { 75, bipolar, 0.475f, "0" },
        { 76, unit, 0.5f, "50.00" },
        { 78, unit, 129.0f / 192.0f, "440.0" },
        { 79, unit, 0.5f, "180.0" },
        { 80, unit, 0.0f, "Free" },
        { 80, unit, 0.25f, "90.0" },
        { 82, bipolar, 0.25f, "-25.0" },
        { 82, bipolar, 1.0f, "100" },
        { 83, bipolar, 0.75f, "32.0" },
        { 83, bipolar, 0.0f, "-128" },
        { 84, bipolar, 0.75f, "3.50" },
        { 86, unit, 0.05f, "50" },
        { 88, unit, 0.5f, "250" },
        { 129, unit, 0.1f, "10.0" },
        { 89, unit, 11.0f / 24.0f, "1/16" },
        { 130, unit, 1.0f, "1" },
        { 90, stepped (95), 0.0f, "Constant" },
        { 90, stepped (95), 14.0f / 95.0f, "LFO 1" },
        { 91, stepped (199), 108.0f / 199.0f, "Sound 108" },
        { 97, unit, 0.5f, "30.00" },
        { 98, unit, 0.0f, "2.00 mHz" },
        { 98, unit, 1.0f, "500 Hz" },
        { 98, unit, 1.5f, "250 kHz" },
        { 99, unit, 0.0f, "16" },
        { 99, unit, 8.5f / 36.0f, "1/16" },
        { 99, unit, 1.0f, "1/128t" },
        { 100, unit, 0.5f, "625 ms" },
        { 100, unit, 1.0f, "10.0 s" },
        { 101, bipolar, 0.5f, "0" },
        { 101, bipolar, 0.75f, "625 <ms" },
        { 101, bipolar, 0.25f, "625 >ms" },
        { 101, bipolar, 1.0f, "10.0 <s" },
        { 104, unit, 0.0f, "13.75" },
        { 104, unit, 1.0f, "22351" },
        { 118, unit, 60.0f / 128.0f, "440.0" },
        { 105, unit, 0.05f, "375 us" },
        { 105, unit, 0.2f, "96.0 ms" },
        { 105, unit, 0.5f, "3.75 s" },
        { 106, unit, 0.5f, "Linear" },
        { 106, unit, 0.25f, "Exp 50 %" },
        { 106, unit, 1.0f, "Inv 100 %" },
        { 109, note, 0.0f, "Inf" },
        { 109, note, 0.4f, "51" },
        { 110, note, 0.0f, "Pat" },
        { 111, unit, 0.0f, "25" },
        { 111, unit, 0.5f, "100" },
        { 111, unit, 1.0f, "400" },
        { 112, unit, 0.0f, "0.707" },
        { 113, unit, 0.5f, "10.0" },
        { 122, unit, 0.0f, "0.010" },
        { 122, unit, 0.5f, "1.000" },
        { 122, unit, 1.0f, "100.0" },
        { 123, unit, 0.0f, "-20.0" },
        { 123, unit, 0.5f, "0.00" },
        { 124, unit, 0.0f, "-60.0" },
        { 125, unit, 1.0f, "100" },
        { 126, unit, 1.0f, "60.0" },
        { 127, unit, 0.0f, "0.10" },
        { 128, unit, 1.0f, "1000" },
        { 131, unit, 0.0f, "1.00" },
        { 132, unit, 1.0f, "500" },
        { 133, unit, 0.5f, "15.0" },
        { 137, { 0, 100 }, 0.12345f, "12.3" },
        { 138, unit, 0.0f, "1/4" },
        { 138, unit, 0.5f, "1" },
        { 138, unit, 1.0f, "x4" },
        { 139, unit, 1.0f, "20.00" },
        { 139, unit, 0.0f, "0.05" },
        { 140, unit, 0.0f, "1.00 ms" },
        { 140, unit, 0.5f, "100 ms" },
        { 140, unit, 1.0f, "10.0 s" },
        { 141, unit, 0.5f, "5.000" },
        { 142, unit, 0.5f, "24.0" },
        { 143, stepped (2), 0.0f, "32768" },
        { 143, stepped (2), 1.0f, "131072" },
        { 36, unit, 0.5f, "impl me" },
        { 81, unit, 0.5f, "impl me" },
        { 144, unit, 0.5f, "impl me" },
        { 147, unit, 0.5f, "impl me" },
        { -3, unit, 0.5f, "impl me" },
    };

    // Needed for the kind 91 row: value 108 of stepped (199) prints the name of row 108, "Sound
    // 108".
    SoundNames names;

    for (const auto& c : cases)
    {
        const auto r = record (c.kind, c.range.minimum, c.range.maximum, c.range.steps);
        // All cases share this one line, so the kind and position are added to the failure message
        // to tell which row broke. EXPECT lets the remaining rows run after a failure.
        EXPECT_EQ (Text::valueToText (r, c.normalised, names.manager), c.text) << "kind " << c.kind << " at " << c.normalised;
    }
}

// textToValue answers with a normalised position, not a plain value, so the expected column is
// already mapped back through the range: "2" for kind 74 is a plain 0.5, as the kind prints four
// times the plain value, and in the bipolar range that is position 0.75.
TEST (ParameterText, TextToValueForEveryDisplayKind)
{
    struct Case
    {
        int kind;
        Range range;
        const char* text;
        float expected;
        // Rows that leave this out get the tight default. Kinds whose inverse is less exact in
        // float, such as the decibels of kind 61 or the logarithmic frequencies of kind 98, pass a
        // wider one.
        float tolerance = 1.0e-5f;
    };

    // The position of 2 Hz on kind 98's scale. It starts at 2 mHz and grows by a factor of 250000
    // over the whole range; 2 Hz is 1000 times the start, so the position is log 1000 / log
    // 250000, about 0.556. Three rows use it to show that Hz, mHz and kHz spellings of one
    // frequency agree.
    const auto hertz2 = std::log (1000.0f) / std::log (250000.0f);

    // Matching is lenient: case is ignored, part of a choice name is enough, and a decimal comma
    // counts as a point, so "1,5 %" gives 0.015. When several entries contain the typed text the
    // first wins, hence "lp" gives entry 0 although "Ladder LP 6" is entry 12. A position here may
    // differ from the one in the display table: "1/16" of kind 89 prints at 11 / 24 but reads as
    // 11 / 23, which still prints "1/16".
    const Case cases[] = {
        { 15, stepped (16), "ladder", 12.0f / 16.0f },
        { 15, stepped (16), "lp", 0.0f },
        { 15, stepped (16), "bs 24", 9.0f / 16.0f },
        { 15, stepped (16), "", 0.0f },
        { 15, stepped (16), "7", 7.0f / 16.0f },          // no entry holds "7": the number
        { 44, note, "63.5", 0.5f },
        { 45, stepped (15), "1", 0.0f },
        { 46, unit, "127", 1.0f },
        { 47, unit, "yes please", 1.0f },
        { 47, unit, "TRUE", 1.0f },
        { 47, unit, "On", 1.0f },
        { 47, unit, "off", 0.0f },
        { 47, unit, "nope", 0.0f },
        { 47, unit, "0.7", 1.0f },
        { 47, unit, "0.2", 0.0f },
        { 48, unit, "25", 0.25f },
        { 48, unit, "1,5 %", 0.015f },
        { 49, unit, "40", 0.4f },
        { 76, unit, "40", 0.4f },
        { 52, unit, "50", 0.75f },
        { 55, unit, "-50", 0.25f },
        { 61, unit, "Off", 0.0f },
        { 61, unit, "inf", 0.0f },
        { 61, unit, "-inf", 0.0f },                        // silence, not 0 dB
        { 61, unit, "-oo", 0.0f },
        { 61, unit, "-INF dB", 0.0f },
        { 61, unit, "-6 dB (boost)", 0.839788f, 1.0e-3f },  // only the silence words mean silence
        { 61, unit, "info -6", 0.839788f, 1.0e-3f },
        { 61, unit, "gain -6", 0.839788f, 1.0e-3f },
        { 61, unit, "-6 zoom", 0.839788f, 1.0e-3f },
        { 61, unit, "-120 dB", 0.0f },
        { 61, unit, "-20 dB", 0.5f, 1.0e-3f },
        { 61, unit, "-6", 0.839788f, 1.0e-3f },
        { 62, unit, "C", 0.5f },
        { 62, unit, "Mid", 0.5f },
        { 62, unit, "L25", 0.375f },
        { 62, unit, "-25", 0.375f },
        { 62, unit, "R30", 0.65f },
        { 62, unit, "30", 0.65f },
        { 62, unit, "L", 0.0f },                           // the hard positions as the display names them
        { 62, unit, "r", 1.0f },
        { 65, unit, "75", 0.5f },
        { 68, stepped (17), "omni", 0.0f },
        { 68, stepped (17), "Off", 1.0f },
        { 68, stepped (17), "5", 5.0f / 17.0f },
        { 72, unit, "C3", 120.0f / 192.0f },
        { 72, unit, "0.25", 0.25f },
        { 73, note, "C3", 60.0f / 127.0f },
        { 73, note, "C#3", 61.0f / 127.0f },
        { 73, note, "Bb2", 58.0f / 127.0f },
        { 73, note, "A-1", 21.0f / 127.0f },
        { 73, note, "H2", 59.0f / 127.0f },
        { 73, note, "64", 64.0f / 127.0f },
        { 74, bipolar, "2", 0.75f },
        { 75, bipolar, "6", 0.75f },
        { 78, unit, "440", 129.0f / 192.0f, 1.0e-4f },
        { 79, unit, "180", 0.5f },
        { 80, unit, "Free", 0.0f },
        { 82, bipolar, "-25", 0.25f },
        { 83, bipolar, "32", 0.75f },                      // as printed: abs (d) x d x 128
        { 83, bipolar, "-128", 0.0f },
        { 84, unit, "3.5", 0.5f },                          // abs (d) x d x 10 + 1
        { 46, unit, "64", 0.5f },                           // as printed: 128 d, stopping at 127
        { 86, unit, "50", 0.05f },
        { 88, unit, "250", 0.5f },
        { 129, unit, "-5", 0.0f },                         // no real square root: the bottom of the range
        { 89, unit, "1/16", 11.0f / 23.0f },
        { 130, unit, "1/4.", 19.0f / 23.0f },
        { 89, unit, "bogus", 0.0f },
        { 90, stepped (95), "Constant", 0.0f },
        { 90, stepped (95), "14", 14.0f / 95.0f },
        { 97, unit, "30", 0.5f },
        { 98, unit, "2 Hz", hertz2, 1.0e-4f },
        { 98, unit, "2000 mHz", hertz2, 1.0e-4f },
        { 98, unit, "0.002 kHz", hertz2, 1.0e-4f },
        { 99, unit, "1/16", 8.0f / 35.0f },
        { 99, unit, "1 1/2", 15.0f / 35.0f },
        { 100, unit, "625 ms", 0.5f },
        { 100, unit, "0.625 s", 0.5f },
        { 100, unit, "625", 0.5f },                        // a bare number is milliseconds
        { 100, unit, "20 s", 1.0f },
        { 101, bipolar, "625 >ms", 0.25f },
        { 101, bipolar, "625 <ms", 0.75f },
        { 101, bipolar, "-625", 0.25f },
        { 104, unit, "440", 60.0f / 128.0f, 1.0e-4f },
        { 118, unit, "13.75", 0.0f, 1.0e-4f },
        { 111, unit, "25", 0.0f },
        { 111, unit, "100", 0.5f },
        { 111, unit, "400", 1.0f },
        { 112, unit, "0.5", 0.0f },
        { 112, unit, "1.4142135", (1.0f - 0.5f) / 0.99f, 1.0e-4f },
        { 113, unit, "10", 0.5f },
        { 122, unit, "1", 0.5f, 1.0e-4f },
        { 123, unit, "0", 0.5f },
        { 124, unit, "0", 1.0f },
        { 125, unit, "10", 0.5f },
        { 125, unit, "0", 0.0f },
        { 126, unit, "30", 0.5f },
        { 127, unit, "0.1", 0.0f },
        { 128, unit, "1000", 1.0f },
        { 131, unit, "50.5", 0.5f },
        { 132, unit, "262.5", 0.5f },
        { 133, unit, "15", 0.5f },
        { 105, unit, "375 us", 0.05f, 1.0e-4f },           // times in the display's own units
        { 105, unit, "3.75 s", 0.5f },
        { 105, unit, "3750 ms", 0.5f },
        { 105, unit, "3750", 0.5f },                        // a bare number is milliseconds
        { 106, bipolar, "Exp 50 %", 0.25f },
        { 106, bipolar, "Inv 50 %", 0.75f },
        { 106, bipolar, "Linear", 0.5f },
        { 106, bipolar, "-50", 0.25f },
        { 139, unit, "0.05", 0.0f },
        { 139, unit, "20", 1.0f },
        { 140, unit, "1 s", 0.75f },
        { 140, unit, "100 ms", 0.5f },
        { 140, unit, "100", 0.5f },
        { 141, bipolar, "5", 0.75f },
        { 142, bipolar, "24", 0.75f },
        { 137, unit, "0.25", 0.25f },                      // kinds without a parse of their own read the number
        { 48, unit, "250", 1.0f },                          // typed values are clamped into 0..1
        { 48, unit, "-10", 0.0f },
        { 48, unit, "no number", 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto r = record (c.kind, c.range.minimum, c.range.maximum, c.range.steps);
        // The tolerance is absolute and applies to the normalised position, so for a range such as
        // 0 to 127 the default allows about 0.001 in plain units.
        EXPECT_NEAR (Text::textToValue (r, c.text), c.expected, c.tolerance) << "kind " << c.kind << " '" << c.text << "'";
    }
}

// The parsed position for 0 dB may fall slightly short of 1, so the test does not demand 1 itself.
// It asks for a position above 0.99 that still prints "0.00", which is what the user sees after
// typing the value.
TEST (ParameterText, ZeroDecibelsIsFoundWithinTheSearchTolerance)
{
    const auto r = record (61);
    const auto g = Text::textToValue (r, "0 dB");
    EXPECT_GT (g, 0.99f);
    // A manager without any parts is enough, since this kind's text is worked out from the value
    // alone.
    EXPECT_EQ (Text::valueToText (r, g, vantor_test::TestManager()), "0.00");
}

// Each text must survive being parsed and printed again unchanged, so the texts have to be written
// exactly as the display prints them: "C 3" with its space, "25.0" with its decimal. Looser
// spellings such as "C3" belong in the parse test, because they would come back in the display's
// form.
TEST (ParameterText, TextToValueToTextRoundTrips)
{
    const TextCase cases[] = {
        { 15, stepped (16), 0, "Ladder LP 6" },
        { 47, unit, 0, "On" },
        { 47, unit, 0, "Off" },
        { 48, unit, 0, "25.0" },
        { 49, unit, 0, "26" },
        { 52, unit, 0, "-33.0" },
        { 61, unit, 0, "-6.00" },
        { 61, unit, 0, "-20.0" },
        { 61, unit, 0, "-oo" },
        { 61, unit, 0, "0.00" },
        { 62, unit, 0, "L25" },
        { 62, unit, 0, "Ctr" },
        { 62, unit, 0, "L" },
        { 62, unit, 0, "R" },
        { 65, unit, 0, "62.5" },
        { 68, stepped (17), 0, "Omni" },
        { 68, stepped (17), 0, "Off" },
        { 68, stepped (17), 0, "5" },
        { 72, unit, 0, "F#4" },
        { 73, note, 0, "C 3" },
        { 73, note, 0, "C#3" },
        { 73, note, 0, "G 8" },
        { 74, bipolar, 0, "-3" },
        { 79, unit, 0, "90.0" },
        { 80, unit, 0, "Free" },
        { 82, bipolar, 0, "-25.0" },
        { 86, unit, 0, "125" },
        { 88, unit, 0, "250" },
        { 89, unit, 0, "1/16" },
        { 90, stepped (95), 0, "Constant" },
        { 97, unit, 0, "15.00" },
        { 98, unit, 0, "2.00 Hz" },
        { 98, unit, 0, "250 mHz" },
        { 99, unit, 0, "1/16t" },
        { 100, unit, 0, "625 ms" },
        { 100, unit, 0, "2.50 s" },
        { 101, bipolar, 0, "625 >ms" },
        { 101, bipolar, 0, "2.50 <s" },
        { 104, unit, 0, "440.0" },
        { 111, unit, 0, "250" },
        { 112, unit, 0, "2.000" },
        { 113, unit, 0, "12.0" },
        { 122, unit, 0, "1.000" },
        { 123, unit, 0, "6.00" },
        { 124, unit, 0, "-30.0" },
        { 125, unit, 0, "4.00" },
        { 127, unit, 0, "10.0" },
        { 128, unit, 0, "500" },
        { 131, unit, 0, "50.0" },
        { 132, unit, 0, "250" },
        { 133, unit, 0, "30.0" },
        { 84, unit, 0, "3.50" },
        { 105, unit, 0, "375 us" },
        { 105, unit, 0, "3.75 s" },
        { 106, bipolar, 0, "Exp 25 %" },
        { 106, bipolar, 0, "Linear" },
        { 139, unit, 0, "1.00" },
        { 140, unit, 0, "1.00 s" },
        { 140, unit, 0, "100 ms" },
        { 141, bipolar, 0, "-2.500" },
        { 142, bipolar, 0, "12.0" },
    };

    // No part is registered, so a row of kind 91 could not find its name here; such a row would
    // need SoundNames instead.
    vantor_test::TestManager names;

    for (const auto& c : cases)
    {
        const auto r = record (c.kind, c.range.minimum, c.range.maximum, c.range.steps);
        EXPECT_EQ (Text::valueToText (r, Text::textToValue (r, c.text), names), c.text) << "kind " << c.kind;
    }
}

// Across the whole range every printed text reads back to a value printing it again; where the
// parse lands a float step across a print boundary, the snap moves it back.
TEST (ParameterText, PrintedTextsReadBackAcrossTheRange)
{
    struct Case { int kind; Range range; };
    // Each kind is paired with a range it is read and printed with; the same range must serve both
    // directions, or the parsed position would refer to another scale.
    const Case cases[] = { { 46, unit }, { 48, unit }, { 61, unit }, { 82, bipolar }, { 83, bipolar }, { 84, unit },
                           { 100, unit }, { 105, unit }, { 106, bipolar }, { 122, unit }, { 139, unit }, { 140, unit },
                           { 141, bipolar }, { 142, bipolar } };

    vantor_test::TestManager names;
    // Counts how often the snap changed a value. Without it the loop would also pass if no parse
    // ever needed correcting, and snapToText would go untested.
    int snapped = 0;

    for (const auto& c : cases)
    {
        const auto r = record (c.kind, c.range.minimum, c.range.maximum, c.range.steps);

        // Both ends are included, so each kind is tried at 2001 positions, 0.0005 apart, among
        // them exactly 0, 0.5 and 1.
        for (int i = 0; i <= 2000; ++i)
        {
            const auto text = Text::valueToText (r, (float) i / 2000.0f, names);
            const auto parsed = Text::textToValue (r, text);
            // Gets the parsed value together with the text it ought to print, and returns either
            // that value or a close one that prints the text.
            const auto back = Text::snapToText (r, parsed, text, names);
            // An exact float comparison is intended: even a move by the smallest float step means
            // the snap acted.
            snapped += back != parsed ? 1 : 0;
            // Texts are compared, not positions, because many positions share a text: kind 46 has
            // at most 128 texts, 0 to 127, for 2001 positions, so the original position cannot be
            // recovered. ASSERT ends the test at the first mismatch, which avoids thousands of
            // repeated failures.
            ASSERT_EQ (Text::valueToText (r, back, names), text) << "kind " << c.kind << " at " << i;
        }
    }

    EXPECT_GT (snapped, 0) << "some parses land across a boundary";

    // A text the parse cannot reach a neighbour of stays where it landed.
    const auto r = record (48);
    // For this kind 0.5 is 50 percent while "12.0" belongs near 0.12, far beyond a neighbouring
    // float step. The value must come back exactly as it went in, so the snap never jumps to a
    // distant position just to match a text.
    EXPECT_EQ (Text::snapToText (r, 0.5f, "12.0", names), 0.5f);
}

// Runs through the real choice lists, so a new or renamed entry is covered without touching the
// test. Names that an earlier entry contains are skipped, because the parse takes the first entry
// holding the typed text and would land on that one.
TEST (ParameterText, EveryChoiceNameRoundTripsUnlessAnEarlierEntryContainsIt)
{
    vantor_test::TestManager names;

    for (int kind = 0; kind < 36; ++kind)
    {
        // The result is dereferenced at once, so each kind from 0 to 35 must have a list. Kind 36
        // is the first one past them and prints the fallback text.
        const auto& list = *Morvex::getChoiceList (kind);
        // The highest value is count - 1, giving the same shape as stepped(): entry k sits at k /
        // (count - 1). Using count itself would make the last position point past the list, where
        // the display prints "value exceeds range".
        const auto r = record (kind, 0.0f, static_cast<float> (list.count - 1), static_cast<float> (list.count - 1));

        for (int k = 0; k < list.count; ++k)
        {
            // The list holds plain char pointers; converting them explicitly as UTF-8 keeps names
            // with non-ASCII characters intact, which the plain juce::String constructor does not
            // promise.
            const auto name = juce::String::fromUTF8 (list[k]);
            auto shadowed = false;

            // Repeats the rule of the parse, a match anywhere in the name with case ignored, and
            // looks only at entries before k, since later ones cannot win. An exact duplicate of
            // an earlier name counts as shadowed too.
            for (int earlier = 0; earlier < k; ++earlier)
                shadowed = shadowed || juce::String::fromUTF8 (list[earlier]).containsIgnoreCase (name);

            if (! shadowed)
            {
                EXPECT_EQ (Text::valueToText (r, Text::textToValue (r, name), names), name) << "kind " << kind;
            }
        }
    }
}

// Covers the equal-tempered scale with note 69 at 440 Hz: twelve notes lower, at 57, the frequency
// halves to 220 Hz.
TEST (ParameterText, NotesAndFrequencies)
{
    EXPECT_FLOAT_EQ (Text::noteToFrequency (69.0f), 440.0f);
    EXPECT_FLOAT_EQ (Text::noteToFrequency (57.0f), 220.0f);
    // Not-a-number is treated as note 0. A NaN result would fail here, since NaN compares unequal
    // to everything, so this also proves that a proper number comes back.
    EXPECT_FLOAT_EQ (Text::noteToFrequency (std::nanf ("")), Text::noteToFrequency (0.0f));
    // A fractional note is used on purpose: it shows that the two functions undo each other and
    // that neither rounds to whole notes.
    EXPECT_NEAR (Text::frequencyToNote (Text::noteToFrequency (33.3f)), 33.3f, 1.0e-4f);
}
