#include "model/catalogue/Catalogue.h"
#include "model/catalogue/CatalogueTexts.h"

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
float fromBits (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

const float level = fromBits (0x3F56FC59); // the recurring level default, about -6 dB
const char* const deg = "\xC2\xB0";

/** Every field of one row, as the catalogue documentation lists it. */
struct Expected
{
    int row;
    const char* name;
    const char* shortName;
    const char* unit;
    int flags;
    int kind;
    int midiController;
    float minimum;
    float maximum;
    float steps;
    float defaultValue;
    int prototype;
    int group;
};

void expectRow (const ParameterInfo& actual, const Expected& e, int part)
{
    SCOPED_TRACE ("row " + std::to_string (e.row) + " " + e.name);
    EXPECT_EQ (actual.index, e.row);
    EXPECT_EQ (actual.indexCopy, e.row);
    EXPECT_EQ (actual.part, part);
    EXPECT_EQ (actual.spare1, 0);
    EXPECT_EQ (actual.spare2, 0);
    EXPECT_STREQ (actual.name, e.name);
    EXPECT_STREQ (actual.shortName, e.shortName);
    EXPECT_STREQ (actual.unit, e.unit);
    EXPECT_EQ (actual.flags, e.flags);
    EXPECT_EQ (actual.kind, e.kind);
    EXPECT_EQ (actual.midiController, e.midiController);
    EXPECT_EQ (bitsOf (actual.minimum), bitsOf (e.minimum));
    EXPECT_EQ (bitsOf (actual.maximum), bitsOf (e.maximum));
    EXPECT_EQ (bitsOf (actual.steps), bitsOf (e.steps));
    EXPECT_EQ (bitsOf (actual.defaultValue), bitsOf (e.defaultValue));
    EXPECT_EQ (actual.prototype, e.prototype);
    EXPECT_EQ (actual.group, e.group);
}
} // namespace

TEST (SoundTable, HasEveryRowAtItsOwnIndex)
{
    const auto table = soundTable();
    ASSERT_EQ (table.numRows, 2603);
    ASSERT_NE (table.rows, nullptr);
    EXPECT_EQ (soundTable().rows, table.rows); // built once

    for (int i = 0; i < table.numRows; ++i)
    {
        const auto& row = table.rows[i];
        SCOPED_TRACE (i);
        EXPECT_EQ (row.index, i);
        EXPECT_EQ (row.indexCopy, row.index);
        EXPECT_EQ (row.part, 5);
        EXPECT_EQ (row.spare1, 0);
        EXPECT_EQ (row.spare2, 0);
        ASSERT_NE (row.name, nullptr);
        ASSERT_NE (row.shortName, nullptr);
        ASSERT_NE (row.unit, nullptr);
        EXPECT_EQ (std::strncmp (row.name, "Sound ", 6), 0) << row.name;
        EXPECT_LE (std::strlen (row.shortName), 6u) << row.shortName; // the views add one letter
        EXPECT_GE (row.prototype, 0);
        EXPECT_LT (row.prototype, table.numRows);
        EXPECT_GE (row.group, 0);
        EXPECT_LE (row.group, 49);
        EXPECT_TRUE (row.flags == 0 || row.flags == 1 || row.flags == 2);
    }
}

TEST (SoundTable, CountsPerFlagsAndKind)
{
    const auto table = soundTable();
    std::map<int, int> perFlags, perKind;
    int bareNames = 0;
    for (int i = 0; i < table.numRows; ++i)
    {
        ++perFlags[table.rows[i].flags];
        ++perKind[table.rows[i].kind];
        bareNames += std::strcmp (table.rows[i].name, "Sound ") == 0 ? 1 : 0;
    }

    EXPECT_EQ (perFlags[0], 1215);
    EXPECT_EQ (perFlags[1], 1242);
    EXPECT_EQ (perFlags[2], 146);

    EXPECT_EQ (perKind[37], 103);  // 102 placeholders and the first runtime row
    EXPECT_EQ (bareNames, 98);     // five placeholders carry a name of their own
    EXPECT_EQ (perKind[145], 120); // 30 generic rows in each of four effect slots
    EXPECT_EQ (perKind[91], 200);  // one destination per assignment
    EXPECT_EQ (perKind[146], 16);  // low and high of eight triggers
    EXPECT_EQ (perKind[17], 432);  // two sources per assignment, source A per modifier
    EXPECT_EQ (perKind[90], 32);
    EXPECT_EQ (perKind[87], 32);
    EXPECT_EQ (perKind[106], 128); // a slope per envelope stage
}

TEST (SoundTable, NamesAreUniqueAmongParameters)
{
    const auto table = soundTable();
    std::set<std::string> names;
    std::set<int> namedPlaceholders;
    for (int i = 0; i < table.numRows; ++i)
    {
        const auto& row = table.rows[i];
        if (row.kind == 37)
        {
            if (std::strcmp (row.name, "Sound ") != 0)
                namedPlaceholders.insert (i);
            continue;
        }
        EXPECT_TRUE (names.insert (row.name).second) << "duplicate " << row.name;
    }
    EXPECT_EQ (namedPlaceholders, (std::set<int> { 92, 107, 130, 153, 176 }));
}

TEST (SoundTable, DegreeRowsShareOneUnitText)
{
    const auto table = soundTable();
    int degreeRows = 0;
    for (int i = 0; i < table.numRows; ++i)
    {
        if (std::strcmp (table.rows[i].unit, deg) == 0)
        {
            ++degreeRows;
            EXPECT_EQ (table.rows[i].unit, Morvex::catalogue::degreeSign) << i;
        }
    }
    EXPECT_EQ (degreeRows, 4 + 8 * 8); // oscillator start phases, LFO slot start phases
}

TEST (SoundTable, SpotRowsOfEverySection)
{
    const Expected rows[] = {
        // row   name                                  short     unit   flg kind  ctl  min    max   steps default proto group
        // common, zone and triggers
        { 0,    "Sound Version",                      "",       "",    2,  38,   -1,  0,     999,  999,  20,     0,    43 },
        { 1,    "Sound Self Contained",               "Self",   "",    0,  47,   0,   0,     1,    1,    0,      1,    44 },
        { 6,    "Sound Low Vel",                      "LoVel",  "",    0,  44,   0,   0,     127,  127,  1,      6,    0 },
        { 12,   "Sound Trigger Delay Time",           "TrgDTm", "ms",  0,  88,   0,   0,     1,    0,    0,      12,   1 },
        { 15,   "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      0,    1 },
        { 16,   "Sound Trigger 00 Logic",             "Tr00Lo", "",    0,  1,    0,   0,     2,    2,    0,      16,   1 },
        { 18,   "Sound Trigger 00 Low",               "Tr00Lo", "",    0,  146,  0,   0,     127,  127,  0,      18,   1 },
        { 21,   "Sound Trigger 00 Time",              "Tr00Ti", "",    0,  88,   0,   0,     1,    0,    1,      21,   1 },
        { 28,   "Sound Trigger 01 Time",              "Tr01Ti", "",    0,  88,   0,   0,     1,    0,    0,      21,   1 },
        { 66,   "Sound Trigger 07 Type",              "Tr07Tp", "",    0,  4,    0,   0,     7,    7,    0,      17,   1 },
        { 71,   "Sound Trigger 07 Clock",             "Tr07Cl", "",    0,  89,   0,   0,     1,    0,    0,      22,   1 },
        // voices, unison and pitch
        { 72,   "Sound Voice Assign",                 "VcAsgn", "",    1,  28,   0,   0,     4,    4,    0,      72,   44 },
        { 73,   "Sound Unison Count",                 "UNum",   "",    1,  44,   0,   1,     16,   15,   1,      73,   44 },
        { 76,   "Sound Uni Transpose 01",             "UniT01", "",    1,  44,   0,   -60,   60,   120,  0,      76,   44 },
        { 91,   "Sound Uni Transpose 16",             "UniT16", "",    1,  44,   0,   -60,   60,   120,  0,      76,   44 },
        { 92,   "Sound Tuning Scale",                 "",       "",    0,  37,   0,   0,     1,    0,    0,      92,   44 },
        { 99,   "Sound Detune",                       "Det",    "",    1,  76,   0,   -0.5f, 0.5f, 0,    0,      99,   44 },
        { 100,  "Sound Pitch",                        "Pitch",  "",    1,  78,   0,   0,     1,    0,    0,      100,  44 },
        // oscillators
        { 93,   "Sound FM Algorithm",                 "FMAlg",  "",    0,  45,   0,   0,     10,   10,   0,      93,   2 },
        { 94,   "Sound Ring Mod",                     "RMod",   "dB",  1,  61,   0,   0,     1,    0,    0,      94,   2 },
        { 101,  "Sound Osc 1 Active",                 "O1Act",  "",    0,  47,   0,   0,     1,    1,    1,      101,  2 },
        { 124,  "Sound Osc 2 Active",                 "O2Act",  "",    0,  47,   0,   0,     1,    1,    0,      101,  2 },
        { 103,  "Sound Osc 1 Level",                  "O1Lvl",  "dB",  1,  61,   0,   0,     1,    0,    level,  103,  2 },
        { 125,  "Sound Osc 2 Type",                   "O2Type", "",    0,  9,    0,   0,     8,    8,    1,      102,  2 },
        { 131,  "Sound Osc 2 Pitch",                  "O2Pitc", "Hz",  1,  78,   0,   0,     1,    0,    0,      108,  2 },
        { 133,  "Sound Osc 2 Start Phase",            "O2Strt", deg,   1,  80,   0,   0,     1,    0,    0,      110,  2 },
        { 156,  "Sound Osc 3 Start Phase",            "O3Strt", deg,   1,  80,   0,   0,     1,    0,    0,      111,  2 },
        { 180,  "Sound Osc 4 Saturation",             "O4Sat",  "%",   1,  52,   0,   0,     1,    0,    0.5f,   110,  2 },
        { 115,  "Sound Osc 1 Sample Legato",          "O1SLeg", "",    0,  47,   0,   0,     1,    1,    0,      115,  2 },
        { 162,  "Sound Osc 3 Sample Path",            "O3SPth", "",    1,  81,   0,   0,     1,    0,    0,      116,  2 },
        { 163,  "Sound Osc 3 Sample Set",             "O3SSet", "",    0,  45,   0,   0,     4095, 4095, 0,      117,  2 },
        { 165,  "Sound Osc 3 Sample Vel Shift",       "O3SVSh", "",    1,  44,   0,   -127,  127,  0,    0,      119,  2 },
        { 176,  "Sound Osc 4 Ratio",                  "O4Rat",  "",    0,  37,   0,   0,     1,    0,    0,      107,  2 },
        { 189,  "Sound Osc 4 FM Feedback",            "O4Fdbk", "%",   1,  50,   0,   0,     1,    0,    0,      189,  2 },
        { 166,  "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      0,    2 },
        { 193,  "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      0,    2 },
        { 2398, "Sound Osc 1 Grain Density",          "O1GNm",  "",    1,  139,  0,   0,     1,    0,    0.5f,   114,  2 },
        { 2422, "Sound Osc 2 Grain Window",           "O2GWn",  "",    0,  10,   0,   0,     5,    5,    0,      2108, 3 },
        { 2447, "Sound Osc 3 Grain Speed",            "O3GSp",  "x",   1,  141,  0,   -1,    1,    0,    0.1f,   114,  4 },
        { 2472, "Sound Osc 4 Grain Pitch",            "O4GIn",  "s.c", 1,  142,  0,   -1,    1,    0,    0,      114,  5 },
        { 2434, "Sound Osc 2 Super Wave Mix",         "O2SWM",  "%",   1,  84,   0,   0,     1,    0,    0,      114,  3 },
        { 2436, "Sound Osc 2 Sample Set Count",       "O2SSC",  "",    0,  44,   0,   0,     4095, 4095, 0,      117,  3 },
        { 2484, "Sound Osc 4 Note Off Trigger",       "O4NOf",  "",    0,  13,   0,   0,     2,    2,    0,      2415, 5 },
        { 2489, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      2501, 5 },
        { 2516, "Sound Osc 4 Sample List",            "O4SmpL", "",    0,  47,   0,   0,     1,    1,    0,      2513, 3 },
        { 2519, "Sound Osc 3 Sample Name",            "O3SmpN", "",    0,  147,  0,   0,     1,    0,    0,      2517, 2 },
        { 2524, "Sound Osc 4 Sample Clear",           "O4SmpC", "",    0,  47,   0,   0,     1,    1,    0,      2521, 2 },
        { 2598, "Sound Osc 4 Current Sample Name",    "O4SmpN", "",    0,  147,  0,   0,     1,    0,    0,      2517, 5 },
        { 2599, "Sound Osc 1 Sample Error",           "O1SmpE", "",    0,  147,  0,   0,     1,    0,    0,      2517, 2 },
        // filters and drive
        { 194,  "Sound Filter 1 Active",              "F Act",  "",    0,  47,   0,   0,     1,    1,    0,      194,  10 },
        { 200,  "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      200,  10 },
        { 208,  "Sound Drive Post Gain",              "DrPost", "",    0,  61,   0,   0,     1,    0,    level,  208,  11 },
        { 211,  "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      209,  11 },
        { 214,  "Sound Filter 2 Type",                "F2Type", "",    0,  15,   0,   0,     16,   16,   0,      195,  10 },
        { 218,  "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      199,  10 },
        { 221,  "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      202,  10 },
        // glide, amplifier and routing
        { 225,  "Sound Glide Rate",                   "GldRte", "",    1,  105,  0,   0,     1,    0,    0.25f,  225,  6 },
        { 227,  "Sound Pitch Bend Down",              "PB Dwn", "",    1,  44,   0,   -60,   60,   120,  -3,     227,  6 },
        { 230,  "Sound Volume",                       "Volume", "dB",  1,  61,   0,   0,     1,    0,    level,  230,  13 },
        { 232,  "Sound Output Bus",                   "Bus",    "",    0,  31,   0,   0,     3,    3,    0,      232,  13 },
        { 235,  "Sound Sostenuto Pedal Active",       "SosteA", "",    0,  47,   0,   0,     1,    1,    1,      235,  44 },
        // equaliser
        { 1165, "Sound EQ Active",                    "EQ Act", "",    0,  47,   0,   0,     1,    1,    0,      1165, 14 },
        { 1167, "Sound EQ Low Frequency",             "EQLoFr", "Hz",  1,  104,  0,   0,     1,    0,    fromBits (0x3E73E68C), 1167, 14 },
        { 1170, "Sound EQ Mid 1 Frequency",           "EQM1Fr", "Hz",  1,  104,  0,   0,     1,    0,    fromBits (0x3EC8D78C), 1170, 14 },
        { 1173, "Sound EQ Mid 2 Frequency",           "EQM2Fr", "Hz",  1,  104,  0,   0,     1,    0,    fromBits (0x3F146CC9), 1173, 14 },
        { 1174, "Sound EQ Mid 2 Gain",                "EQM2Gn", "dB",  1,  113,  0,   -1,    1,    0,    0,      1174, 14 },
        { 1176, "Sound EQ High Type",                 "EQHiTp", "",    1,  24,   0,   0,     2,    2,    0,      1176, 14 },
        { 1177, "Sound EQ High Frequency",            "EQHiFr", "Hz",  1,  104,  0,   0,     1,    0,    fromBits (0x3F4C26E1), 1177, 14 },
        { 1179, "Sound EQ High Quality",              "EQHiQ",  "",    1,  112,  0,   0,     1,    0,    0,      1179, 14 },
        // effect slots and their meters
        { 1180, "Sound FX1 Active",                   "FX1Act", "",    0,  47,   0,   0,     1,    1,    0,      1180, 15 },
        { 1182, "Sound FX1 00",                       "FX1 00", "",    1,  145,  0,   0,     1,    0,    0,      1182, 15 },
        { 1213, "Sound FX2 Type",                     "FX2Typ", "",    0,  21,   0,   0,     8,    8,    0,      1181, 16 },
        { 1250, "Sound FX3 04",                       "FX3 04", "",    1,  145,  0,   0,     1,    0,    0,      1186, 17 },
        { 1307, "Sound FX4 29",                       "FX4 29", "",    1,  145,  0,   0,     1,    0,    0,      1211, 18 },
        { 2583, "Sound Compressor 1 RMS",             "C1RMS",  "",    2,  61,   0,   0,     1,    0,    0,      2583, 15 },
        { 2590, "Sound Compressor 4 Gain",            "C4Gn ",  "",    2,  61,   0,   0,     1,    0,    0,      2587, 18 },
        { 2592, "Sound Compressor 2 Output",          "C2Out",  "",    2,  61,   0,   0,     1,    0,    0,      2591, 16 },
        // LFOs
        { 237,  "Sound LFO 1 Active",                 "L1 Act", "",    0,  47,   0,   0,     1,    1,    1,      237,  21 },
        { 298,  "Sound LFO 2 Fade",                   "L2Fade", "",    1,  101,  0,   -1,    1,    0,    0,      241,  22 },
        { 244,  "Sound LFO 1 Level",                  "L1Lvl",  "%",   1,  50,   0,   0,     1,    0,    1,      244,  21 },
        { 301,  "Sound LFO 2 Level",                  "L2Lvl",  "%",   1,  50,   0,   0,     1,    0,    1,      244,  21 },
        { 358,  "Sound ",                             "",       "",    0,  37,   0,   0,     1,    0,    0,      245,  21 },
        { 644,  "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      245,  21 },
        { 246,  "Sound LFO 1 Shape 1",                "L1Shp1", "",    0,  29,   0,   0,     11,   11,   0,      246,  21 },
        { 249,  "Sound LFO 1 Start Phase 1",          "L1Phs1", deg,   1,  80,   0,   0,     1,    0,    0,      249,  21 },
        { 418,  "Sound LFO 4 Rate 1",                 "L4Rt1",  "",    1,  98,   0,   0,     1,    0,    0.5f,   247,  24 },
        { 425,  "Sound LFO 4 Clock Rate 2",           "L4CRt2", "",    1,  99,   0,   0,     1,    0,    0,      248,  24 },
        { 692,  "Sound LFO 8 Depth 8",                "L8Dpt8", "%",   1,  48,   0,   -1,    1,    0,    1,      251,  28 },
        { 2555, "Sound LFO 1 Phase",                  "L1Ph",   "",    2,  80,   0,   -1,    1,    0,    0,      2555, 21 },
        { 2570, "Sound LFO 8 Output",                 "L8Out",  "",    2,  38,   0,   -1,    1,    0,    0,      2563, 28 },
        { 2578, "Sound LFO 8 Slot Output",            "L8SOut", "",    2,  38,   0,   -1,    1,    0,    0,      2563, 28 },
        // envelopes
        { 693,  "Sound Env 1 Type",                   "E1Type", "",    0,  18,   0,   0,     1,    1,    0,      693,  29 },
        { 811,  "Sound Env 2 Type",                   "E2Type", "",    0,  18,   0,   0,     1,    1,    0,      697,  30 },
        { 929,  "Sound Env 3 Type",                   "E3Type", "",    0,  18,   0,   0,     1,    1,    0,      697,  31 },
        { 1047, "Sound Env 4 Type",                   "E4Type", "",    0,  18,   0,   0,     1,    1,    0,      693,  32 },
        { 814,  "Sound Env 2 Stage Count",            "E2Cnt",  "",    0,  45,   0,   0,     31,   31,   2,      696,  30 },
        { 937,  "Sound Env 3 Zoom",                   "E3Zoom", "",    0,  38,   0,   0,     1,    0,    0.5f,   701,  31 },
        { 705,  "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      705,  29 },
        { 1164, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      705,  32 },
        { 1062, "Sound Env 4 All Rates",              "E4AllR", "",    1,  105,  0,   0,     1,    0,    0,      708,  32 },
        { 713,  "Sound Env 1 Level 00",               "E1L00",  "%",   1,  50,   0,   0,     1,    0,    1,      713,  29 },
        { 832,  "Sound Env 2 Rate 01",                "E2R01",  "",    1,  105,  0,   0,     1,    0,    0.25f,  711,  30 },
        { 833,  "Sound Env 2 Slope 01",               "E2S01",  "",    1,  106,  0,   -1,    1,    0,    -1,     712,  30 },
        { 834,  "Sound Env 2 Level 01",               "E2L01",  "%",   1,  50,   0,   0,     1,    0,    0.5f,   713,  30 },
        { 953,  "Sound Env 3 Rate 02",                "E3R02",  "",    1,  105,  0,   0,     1,    0,    0.1f,   711,  31 },
        { 955,  "Sound Env 3 Level 02",               "E3L02",  "%",   1,  50,   0,   0,     1,    0,    0,      713,  31 },
        { 1160, "Sound Env 4 Level 31",               "E4L31",  "%",   1,  50,   0,   0,     1,    0,    0,      713,  32 },
        { 2582, "Sound Env 4 Progress",               "E4Prg",  "",    2,  48,   0,   0,     1,    0,    0,      2579, 32 },
        // modulation assignments
        { 1308, "Sound Assign 001 Source 1",          "A001S1", "",    0,  17,   0,   0,     95,   95,   2,      1308, 19 },
        { 1310, "Sound Assign 001 Destination",       "A001Ds", "",    0,  91,   0,   0,     2602, 2602, 108,    1310, 19 },
        { 1311, "Sound Assign 001 Depth",             "A001Dp", "%",   1,  82,   0,   -1,    1,    0,    1,      1311, 19 },
        { 1324, "Sound Assign 005 Source 1",          "A005S1", "",    0,  17,   0,   0,     95,   95,   3,      1308, 19 },
        { 1328, "Sound Assign 006 Source 1",          "A006S1", "",    0,  17,   0,   0,     95,   95,   20,     1308, 19 },
        { 1329, "Sound Assign 006 Source 2",          "A006S2", "",    0,  17,   0,   0,     95,   95,   1,      1309, 19 },
        { 1330, "Sound Assign 006 Destination",       "A006Ds", "",    0,  91,   0,   0,     2602, 2602, 196,    1310, 19 },
        { 1331, "Sound Assign 006 Depth",             "A006Dp", "%",   1,  82,   0,   -1,    1,    0,    0,      1311, 19 },
        { 1333, "Sound Assign 007 Source 2",          "A007S2", "",    0,  17,   0,   0,     95,   95,   0,      1309, 19 },
        { 2107, "Sound Assign 200 Depth",             "A200Dp", "%",   1,  82,   0,   -1,    1,    0,    0,      1311, 19 },
        // modifiers and macros
        { 2108, "Sound Modifier 001 Source A",        "X001 A", "",    0,  17,   0,   0,     95,   95,   0,      2108, 20 },
        { 2114, "Sound Modifier 002 Source B",        "X002 B", "",    0,  90,   0,   0,     95,   95,   0,      2109, 20 },
        { 2266, "Sound Modifier 032 Operation",       "X032 O", "",    0,  20,   0,   0,     24,   24,   0,      2111, 20 },
        { 2267, "Sound Modifier 032 Result",          "X032 R", "",    0,  48,   0,   -1,    1,    0,    0,      2112, 20 },
        { 2268, "Sound Macro 001 Polarity",           "M001P",  "",    0,  47,   0,   0,     1,    1,    0,      2268, 33 },
        { 2331, "Sound Macro 032",                    "M032",   "",    0,  87,   0,   0,     1,    0,    0,      2300, 33 },
        { 2363, "Sound Macro 032 Name",               "M032N",  "",    0,  147,  0,   0,     0,    0,    0,      2332, 33 },
        { 2371, "Sound Macro Section 008 Name",       "MS008N", "",    0,  147,  0,   0,     0,    0,    0,      2364, 33 },
        // arpeggiator
        { 2375, "Sound Arp Direction",                "ArpDir", "",    0,  5,    0,   0,     7,    7,    0,      2108, 45 },
        { 2376, "Sound Arp Clock",                    "ArpClk", "",    1,  99,   0,   0,     1,    0,    fromBits (0x3E589600), 2108, 45 },
        { 2383, "Sound Arp Fix Velocity",             "ArpFix", "",    0,  44,   0,   0,     127,  127,  96,     2108, 45 },
        { 2386, "Sound Arp Highest Note",             "ArpHi ", "",    0,  73,   0,   0,     127,  127,  127,    2108, 45 },
        { 2389, "Sound Arp Pattern",                  "ArpPat", "",    0,  147,  0,   0,     1,    1,    0,      2108, 45 },
        { 2391, "Sound Arp Step Count",               "ArpStp", "",    0,  110,  0,   0,     1024, 1024, 0,      2108, 45 },
        { 2393, "Sound Arp Rand Position",            "ArpRPo", "",    1,  49,   0,   0,     1,    0,    0,      2372, 45 },
        { 2525, "Sound Arp Pattern Clear",            "ArpPtC", "",    0,  47,   0,   0,     1,    1,    0,      2521, 45 },
        { 2527, "Sound Arp Pattern Path",             "ArpPth", "",    0,  81,   0,   0,     1,    0,    0,      2527, 45 },
        // MPE, metadata, internal rows, controllers and meters
        { 2491, "Sound MPE Pressure To X",            "MPEX",   "%",   0,  48,   0,   0,     1,    0,    0,      2491, 44 },
        { 2494, "Sound Pack",                         "SPack",  "",    0,  147,  0,   0,     0,    0,    0,      2496, 44 },
        { 2500, "Sound Rating",                       "SRate",  "",    0,  48,   0,   0,     1,    0,    0.5f,   2500, 44 },
        { 2510, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    0,    0,      2501, 44 },
        { 2511, "Sound ",                             "",       "",    2,  37,   0,   0,     1,    5,    0.5f,   2511, 44 },
        { 2512, "Sound Sound Dirty",                  "SDirty", "",    2,  38,   0,   0,     1,    1,    0,      2512, 44 },
        { 2530, "Sound Pitch Bend",                   "PtchBd", "",    0,  38,   0,   0,     1,    0,    0.5f,   2530, 44 },
        { 2534, "Sound MIDI Volume",                  "MIDIVl", "",    0,  38,   7,   0,     1,    0,    1,      2534, 44 },
        { 2537, "Sound Sustain Pedal",                "Sustn",  "",    0,  38,   64,  0,     1,    0,    0,      2537, 44 },
        { 2539, "Sound MPE Timbre",                   "MPETmb", "",    0,  38,   1,   0,     1,    0,    0,      2539, 44 },
        { 2542, "Sound FX Level",                     "",       "%",   0,  48,   0,   0,     1,    0,    1,      2542, 44 },
        { 2543, "Sound Fix Assign Count",             "",       "",    2,  44,   0,   0,     200,  200,  0,      2543, 44 },
        { 2544, "Sound TR02",                         "",       "",    2,  43,   0,   0,     1,    0,    0,      2544, 44 },
        { 2551, "Sound TR09",                         "",       "",    2,  43,   0,   0,     1,    0,    0,      2544, 44 },
        { 2553, "Sound VU Left",                      "VU L",   "dB",  2,  61,   0,   0,     1,    0,    0,      2553, 44 },
    };

    const auto table = soundTable();
    for (const auto& expected : rows)
        expectRow (table.rows[expected.row], expected, 5);
}

TEST (SoundTable, FloatBitsOfTheLevelDefault)
{
    // Defaults given by their float bits must carry exactly those bits, not a rounded decimal.
    const auto table = soundTable();
    for (int row : { 103, 126, 149, 172, 208, 230 })
        EXPECT_EQ (bitsOf (table.rows[row].defaultValue), 0x3F56FC59u) << row;
}
