/*
 * Tests the parameter tables of the nine effect types, numbered 0 to 8. They are reached in two
 * ways: getEffectParameterTable returns the rows and writes their count through its second
 * argument, while effectTypeTable returns both together. Types 6, 7 and 8 must share one table,
 * and numbers outside the range must give null and a count of 0. Common rules are checked on every
 * row, exact values on a few.
 */
#include "model/catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <cstring>

using Morvex::ParameterInfo;

TEST (EffectParameterTables, CountsPerTypeAndTheSharedReverbTable)
{
    // Indexed by effect type; the last three agree because those types share their rows.
    const int counts[] = { 6, 9, 8, 8, 3, 13, 16, 16, 16 };

    for (int type = 0; type < 9; ++type)
    {
        // No table has -1 rows, so a call that leaves the count unwritten fails.
        int count = -1;
        const auto* rows = Morvex::getEffectParameterTable (type, count);
        ASSERT_NE (rows, nullptr) << type;
        EXPECT_EQ (count, counts[type]) << type;
    }

    int count6 = 0, count7 = 0, count8 = 0;
    // Compares addresses, so an equal copy of the rows would not pass.
    EXPECT_EQ (Morvex::getEffectParameterTable (7, count7), Morvex::getEffectParameterTable (6, count6));
    EXPECT_EQ (Morvex::getEffectParameterTable (8, count8), Morvex::getEffectParameterTable (6, count6));

    for (const auto type : { -1, 9, 100 })
    {
        // Starts non-zero to prove that a failed lookup resets the count.
        int count = 5;
        EXPECT_EQ (Morvex::getEffectParameterTable (type, count), nullptr);
        EXPECT_EQ (count, 0);
    }
}

TEST (EffectParameterTables, CommonFieldsOfEveryRow)
{
    for (int type = 0; type < 9; ++type)
    {
        const auto table = Morvex::catalogue::effectTypeTable (type);

        for (int i = 0; i < table.numRows; ++i)
        {
            const auto& r = table.rows[i];
            EXPECT_EQ (r.index, i);
            EXPECT_EQ (r.indexCopy, i);
            EXPECT_EQ (r.part, 5);
            EXPECT_EQ (r.midiController, -1);
            EXPECT_EQ (r.spare1, 0);
            EXPECT_EQ (r.spare2, 0);
            // Type 4 numbers its prototypes from 195, so its three rows give 195, 196 and 197;
            // elsewhere the prototype is the row's own index.
            EXPECT_EQ (r.prototype, type == 4 ? 195 + i : i);
            EXPECT_TRUE (std::strncmp (r.name, "Sound ", 6) == 0) << r.name;
            EXPECT_LE (std::strlen (r.shortName), 7u) << r.name;
            EXPECT_GE (r.defaultValue, r.minimum) << r.name;
            EXPECT_LE (r.defaultValue, r.maximum) << r.name;
        }
    }
}

TEST (EffectParameterTables, SpotRows)
{
    struct Spot
    {
        // The first two fields select the row and the rest are its expected contents.
        int type, row;
        const char *name, *shortName, *unit;
        int group, flags, kind;
        float minimum, maximum, steps, defaultValue;
    };

    const Spot spots[] = {
        { 0, 0, "Sound Overdrive Type", "ODType", "", 11, 0, 16, 0, 5, 5, 0 },
        { 0, 4, "Sound Overdrive Post Gain", "ODPost", "dB", 11, 1, 61, 0, 1, 0, 1 },
        { 1, 0, "Sound Chorus Mix", "CH Mix", "%", 40, 1, 48, 0, 1, 0, 0.707f },
        { 1, 8, "Sound Chorus Auto Depth", "ChMdDp", "", 40, 1, 47, 0, 1, 1, 1 },
        { 2, 1, "Sound Phaser Stage Count", "PHStge", "", 39, 1, 25, 0, 5, 5, 3 },
        { 3, 7, "Sound Compressor Gain Reduction", "", "dB", 38, 2, 61, 0, 1, 0, 1 },
        { 4, 0, "Sound Filter Type", "FType", "", 10, 0, 15, 0, 16, 16, 0 },
        { 4, 2, "Sound Filter Resonance", "FReso", "%", 10, 1, 48, 0, 1, 0, 0 },
        { 5, 3, "Sound Delay Clock", "DL Clk", "", 41, 1, 130, 0, 1, 0, 0.524f },
        { 5, 12, "Sound Delay Pan", "DL Pan", "", 41, 1, 62, 0, 1, 0, 0.5f },
        { 6, 1, "Sound Reverb Type", "RVType", "", 42, 1, 27, 0, 4, 4, 0 },
        { 8, 5, "Sound Reverb Decay", "RV Dcy", "s", 42, 1, 133, 0, 1, 0, 0.25f },
    };

    for (const auto& s : spots)
    {
        const auto& r = Morvex::catalogue::effectTypeTable (s.type).rows[s.row];
        EXPECT_STREQ (r.name, s.name);
        EXPECT_STREQ (r.shortName, s.shortName) << s.name;
        EXPECT_STREQ (r.unit, s.unit) << s.name;
        EXPECT_EQ (r.group, s.group) << s.name;
        EXPECT_EQ (r.flags, s.flags) << s.name;
        EXPECT_EQ (r.kind, s.kind) << s.name;
        EXPECT_EQ (r.minimum, s.minimum) << s.name;
        EXPECT_EQ (r.maximum, s.maximum) << s.name;
        EXPECT_EQ (r.steps, s.steps) << s.name;
        // Exact float comparison, so a default such as 0.707f must be written identically in the
        // table.
        EXPECT_EQ (r.defaultValue, s.defaultValue) << s.name;
    }
}

TEST (EffectParameterTables, ModSpreadRowsShareTheOneDegreeText)
{
    const auto& chorus = Morvex::catalogue::effectTypeTable (1).rows[6];
    const auto& phaser = Morvex::catalogue::effectTypeTable (2).rows[7];

    EXPECT_STREQ (chorus.name, "Sound Chorus Mod Spread");
    EXPECT_STREQ (phaser.name, "Sound Phaser Mod Spread");
    // These two bytes are the degree sign in UTF-8.
    EXPECT_STREQ (chorus.unit, "\xc2\xb0");
    // Compares pointers, not text: both rows must use the one shared string.
    EXPECT_EQ (chorus.unit, Morvex::catalogue::degreeUnit);
    EXPECT_EQ (phaser.unit, Morvex::catalogue::degreeUnit);
}
