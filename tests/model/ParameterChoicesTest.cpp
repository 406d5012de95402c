/*
 * Checks the fixed choice lists and the musical length tables, and the conversions between a
 * normalised value and a table row. Values are turned into names or clock counts by picking a row,
 * with out-of-range input held at the ends. Typed text goes the other way and yields the row
 * divided by the last row number, so a name and its value agree only while the row order stays as
 * it is.
 */
#include "model/ParameterChoices.h"

#include <gtest/gtest.h>

using namespace Morvex;

TEST (ParameterChoices, ListSizesNamesAndSpotEntries)
{
    // Indexed by kind. Stored values select entries by position, so a changed count would shift
    // what they mean.
    const int counts[36] = { 50, 3, 2, 2, 8, 8, 3, 5, 2, 9, 6, 2, 4, 3, 5, 17, 6, 96,
                             2, 3, 25, 9, 9, 3, 3, 6, 3, 5, 5, 12, 4, 4, 2, 3, 9, 2 };

    for (int kind = 0; kind < 36; ++kind)
    {
        ASSERT_NE (getChoiceList (kind), nullptr);
        EXPECT_EQ (getChoiceList (kind)->count, counts[kind]) << kind;
    }

    // Both neighbours of the valid range 0 to 35 give null, not an empty list.
    EXPECT_EQ (getChoiceList (-1), nullptr);
    EXPECT_EQ (getChoiceList (36), nullptr);
    EXPECT_STREQ (getChoiceList (15)->name, "FilterType");
    EXPECT_STREQ (getChoiceList (22)->name, "ShortFXType");

    struct Spot { int kind, entry; const char* name; };
    // Pins entries at the edges of numbered runs, where a missing or extra name would show. In
    // list 17, "Modifier 01" to "Modifier 32" fill 26 to 57 and "Macro 001" to "Macro 032" fill 58
    // to 89.
    const Spot spots[] = {
        { 0, 0, "Range" }, { 0, 5, "Osc 4" }, { 0, 28, "LFO 8" }, { 0, 32, "Envelope 4" }, { 0, 37, "Bus Effect 4" },
        { 0, 43, "" }, { 0, 49, "Track" },
        { 17, 13, "Sostenuto" }, { 17, 25, "Random 4" }, { 17, 26, "Modifier 01" }, { 17, 57, "Modifier 32" },
        { 17, 58, "Macro 001" }, { 17, 89, "Macro 032" }, { 17, 90, "LFO 5" }, { 17, 95, "MPE Pitch Bend" },
        { 9, 8, "Dizuzi Zor" }, { 13, 1, "Note Off, Vel" }, { 15, 16, "Sallen-Key LP" }, { 20, 17, "Do not use" },
        { 20, 24, "Delay Clocked" }, { 21, 8, "Reverb Non-Linear" }, { 22, 8, "NonLin" }, { 29, 7, "S & H" },
        { 34, 8, "Tessarine" }, { 35, 1, "Black" },
    };

    for (const auto& s : spots)
        EXPECT_STREQ ((*getChoiceList (s.kind))[s.entry], s.name) << s.kind << "/" << s.entry;
}

TEST (ParameterChoices, LengthTables)
{
    // The counts are asserted first because the checks below index the rows directly.
    ASSERT_EQ (clockRateTable().count, 36);
    ASSERT_EQ (syncDivisionTable().count, 24);
    ASSERT_EQ (factorTable().count, 5);

    EXPECT_STREQ (clockRateTable().rows[0].name, "16");
    // Lengths are in clocks, with 96 to a whole note: 16 * 96 = 1536.
    EXPECT_EQ (clockRateTable().rows[0].value, 1536.0f);
    EXPECT_STREQ (clockRateTable().rows[24].name, "10 2/3");
    EXPECT_EQ (clockRateTable().rows[35].value, 0.5f);
    EXPECT_STREQ (factorTable().rows[3].name, "x2");

    // The sync divisions ascend.
    for (int i = 1; i < 24; ++i)
        EXPECT_LT (syncDivisionTable().rows[i - 1].value, syncDivisionTable().rows[i].value);
}

TEST (ParameterChoices, NamesAndClocksOfNormalisedValues)
{
    const auto sync = syncDivisionTable();

    EXPECT_EQ (lookUpChoiceName (0.0f, sync), "1/128t");
    EXPECT_EQ (lookUpChoiceName (11.0f / 24.0f, sync), "1/16");
    EXPECT_EQ (lookUpChoiceName (0.524f, sync), "1/8t");
    EXPECT_EQ (lookUpChoiceName (1.0f, sync), "1");
    EXPECT_EQ (lookUpChoiceName (7.0f, sync), "1");
    EXPECT_EQ (lookUpChoiceName (-1.0f, sync), "1/128t");
    // NaN must end on the first row like input below the range, and never become a row index.
    EXPECT_EQ (lookUpChoiceName (std::nanf (""), sync), "1/128t");

    EXPECT_EQ (syncDivisionToClocks (0.0f), 0.5f);
    // The same value read "1/8t" above: 96 / 8 * 2 / 3 = 8 clocks, so both functions have to pick
    // the same row.
    EXPECT_EQ (syncDivisionToClocks (0.524f), 8.0f);
    EXPECT_EQ (syncDivisionToClocks (17.5f / 24.0f), 24.0f);
    EXPECT_EQ (syncDivisionToClocks (1.0f), 96.0f);
}

TEST (ParameterChoices, TypedNamesPreferExactMatches)
{
    const auto sync = syncDivisionTable();

    // Expected values are row / 23, as the 24 rows run from 0 to 23. Text that matches nothing
    // gives 0, the same as the first row.
    struct Case { const char* text; float expected; };
    const Case cases[] = {
        { "1/16", 11.0f / 23.0f },
        { "1/4", 17.0f / 23.0f },   // exact, although "1/4t" comes first and contains it
        { "1/4T", 15.0f / 23.0f },  // no exact match: the first that contains it, ignoring case
        { "", 0.0f },
        { "1/5", 0.0f },            // nothing matches
        { "1", 1.0f },              // the last row is exact; the earlier rows only contain "1"
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (lookUpChoiceIndex (c.text, sync), c.expected) << c.text;

    // This table runs from long to short, so the name found in row 0 of the sync divisions is the
    // last row here: 35 / 35 = 1.
    EXPECT_FLOAT_EQ (lookUpChoiceIndex ("1/128t", clockRateTable()), 1.0f);
}
