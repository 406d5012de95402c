/*
 * Checks the two tables that restate the Sound table row for row, one as modulation sources and
 * one as destinations. Names, group, controller and prototype are compared with the Sound row of
 * the same number, while kind, flags, range and steps follow one of three shapes: live,
 * placeholder or other. Counts over the whole table and a list of sample rows cover those shapes
 * from two sides. Dest rows whose kind or unit is checked for the pitch destinations first go
 * through asTableGivesIt, because the parameter manager may already have altered them in the same
 * process.
 */
#include "model/catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using Morvex::ParameterInfo;
using Morvex::catalogue::Table;
using Morvex::catalogue::soundDestTable;
using Morvex::catalogue::soundSourceTable;
using Morvex::catalogue::soundTable;

namespace
{
// What differs between the two views, so that one loop can test both.
struct ViewCase
{
    const char* label;
    // Kept as a function rather than a fetched table, so the test can call it twice and compare
    // the addresses.
    Table (*table)();
    const char* namePrefix;
    const char* shortPrefix;
};

/** The parameter manager re-marks the Dest rows of the five pitch destinations (kind 83, unit
    "s.c") once it is built; a test binary that also builds the manager may see either form.
    Returns the row with those two fields as the table itself gives them. */
ParameterInfo asTableGivesIt (ParameterInfo row)
{
    // Row 100 is the overall pitch; the other four are the oscillator pitches, 23 rows apart from
    // 108.
    const bool pitchRow = row.index == 100 || row.index == 108 || row.index == 131
                       || row.index == 154 || row.index == 177;
    // Undoes the change only when both fields have it. A row with just one of them altered is
    // returned as it is and fails the caller's checks. The parameter is a copy, so the shared
    // table is never written.
    if (pitchRow && row.kind == 83 && std::strcmp (row.unit, "s.c") == 0)
    {
        row.kind = 82;
        row.unit = "%";
    }
    return row;
}

const ViewCase views[] = {
    { "Sound Source", soundSourceTable, "Sound Source ", "S" },
    { "Sound Dest", soundDestTable, "Sound Dest ", "D" },
};
} // namespace

// Covers the fields that come from the Sound row. Kind and unit are left out, so the Dest rows can
// be read directly without asTableGivesIt.
TEST (SoundViewTables, RepeatTheSoundRowsUnderTheirOwnPrefix)
{
    const auto sound = soundTable();

    for (const auto& view : views)
    {
        SCOPED_TRACE (view.label);
        const auto table = view.table();
        // Stops before the loop if the size is off, since the same index is also used on the Sound
        // table.
        ASSERT_EQ (table.numRows, 2603);
        EXPECT_EQ (view.table().rows, table.rows); // built once

        for (int i = 0; i < table.numRows; ++i)
        {
            const auto& row = table.rows[i];
            const auto& soundRow = sound.rows[i];
            SCOPED_TRACE (i);
            EXPECT_EQ (row.index, i);
            EXPECT_EQ (row.indexCopy, i);
            EXPECT_EQ (row.part, 5);
            EXPECT_EQ (row.spare1, 0);
            EXPECT_EQ (row.spare2, 0);
            EXPECT_EQ (row.group, soundRow.group);
            EXPECT_EQ (row.midiController, soundRow.midiController);
            // Prototype numbers are carried over unchanged, so in a view they mean the view's own
            // row of that number.
            EXPECT_EQ (row.prototype, soundRow.prototype);
            // The Sound default is not carried over: Volume has a non-zero default there and 0
            // here.
            EXPECT_EQ (row.defaultValue, 0.0f);
            // Skipping six characters drops the leading "Sound " just once, so "Sound Sound Dirty"
            // becomes "Sound Source Sound Dirty".
            EXPECT_EQ (std::string (row.name), view.namePrefix + std::string (soundRow.name + 6));
            // A Sound row with an empty short name ends up with the letter alone.
            EXPECT_EQ (std::string (row.shortName), view.shortPrefix + std::string (soundRow.shortName));
            EXPECT_LE (std::strlen (row.shortName), 7u);
        }
    }
}

TEST (SoundViewTables, CountsOfLiveRowsAndPlaceholders)
{
    int sourceLive = 0, sourceFree = 0, sourceInternal = 0;
    int destLive = 0, destFree = 0, destInternal = 0;
    const auto source = soundSourceTable();
    const auto dest = soundDestTable();

    for (int i = 0; i < source.numRows; ++i)
    {
        const auto& s = source.rows[i];
        // Without this step a built manager would turn five live rows into kind 83, giving 1470
        // instead of 1475, and their unit would no longer be "%".
        const auto d = asTableGivesIt (dest.rows[i]);
        sourceLive += s.kind == 147 ? 1 : 0;
        destLive += d.kind == 82 ? 1 : 0;
        // Flags separate the two uses of kind 37 in the views: 0 for a placeholder, 2 for a row
        // that is not offered. They are not the Sound row's flags; row 15 has 2 there and 0 here.
        sourceFree += s.kind == 37 && s.flags == 0 ? 1 : 0;
        destFree += d.kind == 37 && d.flags == 0 ? 1 : 0;
        sourceInternal += s.kind == 37 && s.flags == 2 ? 1 : 0;
        destInternal += d.kind == 37 && d.flags == 2 ? 1 : 0;
        EXPECT_STREQ (s.unit, "") << i;
        EXPECT_STREQ (d.unit, "%") << i;
    }

    EXPECT_EQ (sourceLive, 1475);
    EXPECT_EQ (destLive, 1475);
    EXPECT_EQ (sourceFree, 102); // where the Sound row is a placeholder, row 2511 excepted
    EXPECT_EQ (destFree, 102);
    // This comes to 1026. As the three groups don't overlap and add up to 2603, no row can have
    // some other combination of kind and flags.
    EXPECT_EQ (sourceInternal, 2603 - 1475 - 102);
    EXPECT_EQ (destInternal, 2603 - 1475 - 102);
}

TEST (SoundViewTables, RowShapeFollowsTheSoundRow)
{
    struct Case
    {
        int row;
        const char* soundName;
        enum Shape { live, placeholder, other } shape;
        // Read only for "other" rows; in the cases below it is non-zero for those and 0 for the
        // rest. It has to be a float, because a non-constant int would be a narrowing conversion
        // in the braces that build a Shape.
        float soundSteps; // kept by the Dest row of an "other" row
    };

    // Which Sound rows are live in the views, as the Sound rows' tables mark them.
    const Case cases[] = {
        { 0,    "Version",                Case::other,       999 },
        { 11,   "Trigger Delay Clock Active", Case::other,   1 },
        { 12,   "Trigger Delay Time",     Case::live,        0 },
        { 15,   "",                       Case::placeholder, 0 },
        { 73,   "Unison Count",           Case::other,       15 },
        { 92,   "Tuning Scale",           Case::placeholder, 0 },
        { 100,  "Pitch",                  Case::live,        0 },
        { 108,  "Osc 1 Pitch",            Case::live,        0 },
        { 116,  "Osc 1 Sample Path",      Case::live,        0 },
        { 118,  "Osc 1 Sample Key Shift", Case::live,        0 },
        { 130,  "Osc 2 Ratio",            Case::placeholder, 0 },
        { 230,  "Volume",                 Case::live,        0 },
        { 358,  "",                       Case::placeholder, 0 },
        { 701,  "Env 1 Zoom",             Case::live,        0 },
        { 1182, "FX1 00",                 Case::live,        0 },
        { 1310, "Assign 001 Destination", Case::other,       2602 },
        { 1311, "Assign 001 Depth",       Case::live,        0 },
        { 2268, "Macro 001 Polarity",     Case::other,       1 },
        { 2332, "Macro 001 Name",         Case::live,        0 },
        { 2388, "Arp MIDI Data",          Case::live,        0 },
        { 2389, "Arp Pattern",            Case::other,       1 },
        { 2493, "Name",                   Case::live,        0 },
        { 2511, "",                       Case::other,       5 },
        { 2512, "Sound Dirty",            Case::other,       1 },
        { 2517, "Osc 1 Sample Name",      Case::live,        0 },
        { 2542, "FX Level",               Case::live,        0 },
        { 2543, "Fix Assign Count",       Case::other,       200 },
        { 2544, "TR02",                   Case::live,        0 },
        { 2602, "Osc 4 Sample Error",     Case::live,        0 },
    };

    struct Shape
    {
        int kind;
        int flags;
        float minimum;
        float maximum;
        float steps;
    };

    // Failures inside the lambda are reported at its own lines, so the trace set in the loop is
    // what tells which row was being checked.
    const auto expectShape = [] (const ParameterInfo& row, const Shape& shape)
    {
        EXPECT_EQ (row.kind, shape.kind);
        EXPECT_EQ (row.flags, shape.flags);
        EXPECT_EQ (row.minimum, shape.minimum);
        EXPECT_EQ (row.maximum, shape.maximum);
        EXPECT_EQ (row.steps, shape.steps);
    };

    const auto source = soundSourceTable();
    const auto dest = soundDestTable();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        const auto& s = source.rows[c.row];
        const auto d = asTableGivesIt (dest.rows[c.row]);
        // Checking the name first confirms that the row number still refers to the parameter this
        // case was written for.
        EXPECT_EQ (std::string (s.name), std::string ("Sound Source ") + c.soundName);
        EXPECT_EQ (std::string (d.name), std::string ("Sound Dest ") + c.soundName);

        switch (c.shape)
        {
            case Case::live:
                expectShape (s, { 147, 0, 0, 200, 200 });
                expectShape (d, { 82, 0, -1, 1, 0 });
                break;
            case Case::placeholder:
                // A placeholder keeps the range and steps of a live row and differs only in its
                // kind.
                expectShape (s, { 37, 0, 0, 200, 200 });
                expectShape (d, { 37, 0, -1, 1, 0 });
                break;
            case Case::other:
                expectShape (s, { 37, 2, 0, 1, 1 });
                // The range collapses to 0 but the steps stay those of the Sound row, so row 1310
                // still has 2602. The Source row above has fixed values instead.
                expectShape (d, { 37, 2, 0, 0, c.soundSteps });
                break;
        }
    }
}

// Uses literal text and numbers instead of deriving them from the Sound row, so an error shared by
// both tables can still show here.
TEST (SoundViewTables, SpotRowsCarryEveryField)
{
    const auto source = soundSourceTable();
    const auto dest = soundDestTable();

    const auto& volume = source.rows[230];
    EXPECT_STREQ (volume.name, "Sound Source Volume");
    EXPECT_STREQ (volume.shortName, "SVolume");
    EXPECT_STREQ (volume.unit, "");
    EXPECT_EQ (volume.group, 13);
    EXPECT_EQ (volume.prototype, 230);
    EXPECT_EQ (volume.midiController, 0);

    const auto pitch = asTableGivesIt (dest.rows[100]);
    EXPECT_STREQ (pitch.name, "Sound Dest Pitch");
    EXPECT_STREQ (pitch.shortName, "DPitch");
    EXPECT_STREQ (pitch.unit, "%");
    EXPECT_EQ (pitch.kind, 82);

    const auto& version = dest.rows[0];
    EXPECT_STREQ (version.name, "Sound Dest Version");
    EXPECT_STREQ (version.shortName, "D");
    // The -1 of the Sound row is kept, not replaced by 0.
    EXPECT_EQ (version.midiController, -1);
    EXPECT_EQ (version.group, 43);

    const auto& modWheel = source.rows[2531];
    EXPECT_STREQ (modWheel.name, "Sound Source Mod Wheel");
    EXPECT_STREQ (modWheel.shortName, "SModWhl");
    EXPECT_EQ (modWheel.midiController, 1);

    const auto& placeholder = source.rows[2501];
    EXPECT_STREQ (placeholder.name, "Sound Source ");
    EXPECT_STREQ (placeholder.shortName, "S");
    EXPECT_EQ (placeholder.prototype, 2501);
}

// The three tables share one set, so a Sound name that equals a view name is caught as well as a
// repeat within one table.
TEST (SoundViewTables, LiveNamesAreUniqueAcrossTheThreeTables)
{
    std::set<std::string> names;
    for (auto* table : { soundTable, soundSourceTable, soundDestTable })
    {
        const auto t = table();
        for (int i = 0; i < t.numRows; ++i)
        {
            // Placeholder names repeat the bare prefix and would collide. The altered pitch rows
            // have kind 83, not 37, so they are still included and need no asTableGivesIt.
            if (t.rows[i].kind == 37)
                continue;
            EXPECT_TRUE (names.insert (t.rows[i].name).second) << t.rows[i].name;
        }
    }
    // That is 2500 + 2950 = 5450 names. The total also guards the skip above: a live row wrongly
    // given kind 37 would leave it short.
    EXPECT_EQ (names.size(), 2603u - 103u + 2u * 1475u);
}
