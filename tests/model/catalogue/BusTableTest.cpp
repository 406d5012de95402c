/*
 * Tests the layout of the Bus table, where a row's meaning follows from its index. Row 0 is the
 * version, rows 1 to 128 are four effect slots of 32 rows each, and rows 129 to 141 are internal.
 * Spot rows check every field at the edges of these ranges, and the loops then check the pattern
 * between them. The tests share only the two constants below, so a change of layout must be made
 * there and in the literal counts together.
 */
#include "TableChecks.h"

#include <cstdio>

using namespace catalogue_test;

namespace
{
constexpr int busPart = 4;
constexpr int firstInternalIndex = 129;
} // namespace

TEST (BusTable, HasItsRowsAndKeepsTheTableRules)
{
    const auto table = Morvex::catalogue::busTable();
    // 142 is 1 version row, 4 * 32 slot rows, the row at 129 and 12 compressor rows.
    ASSERT_EQ (table.numRows, 142);

    // The only row that holds no parameter is the first internal one.
    EXPECT_EQ (checkTableRules (table, busPart, "Bus "), std::vector<int> { firstInternalIndex });
}

TEST (BusTable, SpotRowsHaveEveryField)
{
    // For repeated rows the prototype is the index of the first row of the same sort: row 72 (FX3
    // 05) gives 8, the row of FX1 05, and row 135 (Compressor 2 Gain) gives 134.
    const ExpectedRow rows[] = {
        //  idx grp  name                       short     unit flags kind ctl  min   max     steps   def    proto
        { 0,   43, "Bus Version",             "",       "",  2,    38,  -1,  0.0f, 999.0f, 999.0f, 20.0f, 0 },
        { 1,   34, "Bus FX1 Active",          "FX1Act", "",  0,    47,  0,   0.0f, 1.0f,   1.0f,   0.0f,  1 },
        { 2,   34, "Bus FX1 Type",            "FX1Typ", "",  0,    21,  0,   0.0f, 8.0f,   8.0f,   0.0f,  2 },
        { 3,   34, "Bus FX1 00",              "FX1 00", "",  1,    145, 0,   0.0f, 1.0f,   0.0f,   0.0f,  3 },
        { 32,  34, "Bus FX1 29",              "FX1 29", "",  1,    145, 0,   0.0f, 1.0f,   0.0f,   0.0f,  32 },
        { 33,  35, "Bus FX2 Active",          "FX2Act", "",  0,    47,  0,   0.0f, 1.0f,   1.0f,   0.0f,  1 },
        { 66,  36, "Bus FX3 Type",            "FX3Typ", "",  0,    21,  0,   0.0f, 8.0f,   8.0f,   0.0f,  2 },
        { 72,  36, "Bus FX3 05",              "FX3 05", "",  1,    145, 0,   0.0f, 1.0f,   0.0f,   0.0f,  8 },
        { 97,  37, "Bus FX4 Active",          "FX4Act", "",  0,    47,  0,   0.0f, 1.0f,   1.0f,   0.0f,  1 },
        { 128, 37, "Bus FX4 29",              "FX4 29", "",  1,    145, 0,   0.0f, 1.0f,   0.0f,   0.0f,  32 },
        { 129, 44, "Bus ",                    "",       "",  2,    37,  0,   0.0f, 1.0f,   0.0f,   0.0f,  0 },
        { 130, 34, "Bus Compressor 1 RMS",    "C1RMS",  "",  2,    61,  0,   0.0f, 1.0f,   0.0f,   0.0f,  130 },
        { 133, 37, "Bus Compressor 4 RMS",    "C4RMS",  "",  2,    61,  0,   0.0f, 1.0f,   0.0f,   0.0f,  130 },
        { 135, 35, "Bus Compressor 2 Gain",   "C2Gn ",  "",  2,    61,  0,   0.0f, 1.0f,   0.0f,   0.0f,  134 },
        { 138, 34, "Bus Compressor 1 Output", "C1Out",  "",  2,    61,  0,   0.0f, 1.0f,   0.0f,   0.0f,  138 },
        { 141, 37, "Bus Compressor 4 Output", "C4Out",  "",  2,    61,  0,   0.0f, 1.0f,   0.0f,   0.0f,  138 },
    };

    const auto table = Morvex::catalogue::busTable();
    for (const auto& row : rows)
        expectRow (table, busPart, row);
}

TEST (BusTable, EachSlotRepeatsTheFirstSlotRowForRow)
{
    const auto table = Morvex::catalogue::busTable();
    ASSERT_EQ (table.numRows, 142);

    for (int s = 0; s < 4; ++s)
    {
        // A slot is Active, Type and 30 parameters, 32 rows in all. Slot 3 starts at 97 and ends
        // at 97 + 2 + 29 = 128, just below the first internal row.
        const int base = 1 + 32 * s;
        char name[32];

        std::snprintf (name, sizeof (name), "Bus FX%d Active", s + 1);
        EXPECT_STREQ (table.rows[base].name, name);
        std::snprintf (name, sizeof (name), "Bus FX%d Type", s + 1);
        EXPECT_STREQ (table.rows[base + 1].name, name);

        for (int m = 0; m < 30; ++m)
        {
            const auto& r = table.rows[base + 2 + m];
            std::snprintf (name, sizeof (name), "Bus FX%d %02d", s + 1, m);
            EXPECT_STREQ (r.name, name);
            EXPECT_EQ (r.kind, 145) << name; // generic: the slot's effect type gives its meaning
            EXPECT_EQ (r.group, 34 + s) << name;
            EXPECT_EQ (r.prototype, 3 + m) << name;
        }
    }
}

TEST (BusTable, StoredRowsComeBeforeTheRuntimeRows)
{
    // Bus documents store the rows below the first internal index; none of them is a placeholder
    // or internal but the version. From that index on every row is internal.
    const auto table = Morvex::catalogue::busTable();
    ASSERT_EQ (table.numRows, 142);

    // Starts at 1 because row 0, the version, carries the internal flag.
    for (int i = 1; i < firstInternalIndex; ++i)
    {
        EXPECT_NE (table.rows[i].kind, placeholderKind) << i;
        // Tests one bit only, as the effect parameters carry flag 1 and are still stored rows.
        EXPECT_EQ (table.rows[i].flags & Morvex::ParameterInfo::Flags::internal, 0) << i;
    }

    // Compares the whole value, so a runtime row may carry no flag besides internal.
    for (int i = firstInternalIndex; i < table.numRows; ++i)
        EXPECT_EQ (table.rows[i].flags, Morvex::ParameterInfo::Flags::internal) << i;
}
