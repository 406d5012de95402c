/*
 * Pins the contents of the table that soundTable() returns: its size, the rules its rows obey, how
 * many rows carry certain flags and kinds, and the literal fields of a sample of rows. The tests
 * keep no state between them; each fetches the table for itself and only reads it. The loops catch
 * a row that breaks a rule or a block with the wrong number of rows, while the long list of
 * expected rows catches a block that has shifted or a field that has changed. Row numbers matter
 * throughout, because rows refer to one another by number. Two small bit helpers let defaults be
 * stated and compared as exact float patterns.
 */
#include "model/catalogue/Catalogue.h"
#include "TableChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>

using Morvex::ParameterInfo;
using Morvex::catalogue::soundTable;

namespace
{
// Builds the float that has exactly this bit pattern, so an expected value can be written without
// passing through a decimal. It is the inverse of bitsOf.
float fromBits (std::uint32_t bits)
{
    float value;
    // Copying the bytes is the defined way to reinterpret them; reading the integer through a
    // float pointer would break the aliasing rules. The copy takes the float's size, so it relies
    // on float being 32 bits wide like its source.
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// Gives the raw pattern of a float, so that two values can be compared as integers. Unlike a float
// comparison, this also tells 0 from -0.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// The pattern decodes to about 0.8398, a position on the row's 0 to 1 range rather than a number
// of decibels. It is set during static initialisation, before the test bodies that read it run.
const float level = fromBits (0x3F56FC59); // the recurring level default, about -6 dB
// The UTF-8 bytes of the degree sign, written as escapes so that the encoding of the source file
// has no effect. This is a separate string from the catalogue's degreeUnit, so it can find degree
// rows by text but says nothing about which pointer they hold.
const char* const deg = "\xC2\xB0";
} // namespace

// Walks the whole table and checks the rules that hold for each row regardless of its section. A
// new row has to satisfy all of these before its own values are worth looking at.
TEST (SoundTable, HasEveryRowAtItsOwnIndex)
{
    const auto table = soundTable();
    // The size and null checks are assertions, not expectations, because the loop below subscripts
    // the rows and must not start without them. Adding or removing a row changes this number and
    // also the per-flags and per-kind counts in the next test.
    ASSERT_EQ (table.numRows, 2603);
    ASSERT_NE (table.rows, nullptr);
    // A second call has to return the same address, so pointers into the table taken by different
    // callers agree with each other.
    EXPECT_EQ (soundTable().rows, table.rows); // built once

    for (int i = 0; i < table.numRows; ++i)
    {
        const auto& row = table.rows[i];
        // Adds the row number to each failure in the loop body, which would otherwise show only
        // the differing values.
        SCOPED_TRACE (i);
        // A row's number is its position, so rows[n] can be used directly without a search. A row
        // put in the wrong place fails here even if its other fields are right.
        EXPECT_EQ (row.index, i);
        EXPECT_EQ (row.indexCopy, row.index);
        EXPECT_EQ (row.part, 5);
        EXPECT_EQ (row.spare1, 0);
        EXPECT_EQ (row.spare2, 0);
        // Null text ends the test at once, since the strncmp and strlen calls below would read
        // through the pointer. Rows with no short name or unit hold an empty string instead.
        ASSERT_NE (row.name, nullptr);
        ASSERT_NE (row.shortName, nullptr);
        ASSERT_NE (row.unit, nullptr);
        // Compares just the first six characters, the length of "Sound " with its space.
        // Placeholders pass too, as their name is that prefix and nothing more. The view tables'
        // test depends on the length when it skips six characters to reach the rest of the name.
        EXPECT_EQ (std::strncmp (row.name, "Sound ", 6), 0) << row.name;
        EXPECT_LE (std::strlen (row.shortName), 6u) << row.shortName; // the views add one letter
        // The prototype is itself a row number in this table, so it has to be a valid subscript.
        // It may be the row's own number, as with row 72, or that of another row, as with row 91,
        // which gives 76.
        EXPECT_GE (row.prototype, 0);
        EXPECT_LT (row.prototype, table.numRows);
        // Group numbers run from 0 to 49 with both ends included, whereas the prototype's upper
        // bound above is exclusive.
        EXPECT_GE (row.group, 0);
        EXPECT_LE (row.group, 49);
        // Flags is checked as one of three whole values, not as a set of bits: 3 would fail.
        EXPECT_TRUE (row.flags == 0 || row.flags == 1 || row.flags == 2);
        // Together with the next line this keeps the default inside the range, ends included.
        // Equality is needed: row 2363 has 0 for minimum, default and maximum alike. Negative
        // ranges pass in the same way, as row 227 does with -60 <= -3 <= 60.
        EXPECT_LE (row.minimum, row.defaultValue);
        EXPECT_LE (row.defaultValue, row.maximum);
    }
}

// Counts rows in one pass and then compares totals, which shows a block that was generated too few
// or too many times even when no spot row lies in it.
TEST (SoundTable, CountsPerFlagsAndKind)
{
    const auto table = soundTable();
    // Indexing a map creates a missing entry with the value 0, so the counters need no setup. A
    // kind that has vanished from the table therefore reads as 0 below and fails as a plain
    // mismatch.
    std::map<int, int> perFlags, perKind;
    int bareNames = 0;
    for (int i = 0; i < table.numRows; ++i)
    {
        ++perFlags[table.rows[i].flags];
        ++perKind[table.rows[i].kind];
        // Counts names that consist of the prefix alone. The trailing space is part of the text,
        // so "Sound" without it would not count.
        bareNames += std::strcmp (table.rows[i].name, "Sound ") == 0 ? 1 : 0;
    }

    // The three totals add up to the full table: 1215 + 1242 + 146 = 2603. Changing the flags of
    // one row therefore moves two of these numbers, and adding a row moves one of them along with
    // the table size.
    EXPECT_EQ (perFlags[0], 1215);
    EXPECT_EQ (perFlags[1], 1242);
    EXPECT_EQ (perFlags[2], 146);

    EXPECT_EQ (perKind[37], 103);  // 102 placeholders and the first runtime row
    // The two counts fit together as 98 + 5 = 103, the number of rows of kind 37. Giving a bare
    // placeholder a name lowers this count but leaves the one above as it is.
    EXPECT_EQ (bareNames, 98);     // five placeholders carry a name of their own
    // The slots lie 32 rows apart, two rows ahead of the 30 generic ones: slot 1 starts at 1180
    // with its generic rows from 1182 to 1211, and 1211 + 3 * 32 gives 1307 for the last row of
    // slot 4.
    EXPECT_EQ (perKind[145], 120); // 30 generic rows in each of four effect slots
    // Each assignment takes four rows, from 1308 on, and one of them is the destination. The depth
    // of assignment 200 is thus at 1311 + 199 * 4 = 2107.
    EXPECT_EQ (perKind[91], 200);  // one destination per assignment
    EXPECT_EQ (perKind[146], 16);  // low and high of eight triggers
    // That is 200 * 2 + 32 = 432. Source B of a modifier has kind 90 and is counted on the next
    // line instead.
    EXPECT_EQ (perKind[17], 432);  // two sources per assignment, source A per modifier
    EXPECT_EQ (perKind[90], 32);
    // One per macro, as in row 2331. The polarity and name rows of the macros have other kinds, so
    // they do not add to this number.
    EXPECT_EQ (perKind[87], 32);
    // Four envelopes with stages numbered 00 to 31 give 4 * 32 = 128.
    EXPECT_EQ (perKind[106], 128); // a slope per envelope stage
}

// A name has to identify one row, except among rows of kind 37, which mostly share the bare
// prefix. Only the long name is held to this: rows 16 and 18 both have the short name "Tr00Lo".
TEST (SoundTable, NamesAreUniqueAmongParameters)
{
    const auto table = soundTable();
    // Holds std::string and not const char*, so that equal text at two different addresses still
    // counts as a duplicate.
    std::set<std::string> names;
    std::set<int> namedPlaceholders;
    for (int i = 0; i < table.numRows; ++i)
    {
        const auto& row = table.rows[i];
        if (row.kind == 37)
        {
            // Remembers which rows of kind 37 have text after the prefix. They are checked by
            // number at the end, and the continue below keeps them out of the uniqueness check.
            if (std::strcmp (row.name, "Sound ") != 0)
                namedPlaceholders.insert (i);
            continue;
        }
        // The second member of insert's result is false when the name was already in the set, so
        // the later of two equal rows is the one reported.
        EXPECT_TRUE (names.insert (row.name).second) << "duplicate " << row.name;
    }
    // Comparing whole sets fails both for a missing number and for an extra one. The last four lie
    // 23 rows apart, one in each oscillator's block; 92 stands on its own.
    EXPECT_EQ (namedPlaceholders, (std::set<int> { 92, 107, 130, 153, 176 }));
}

// Checks that degree rows do not merely read the same but point at one common string.
TEST (SoundTable, DegreeRowsShareOneUnitText)
{
    const auto table = soundTable();
    int degreeRows = 0;
    for (int i = 0; i < table.numRows; ++i)
    {
        // Finds the rows by text on purpose. Searching by pointer would skip a row that holds its
        // own copy of the sign, which is just the case the next check has to catch.
        if (std::strcmp (table.rows[i].unit, deg) == 0)
        {
            ++degreeRows;
            // For C strings EXPECT_EQ compares addresses, where EXPECT_STREQ would compare text. A
            // row with equal text stored elsewhere is still counted but fails here.
            EXPECT_EQ (table.rows[i].unit, Morvex::catalogue::degreeUnit) << i;
        }
    }
    // Four oscillators plus eight LFOs of eight slots each make 68 rows. The count also keeps the
    // loop from passing merely because no row matched.
    EXPECT_EQ (degreeRows, 4 + 8 * 8); // oscillator start phases, LFO slot start phases
}

// Compares whole rows against literal values, with samples from near the start and end of repeated
// blocks. A wrong block length or offset shows up in the later samples even when the first block
// is right.
TEST (SoundTable, SpotRowsOfEverySection)
{
    // Repeated blocks have a fixed length, which helps when picking a row: 7 per trigger, 23 per
    // oscillator, 57 per LFO with 6 per slot, 118 per envelope with 3 per stage. LFO 8 Depth 8 is
    // at 251 + 7 * 57 + 7 * 6 = 692, and Env 4 Level 31 at 713 + 3 * 118 + 31 * 3 = 1160. The
    // group and prototype columns can't be worked out from these lengths and are given literally:
    // the start phases in rows 133 and 156 lie 23 apart, yet their prototypes are 110 and 111.
    const catalogue_test::ExpectedRow rows[] = {
        // row grp  name                                  short     unit   flg kind  ctl  min    max   steps default proto
        // common, zone and triggers
        { 0,    43, "Sound Version",                      "",       "",    2,  38,   -1,  0,     999,  999,  20,     0 },
        { 1,    44, "Sound Self Contained",               "Self",   "",    0,  47,   0,   0,     1,    1,    0,      1 },
        { 6,     0, "Sound Low Vel",                      "LoVel",  "",    0,  44,   0,   0,     127,  127,  1,      6 },
        { 12,    1, "Sound Trigger Delay Time",           "TrgDTm", "ms",  0,  88,   0,   0,     1,    0,    0,      12 },
        { 15,    1, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      0 },
        { 16,    1, "Sound Trigger 00 Logic",             "Tr00Lo", "",    0,  1,    0,   0,     2,    2,    0,      16 },
        { 18,    1, "Sound Trigger 00 Low",               "Tr00Lo", "",    0,  146,  0,   0,     127,  127,  0,      18 },
        { 21,    1, "Sound Trigger 00 Time",              "Tr00Ti", "",    0,  88,   0,   0,     1,    0,    1,      21 },
        { 28,    1, "Sound Trigger 01 Time",              "Tr01Ti", "",    0,  88,   0,   0,     1,    0,    0,      21 },
        { 66,    1, "Sound Trigger 07 Type",              "Tr07Tp", "",    0,  4,    0,   0,     7,    7,    0,      17 },
        { 71,    1, "Sound Trigger 07 Clock",             "Tr07Cl", "",    0,  89,   0,   0,     1,    0,    0,      22 },
        // voices, unison and pitch
        { 72,   44, "Sound Voice Assign",                 "VcAsgn", "",    1,  28,   0,   0,     4,    4,    0,      72 },
        { 73,   44, "Sound Unison Count",                 "UNum",   "",    1,  44,   0,   1,     16,   15,   1,      73 },
        { 76,   44, "Sound Uni Transpose 01",             "UniT01", "",    1,  44,   0,   -60,   60,   120,  0,      76 },
        { 91,   44, "Sound Uni Transpose 16",             "UniT16", "",    1,  44,   0,   -60,   60,   120,  0,      76 },
        { 92,   44, "Sound Tuning Scale",                 "",       "",    0,  37,   0,   0,     1,    0,    0,      92 },
        { 99,   44, "Sound Detune",                       "Det",    "",    1,  76,   0,   -0.5f, 0.5f, 0,    0,      99 },
        { 100,  44, "Sound Pitch",                        "Pitch",  "",    1,  78,   0,   0,     1,    0,    0,      100 },
        // oscillators
        { 93,    2, "Sound FM Algorithm",                 "FMAlg",  "",    0,  45,   0,   0,     10,   10,   0,      93 },
        { 94,    2, "Sound Ring Mod",                     "RMod",   "dB",  1,  61,   0,   0,     1,    0,    0,      94 },
        { 101,   2, "Sound Osc 1 Active",                 "O1Act",  "",    0,  47,   0,   0,     1,    1,    1,      101 },
        { 124,   2, "Sound Osc 2 Active",                 "O2Act",  "",    0,  47,   0,   0,     1,    1,    0,      101 },
        { 103,   2, "Sound Osc 1 Level",                  "O1Lvl",  "dB",  1,  61,   0,   0,     1,    0,    level,  103 },
        { 125,   2, "Sound Osc 2 Type",                   "O2Type", "",    0,  9,    0,   0,     8,    8,    1,      102 },
        { 131,   2, "Sound Osc 2 Pitch",                  "O2Pitc", "Hz",  1,  78,   0,   0,     1,    0,    0,      108 },
        { 133,   2, "Sound Osc 2 Start Phase",            "O2Strt", deg,   1,  80,   0,   0,     1,    0,    0,      110 },
        { 156,   2, "Sound Osc 3 Start Phase",            "O3Strt", deg,   1,  80,   0,   0,     1,    0,    0,      111 },
        { 180,   2, "Sound Osc 4 Saturation",             "O4Sat",  "%",   1,  52,   0,   0,     1,    0,    0.5f,   110 },
        { 115,   2, "Sound Osc 1 Sample Legato",          "O1SLeg", "",    0,  47,   0,   0,     1,    1,    0,      115 },
        { 162,   2, "Sound Osc 3 Sample Path",            "O3SPth", "",    1,  81,   0,   0,     1,    0,    0,      116 },
        { 163,   2, "Sound Osc 3 Sample Set",             "O3SSet", "",    0,  45,   0,   0,     4095, 4095, 0,      117 },
        { 165,   2, "Sound Osc 3 Sample Vel Shift",       "O3SVSh", "",    1,  44,   0,   -127,  127,  0,    0,      119 },
        { 176,   2, "Sound Osc 4 Ratio",                  "O4Rat",  "",    0,  37,   0,   0,     1,    0,    0,      107 },
        { 189,   2, "Sound Osc 4 FM Feedback",            "O4Fdbk", "%",   1,  50,   0,   0,     1,    0,    0,      189 },
        { 166,   2, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      0 },
        { 193,   2, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      0 },
        { 2398,  2, "Sound Osc 1 Grain Density",          "O1GNm",  "",    1,  139,  0,   0,     1,    0,    0.5f,   114 },
        { 2422,  3, "Sound Osc 2 Grain Window",           "O2GWn",  "",    0,  10,   0,   0,     5,    5,    0,      2108 },
        { 2447,  4, "Sound Osc 3 Grain Speed",            "O3GSp",  "x",   1,  141,  0,   -1,    1,    0,    0.1f,   114 },
        { 2472,  5, "Sound Osc 4 Grain Pitch",            "O4GIn",  "s.c", 1,  142,  0,   -1,    1,    0,    0,      114 },
        { 2434,  3, "Sound Osc 2 Super Wave Mix",         "O2SWM",  "%",   1,  84,   0,   0,     1,    0,    0,      114 },
        { 2436,  3, "Sound Osc 2 Sample Set Count",       "O2SSC",  "",    0,  44,   0,   0,     4095, 4095, 0,      117 },
        { 2484,  5, "Sound Osc 4 Note Off Trigger",       "O4NOf",  "",    0,  13,   0,   0,     2,    2,    0,      2415 },
        { 2489,  5, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      2501 },
        { 2516,  3, "Sound Osc 4 Sample List",            "O4SmpL", "",    0,  47,   0,   0,     1,    1,    0,      2513 },
        { 2519,  2, "Sound Osc 3 Sample Name",            "O3SmpN", "",    0,  147,  0,   0,     1,    0,    0,      2517 },
        { 2524,  2, "Sound Osc 4 Sample Clear",           "O4SmpC", "",    0,  47,   0,   0,     1,    1,    0,      2521 },
        { 2598,  5, "Sound Osc 4 Current Sample Name",    "O4SmpN", "",    0,  147,  0,   0,     1,    0,    0,      2517 },
        { 2599,  2, "Sound Osc 1 Sample Error",           "O1SmpE", "",    0,  147,  0,   0,     1,    0,    0,      2517 },
        // filters and drive
        { 194,  10, "Sound Filter 1 Active",              "F Act",  "",    0,  47,   0,   0,     1,    1,    0,      194 },
        { 200,  10, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      200 },
        { 208,  11, "Sound Drive Post Gain",              "DrPost", "",    0,  61,   0,   0,     1,    0,    level,  208 },
        { 211,  11, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      209 },
        { 214,  10, "Sound Filter 2 Type",                "F2Type", "",    0,  15,   0,   0,     16,   16,   0,      195 },
        { 218,  10, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      199 },
        { 221,  10, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      202 },
        // glide, amplifier and routing
        { 225,   6, "Sound Glide Rate",                   "GldRte", "",    1,  105,  0,   0,     1,    0,    0.25f,  225 },
        { 227,   6, "Sound Pitch Bend Down",              "PB Dwn", "",    1,  44,   0,   -60,   60,   120,  -3,     227 },
        { 230,  13, "Sound Volume",                       "Volume", "dB",  1,  61,   0,   0,     1,    0,    level,  230 },
        { 232,  13, "Sound Output Bus",                   "Bus",    "",    0,  31,   0,   0,     3,    3,    0,      232 },
        { 235,  44, "Sound Sostenuto Pedal Active",       "SosteA", "",    0,  47,   0,   0,     1,    1,    1,      235 },
        // equaliser
        { 1165, 14, "Sound EQ Active",                    "EQ Act", "",    0,  47,   0,   0,     1,    1,    0,      1165 },
        { 1167, 14, "Sound EQ Low Frequency",             "EQLoFr", "Hz",  1,  104,  0,   0,     1,    0,    fromBits (0x3E73E68C), 1167 },
        { 1170, 14, "Sound EQ Mid 1 Frequency",           "EQM1Fr", "Hz",  1,  104,  0,   0,     1,    0,    fromBits (0x3EC8D78C), 1170 },
        { 1173, 14, "Sound EQ Mid 2 Frequency",           "EQM2Fr", "Hz",  1,  104,  0,   0,     1,    0,    fromBits (0x3F146CC9), 1173 },
        { 1174, 14, "Sound EQ Mid 2 Gain",                "EQM2Gn", "dB",  1,  113,  0,   -1,    1,    0,    0,      1174 },
        { 1176, 14, "Sound EQ High Type",                 "EQHiTp", "",    1,  24,   0,   0,     2,    2,    0,      1176 },
        { 1177, 14, "Sound EQ High Frequency",            "EQHiFr", "Hz",  1,  104,  0,   0,     1,    0,    fromBits (0x3F4C26E1), 1177 },
        { 1179, 14, "Sound EQ High Quality",              "EQHiQ",  "",    1,  112,  0,   0,     1,    0,    0,      1179 },
        // effect slots and their meters
        { 1180, 15, "Sound FX1 Active",                   "FX1Act", "",    0,  47,   0,   0,     1,    1,    0,      1180 },
        { 1182, 15, "Sound FX1 00",                       "FX1 00", "",    1,  145,  0,   0,     1,    0,    0,      1182 },
        { 1213, 16, "Sound FX2 Type",                     "FX2Typ", "",    0,  21,   0,   0,     8,    8,    0,      1181 },
        { 1250, 17, "Sound FX3 04",                       "FX3 04", "",    1,  145,  0,   0,     1,    0,    0,      1186 },
        { 1307, 18, "Sound FX4 29",                       "FX4 29", "",    1,  145,  0,   0,     1,    0,    0,      1211 },
        { 2583, 15, "Sound Compressor 1 RMS",             "C1RMS",  "",    2,  61,   0,   0,     1,    0,    0,      2583 },
        { 2590, 18, "Sound Compressor 4 Gain",            "C4Gn ",  "",    2,  61,   0,   0,     1,    0,    0,      2587 },
        { 2592, 16, "Sound Compressor 2 Output",          "C2Out",  "",    2,  61,   0,   0,     1,    0,    0,      2591 },
        // LFOs
        { 237,  21, "Sound LFO 1 Active",                 "L1 Act", "",    0,  47,   0,   0,     1,    1,    1,      237 },
        { 298,  22, "Sound LFO 2 Fade",                   "L2Fade", "",    1,  101,  0,   -1,    1,    0,    0,      241 },
        { 244,  21, "Sound LFO 1 Level",                  "L1Lvl",  "%",   1,  50,   0,   0,     1,    0,    1,      244 },
        { 301,  21, "Sound LFO 2 Level",                  "L2Lvl",  "%",   1,  50,   0,   0,     1,    0,    1,      244 },
        { 358,  21, "Sound ",                             "",       "",    0,  37,   0,   0,     1,    0,    0,      245 },
        { 644,  21, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      245 },
        { 246,  21, "Sound LFO 1 Shape 1",                "L1Shp1", "",    0,  29,   0,   0,     11,   11,   0,      246 },
        { 249,  21, "Sound LFO 1 Start Phase 1",          "L1Phs1", deg,   1,  80,   0,   0,     1,    0,    0,      249 },
        { 418,  24, "Sound LFO 4 Rate 1",                 "L4Rt1",  "",    1,  98,   0,   0,     1,    0,    0.5f,   247 },
        { 425,  24, "Sound LFO 4 Clock Rate 2",           "L4CRt2", "",    1,  99,   0,   0,     1,    0,    0,      248 },
        { 692,  28, "Sound LFO 8 Depth 8",                "L8Dpt8", "%",   1,  48,   0,   -1,    1,    0,    1,      251 },
        { 2555, 21, "Sound LFO 1 Phase",                  "L1Ph",   "",    2,  80,   0,   -1,    1,    0,    0,      2555 },
        { 2570, 28, "Sound LFO 8 Output",                 "L8Out",  "",    2,  38,   0,   -1,    1,    0,    0,      2563 },
        { 2578, 28, "Sound LFO 8 Slot Output",            "L8SOut", "",    2,  38,   0,   -1,    1,    0,    0,      2563 },
        // envelopes
        { 693,  29, "Sound Env 1 Type",                   "E1Type", "",    0,  18,   0,   0,     1,    1,    0,      693 },
        { 811,  30, "Sound Env 2 Type",                   "E2Type", "",    0,  18,   0,   0,     1,    1,    0,      697 },
        { 929,  31, "Sound Env 3 Type",                   "E3Type", "",    0,  18,   0,   0,     1,    1,    0,      697 },
        { 1047, 32, "Sound Env 4 Type",                   "E4Type", "",    0,  18,   0,   0,     1,    1,    0,      693 },
        { 814,  30, "Sound Env 2 Stage Count",            "E2Cnt",  "",    0,  45,   0,   0,     31,   31,   2,      696 },
        { 937,  31, "Sound Env 3 Zoom",                   "E3Zoom", "",    0,  38,   0,   0,     1,    0,    0.5f,   701 },
        { 705,  29, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      705 },
        { 1164, 32, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      705 },
        { 1062, 32, "Sound Env 4 All Rates",              "E4AllR", "",    1,  105,  0,   0,     1,    0,    0,      708 },
        { 713,  29, "Sound Env 1 Level 00",               "E1L00",  "%",   1,  50,   0,   0,     1,    0,    1,      713 },
        { 832,  30, "Sound Env 2 Rate 01",                "E2R01",  "",    1,  105,  0,   0,     1,    0,    0.25f,  711 },
        { 833,  30, "Sound Env 2 Slope 01",               "E2S01",  "",    1,  106,  0,   -1,    1,    0,    -1,     712 },
        { 834,  30, "Sound Env 2 Level 01",               "E2L01",  "%",   1,  50,   0,   0,     1,    0,    0.5f,   713 },
        { 953,  31, "Sound Env 3 Rate 02",                "E3R02",  "",    1,  105,  0,   0,     1,    0,    0.1f,   711 },
        { 955,  31, "Sound Env 3 Level 02",               "E3L02",  "%",   1,  50,   0,   0,     1,    0,    0,      713 },
        { 1160, 32, "Sound Env 4 Level 31",               "E4L31",  "%",   1,  50,   0,   0,     1,    0,    0,      713 },
        { 2582, 32, "Sound Env 4 Progress",               "E4Prg",  "",    2,  48,   0,   0,     1,    0,    0,      2579 },
        // modulation assignments
        { 1308, 19, "Sound Assign 001 Source 1",          "A001S1", "",    0,  17,   0,   0,     95,   95,   2,      1308 },
        { 1310, 19, "Sound Assign 001 Destination",       "A001Ds", "",    0,  91,   0,   0,     2602, 2602, 108,    1310 },
        { 1311, 19, "Sound Assign 001 Depth",             "A001Dp", "%",   1,  82,   0,   -1,    1,    0,    1,      1311 },
        { 1324, 19, "Sound Assign 005 Source 1",          "A005S1", "",    0,  17,   0,   0,     95,   95,   3,      1308 },
        { 1328, 19, "Sound Assign 006 Source 1",          "A006S1", "",    0,  17,   0,   0,     95,   95,   20,     1308 },
        { 1329, 19, "Sound Assign 006 Source 2",          "A006S2", "",    0,  17,   0,   0,     95,   95,   1,      1309 },
        { 1330, 19, "Sound Assign 006 Destination",       "A006Ds", "",    0,  91,   0,   0,     2602, 2602, 196,    1310 },
        { 1331, 19, "Sound Assign 006 Depth",             "A006Dp", "%",   1,  82,   0,   -1,    1,    0,    0,      1311 },
        { 1333, 19, "Sound Assign 007 Source 2",          "A007S2", "",    0,  17,   0,   0,     95,   95,   0,      1309 },
        { 2107, 19, "Sound Assign 200 Depth",             "A200Dp", "%",   1,  82,   0,   -1,    1,    0,    0,      1311 },
        // modifiers and macros
        { 2108, 20, "Sound Modifier 001 Source A",        "X001 A", "",    0,  17,   0,   0,     95,   95,   0,      2108 },
        { 2114, 20, "Sound Modifier 002 Source B",        "X002 B", "",    0,  90,   0,   0,     95,   95,   0,      2109 },
        { 2266, 20, "Sound Modifier 032 Operation",       "X032 O", "",    0,  20,   0,   0,     24,   24,   0,      2111 },
        { 2267, 20, "Sound Modifier 032 Result",          "X032 R", "",    0,  48,   0,   -1,    1,    0,    0,      2112 },
        { 2268, 33, "Sound Macro 001 Polarity",           "M001P",  "",    0,  47,   0,   0,     1,    1,    0,      2268 },
        { 2331, 33, "Sound Macro 032",                    "M032",   "",    0,  87,   0,   0,     1,    0,    0,      2300 },
        { 2363, 33, "Sound Macro 032 Name",               "M032N",  "",    0,  147,  0,   0,     0,    0,    0,      2332 },
        { 2371, 33, "Sound Macro Section 008 Name",       "MS008N", "",    0,  147,  0,   0,     0,    0,    0,      2364 },
        // arpeggiator
        { 2375, 45, "Sound Arp Direction",                "ArpDir", "",    0,  5,    0,   0,     7,    7,    0,      2108 },
        { 2376, 45, "Sound Arp Clock",                    "ArpClk", "",    1,  99,   0,   0,     1,    0,    fromBits (0x3E589600), 2108 },
        { 2383, 45, "Sound Arp Fix Velocity",             "ArpFix", "",    0,  44,   0,   0,     127,  127,  96,     2108 },
        { 2386, 45, "Sound Arp Highest Note",             "ArpHi ", "",    0,  73,   0,   0,     127,  127,  127,    2108 },
        { 2389, 45, "Sound Arp Pattern",                  "ArpPat", "",    0,  147,  0,   0,     1,    1,    0,      2108 },
        { 2391, 45, "Sound Arp Step Count",               "ArpStp", "",    0,  110,  0,   0,     1024, 1024, 0,      2108 },
        { 2393, 45, "Sound Arp Rand Position",            "ArpRPo", "",    1,  49,   0,   0,     1,    0,    0,      2372 },
        { 2525, 45, "Sound Arp Pattern Clear",            "ArpPtC", "",    0,  47,   0,   0,     1,    1,    0,      2521 },
        { 2527, 45, "Sound Arp Pattern Path",             "ArpPth", "",    0,  81,   0,   0,     1,    0,    0,      2527 },
        // MPE, metadata, internal rows, controllers and meters
        { 2491, 44, "Sound MPE Pressure To X",            "MPEX",   "%",   0,  48,   0,   0,     1,    0,    0,      2491 },
        { 2494, 44, "Sound Pack",                         "SPack",  "",    0,  147,  0,   0,     0,    0,    0,      2496 },
        { 2500, 44, "Sound Rating",                       "SRate",  "",    0,  48,   0,   0,     1,    0,    0.5f,   2500 },
        { 2510, 44, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      2501 },
        { 2511, 44, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    5,    0.5f,   2511 },
        { 2512, 44, "Sound Sound Dirty",                  "SDirty", "",    2,  38,   0,   0,     1,    1,    0,      2512 },
        { 2530, 44, "Sound Pitch Bend",                   "PtchBd", "",    0,  38,   0,   0,     1,    0,    0.5f,   2530 },
        { 2534, 44, "Sound MIDI Volume",                  "MIDIVl", "",    0,  38,   7,   0,     1,    0,    1,      2534 },
        { 2537, 44, "Sound Sustain Pedal",                "Sustn",  "",    0,  38,   64,  0,     1,    0,    0,      2537 },
        { 2539, 44, "Sound MPE Timbre",                   "MPETmb", "",    0,  38,   1,   0,     1,    0,    0,      2539 },
        { 2542, 44, "Sound FX Level",                     "",       "%",   0,  48,   0,   0,     1,    0,    1,      2542 },
        { 2543, 44, "Sound Fix Assign Count",             "",       "",    2,  44,   0,   0,     200,  200,  0,      2543 },
        { 2544, 44, "Sound TR02",                         "",       "",    2,  43,   0,   0,     1,    0,    0,      2544 },
        { 2551, 44, "Sound TR09",                         "",       "",    2,  43,   0,   0,     1,    0,    0,      2544 },
        { 2553, 44, "Sound VU Left",                      "VU L",   "dB",  2,  61,   0,   0,     1,    0,    0,      2553 },
    };

    const auto table = soundTable();
    // The 5 is the same part number that the first test expects in each row, so it is passed once
    // here rather than repeated in the list.
    for (const auto& expected : rows)
        catalogue_test::expectRow (table, 5, expected);
}

TEST (SoundTable, FloatBitsOfTheLevelDefault)
{
    // Defaults given by their float bits must carry exactly those bits, not a rounded decimal.
    const auto table = soundTable();
    // The first four are the oscillator levels, 23 rows apart; 208 is the drive's post gain and
    // 230 the volume. All six are meant to hold the same default.
    for (int row : { 103, 126, 149, 172, 208, 230 })
        EXPECT_EQ (bitsOf (table.rows[row].defaultValue), 0x3F56FC59u) << row;
}
