/*
 * Holds the global parameter table to fixed expectations: its 297 rows, which of them are
 * placeholders, and the exact fields of chosen rows. Names and name hashes are then compared
 * across the automation, bus and global tables. Expected rows are literals handed to expectRow
 * with part number 8, while the structural rules are left to checkTableRules. The tests share no
 * state and may run in any order. Two of them assert the row count before all else, so a table of
 * another size stops them at once.
 */
#include "TableChecks.h"

#include "model/ParameterManager.h"

#include <string>

using namespace catalogue_test;

namespace
{
constexpr int globalPart = 8;
// These are rows 0 to 20; row 21 is the first placeholder. The preferences test compares this
// count with its list of cases, so adding or dropping a persisted row has to change both.
constexpr int persistedRowCount = 21; // rows below the first internal index

/** How the preferences store keeps a persisted row: text, a 32-bit integer, or a double. */
std::string storeType (const Morvex::ParameterInfo& r)
{
    // The kind has to decide first: the persisted text rows have 0 steps and would otherwise come
    // out as REG_QWORD.
    if (r.kind == 81 || r.kind == 147)
        return "REG_SZ";
    // The kind cannot tell integers from doubles. Rows 0 and 3 are both kind 38, but row 0 has 999
    // steps and gives REG_DWORD, while row 3 has 0 steps and gives REG_QWORD. Exactly one step, as
    // in row 2, counts as an integer.
    return r.steps >= 1.0f ? "REG_DWORD" : "REG_QWORD";
}
} // namespace

TEST (GlobalTable, HasItsRowsAndKeepsTheTableRules)
{
    const auto table = Morvex::catalogue::globalTable();
    // The uniqueness test further down depends on this count too: 297 rows less the 39
    // placeholders listed here leave its 258 global names.
    ASSERT_EQ (table.numRows, 297);

    // Rows that no use gives a name hold no parameter.
    const std::vector<int> expectedPlaceholders = { 21,  119, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229,
                                                    230, 231, 232, 233, 234, 235, 236, 237, 242, 259, 267, 268, 269, 270,
                                                    271, 272, 276, 277, 283, 290, 291, 292, 293, 294, 295, 296 };
    // Vectors compare in order, so a new placeholder has to be listed at its place by index, not
    // at the end.
    EXPECT_EQ (checkTableRules (table, globalPart, "Global "), expectedPlaceholders);
}

TEST (GlobalTable, PersistedPreferencesHaveEveryField)
{
    struct Case
    {
        ExpectedRow row;
        // Kept outside ExpectedRow because it is no field of the table but follows from kind and
        // steps.
        const char* storeType;
    };

    const Case cases[] = {
        //  idx grp  name                                  short unit flags kind ctl  min   max     steps   def    proto   store
        { { 0,  43, "Global Version",                    "",   "",  2,    38,  -1,  0.0f, 999.0f, 999.0f, 20.0f, 0 },  "REG_DWORD" },
        { { 1,  44, "Global Global Author",              "",   "",  0,    147, 0,   0.0f, 0.0f,   0.0f,   0.0f,  1 },  "REG_SZ" },
        { { 2,  44, "Global Multi CPU",                  "",   "",  0,    47,  0,   0.0f, 1.0f,   1.0f,   1.0f,  2 },  "REG_DWORD" },
        { { 3,  44, "Global Browser Tag Height",         "",   "",  0,    38,  0,   0.0f, 1.0f,   0.0f,   0.0f,  3 },  "REG_QWORD" },
        { { 4,  44, "Global Browser Description Height", "",   "",  0,    38,  0,   0.0f, 1.0f,   0.0f,   0.0f,  4 },  "REG_QWORD" },
        { { 5,  44, "Global Control Mode",               "",   "",  0,    32,  0,   0.0f, 1.0f,   1.0f,   1.0f,  5 },  "REG_DWORD" },
        { { 6,  44, "Global Ring Animation",             "",   "",  0,    33,  0,   0.0f, 2.0f,   2.0f,   2.0f,  6 },  "REG_DWORD" },
        { { 7,  44, "Global Open GL",                    "",   "",  0,    47,  0,   0.0f, 1.0f,   1.0f,   0.0f,  7 },  "REG_DWORD" },
        { { 8,  44, "Global Editor Size",                "",   "",  0,    137, 0,   0.5f, 4.0f,   0.0f,   1.0f,  8 },  "REG_QWORD" },
        { { 9,  44, "Global Health",                     "",   "",  0,    47,  0,   0.0f, 1.0f,   1.0f,   0.0f,  9 },  "REG_DWORD" },
        { { 10, 44, "Global Direct2D",                   "",   "",  0,    47,  0,   0.0f, 1.0f,   1.0f,   0.0f,  10 }, "REG_DWORD" },
        { { 11, 44, "Global Public Instrument Path",     "",   "",  0,    81,  0,   0.0f, 1.0f,   0.0f,   0.0f,  11 }, "REG_SZ" },
        { { 12, 44, "Global Private Instrument Path",    "",   "",  0,    81,  0,   0.0f, 1.0f,   0.0f,   0.0f,  12 }, "REG_SZ" },
        { { 13, 44, "Global Public Sound Path",          "",   "",  0,    81,  0,   0.0f, 1.0f,   0.0f,   0.0f,  13 }, "REG_SZ" },
        { { 14, 44, "Global Private Sound Path",         "",   "",  0,    81,  0,   0.0f, 1.0f,   0.0f,   0.0f,  14 }, "REG_SZ" },
        { { 15, 44, "Global Public Sample Path",         "",   "",  0,    81,  0,   0.0f, 1.0f,   0.0f,   0.0f,  15 }, "REG_SZ" },
        { { 16, 44, "Global Private Sample Path",        "",   "",  0,    81,  0,   0.0f, 1.0f,   0.0f,   0.0f,  16 }, "REG_SZ" },
        { { 17, 44, "Global Public Impulse Path",        "",   "",  0,    81,  0,   0.0f, 1.0f,   0.0f,   0.0f,  17 }, "REG_SZ" },
        { { 18, 44, "Global Private Impulse Path",       "",   "",  0,    81,  0,   0.0f, 1.0f,   0.0f,   0.0f,  18 }, "REG_SZ" },
        { { 19, 44, "Global MPE Active",                 "",   "",  0,    47,  0,   0.0f, 1.0f,   1.0f,   0.0f,  19 }, "REG_DWORD" },
        { { 20, 44, "Global Zoom Speed Factor",          "",   "",  0,    44,  0,   1.0f, 100.0f, 99.0f,  1.0f,  20 }, "REG_DWORD" },
    };

    const auto table = Morvex::catalogue::globalTable();
    // Guards the list itself: the loop visits just what is listed, so a case left out would
    // otherwise go unnoticed.
    ASSERT_EQ (std::size (cases), (size_t) persistedRowCount);

    for (const auto& c : cases)
    {
        expectRow (table, globalPart, c.row);
        // Kind and steps come from the table's own row, not from the expected one, so the store
        // type reflects what the table holds. The comparison is by content, since storeType
        // returns a std::string.
        EXPECT_EQ (storeType (table.rows[c.row.index]), c.storeType) << c.row.name;
    }

    // The editor size default is stored normalised: (1 - 0.5) / (4 - 0.5).
    const auto& size = table.rows[8];
    // Minimum 0.5, maximum 4 and default 1, all read from the table, give 0.5 / 3.5, about 0.1429.
    // EXPECT_FLOAT_EQ leaves room for rounding in the division.
    EXPECT_FLOAT_EQ ((size.defaultValue - size.minimum) / (size.maximum - size.minimum), 1.0f / 7.0f);
}

// One source number addresses two rows that lie 97 apart. With sources 0 to 95 the buttons fill
// rows 23 to 118, placeholder 119 follows, and the status rows fill 120 to 215, just before the
// page rows.
TEST (GlobalTable, SourceButtonsAndSummariesFollowTheModulationSources)
{
    struct Case
    {
        // Counts through all sources, not within a family. The LFOs are split, for example: LFO 1
        // to 4 sit at 14 to 17, LFO 5 to 8 at 90 to 93.
        int source;
        const char* longName;
    };

    // Positions whose long name differs from the short source name, and the ends of each family.
    const Case cases[] = {
        { 0, "Off" },        { 1, "Max" },           { 2, "Key" },
        { 3, "Velocity" },   { 4, "Release Velocity" }, { 5, "Unison" },
        { 6, "Channel Press" }, { 7, "Poly Press" }, { 8, "Pitch Bend" },
        { 9, "Modulation Wheel" }, { 10, "Breath Control" }, { 11, "Foot Control" },
        { 12, "Sustain Pedal" }, { 13, "Sostenuto Pedal" }, { 14, "LFO 1" },
        { 17, "LFO 4" },     { 18, "Env 1" },        { 21, "Env 4" },
        { 22, "Rnd 1" },     { 25, "Rnd 4" },        { 26, "Modifier 001" },
        { 57, "Modifier 032" }, { 58, "Macro 001" }, { 89, "Macro 032" },
        { 90, "LFO 5" },     { 93, "LFO 8" },        { 94, "Timbre" },
        { 95, "MPE Pitch Bend" },
    };

    const auto table = Morvex::catalogue::globalTable();
    ASSERT_EQ (table.numRows, 297);

    expectRow (table, globalPart, { 22, 19, "Global Assign Active", "", "", 0, 47, 0, 0.0f, 1.0f, 1.0f, 0.0f, 22 });

    for (const auto& c : cases)
    {
        // Both names stay in local strings so that the c_str pointers remain valid while expectRow
        // runs.
        const std::string button = std::string ("Global Assign ") + c.longName;
        const std::string status = std::string ("Global Assign Status ") + c.longName;
        // Source 14, LFO 1, is checked at rows 37 and 134. The prototype does not move with the
        // source: it stays at the first row of each family, 23 or 120.
        expectRow (table, globalPart, { 23 + c.source, 19, button.c_str(), "", "", 0, 47, 0, 0.0f, 1.0f, 1.0f, 0.0f, 23 });
        expectRow (table, globalPart, { 120 + c.source, 19, status.c_str(), "", "", 2, 147, 0, 0.0f, 200.0f, 200.0f, 0.0f, 120 });
    }
}

TEST (GlobalTable, RuntimeRowsHaveEveryField)
{
    // The prototype equals the row's own index except in the two placeholders at the end, which
    // have prototype 0. Some runs, such as 245 to 250 and 284 to 289, are sampled at their ends.
    const ExpectedRow rows[] = {
        //  idx  grp  name                                        short unit flags kind ctl min   max     steps  def   proto
        { 216, 44, "Global Page Select Mod Matrix",            "",   "",  0,    44,  0,  0.0f, 13.0f,  13.0f, 0.0f, 216 },
        { 217, 44, "Global Page Convert",                      "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 217 },
        { 218, 44, "Global Page",                              "",   "",  2,    44,  0,  0.0f, 8.0f,   8.0f,  0.0f, 218 },
        { 238, 44, "Global Add Sound",                         "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 238 },
        { 239, 44, "Global Duplicate Sound",                   "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 239 },
        { 240, 44, "Global Remove Sound",                      "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 240 },
        { 241, 44, "Global Save Instrument",                   "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 241 },
        { 243, 44, "Global Save Sound",                        "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 243 },
        { 244, 44, "Global Load Sound",                        "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 244 },
        { 245, 44, "Global Select Public Instruments",         "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 245 },
        { 250, 44, "Global Select Private Samples",            "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 250 },
        { 251, 44, "Global Refresh Public Instrument Browser", "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 251 },
        { 252, 44, "Global Refresh Private Instrument Browser", "",  "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 252 },
        { 253, 44, "Global Refresh Public Sound Browser",      "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 253 },
        { 256, 44, "Global Refresh Private Sample Browser",    "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 256 },
        { 257, 44, "Global Previous Instrument",               "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 257 },
        { 258, 44, "Global Next Instrument",                   "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 258 },
        { 260, 44, "Global Panic",                             "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 260 },
        { 261, 44, "Global CPU",                               "",   "",  2,    48,  0,  0.0f, 1.0f,   0.0f,  0.0f, 261 },
        { 262, 44, "Global CPU Clip",                          "",   "",  2,    38,  0,  0.0f, 1.0f,   0.0f,  0.0f, 262 },
        { 263, 44, "Global Used Voices",                       "",   "",  2,    44,  0,  0.0f, 255.0f, 0.0f,  0.0f, 263 },
        { 264, 44, "Global Mod Seq Record",                    "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 264 },
        { 265, 44, "Global Mod Seq Engage",                    "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 265 },
        { 266, 44, "Global Mod Seq Clear",                     "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 266 },
        { 273, 44, "Global Version String",                    "",   "",  2,    147, 0,  0.0f, 0.0f,   0.0f,  0.0f, 273 },
        { 274, 44, "Global Convert Available",                 "",   "",  2,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 274 },
        { 275, 44, "Global Sample Content Missing",            "",   "",  2,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 275 },
        { 278, 44, "Global Sample Player",                     "",   "",  2,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 278 },
        { 279, 44, "Global Select Content File",               "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 279 },
        { 280, 44, "Global Content Install in Progress",       "",   "",  2,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 280 },
        { 281, 44, "Global Cancel Content Install",            "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 281 },
        { 282, 44, "Global Check For Update",                  "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 282 },
        { 284, 44, "Global Clear Public Instruments",          "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 284 },
        { 289, 44, "Global Clear Private Samples",             "",   "",  0,    47,  0,  0.0f, 1.0f,   1.0f,  0.0f, 289 },
        { 21,  44, "Global ",                                  "",   "",  2,    37,  0,  0.0f, 1.0f,   0.0f,  0.0f, 0 },
        { 296, 44, "Global ",                                  "",   "",  2,    37,  0,  0.0f, 1.0f,   0.0f,  0.0f, 0 },
    };

    const auto table = Morvex::catalogue::globalTable();
    for (const auto& row : rows)
        expectRow (table, globalPart, row);
}

TEST (CatalogueTables, NamesAreUniqueAcrossAutomationBusAndGlobal)
{
    // Declared outside the loop over the tables, so a name used in two tables fails just like one
    // repeated within a table.
    std::set<std::string> names;

    for (const auto& table : { Morvex::catalogue::automationTable(), Morvex::catalogue::busTable(),
                               Morvex::catalogue::globalTable() })
    {
        for (int i = 0; i < table.numRows; ++i)
        {
            // Placeholders share a bare prefix such as "Global " as their name and would count as
            // duplicates.
            if (! isPlaceholder (table.rows[i]))
            {
                EXPECT_TRUE (names.insert (table.rows[i].name).second) << table.rows[i].name;
            }
        }
    }

    // The terms are the named rows of each table in loop order, 439 in all. This catches a table
    // that has lost rows, which uniqueness alone would let through.
    EXPECT_EQ (names.size(), 40u + 141u + 258u);
}

TEST (CatalogueTables, NameHashesAreUniqueWithinEachPart)
{
    // Documents store values under the name hash, so two rows of one part must never share one.
    for (const auto& table : { Morvex::catalogue::automationTable(), Morvex::catalogue::busTable(),
                               Morvex::catalogue::globalTable() })
    {
        // Created anew for each table, unlike the name set above: equal hashes in two different
        // parts are allowed.
        std::set<std::int32_t> hashes;

        for (int i = 0; i < table.numRows; ++i)
        {
            if (! isPlaceholder (table.rows[i]))
            {
                // insert reports false when the hash is already present. The message names the
                // later row of the pair, not the one it collides with, and the loop goes on to
                // find further collisions.
                EXPECT_TRUE (hashes.insert (Morvex::ParameterManager::hashName (table.rows[i].name)).second)
                    << table.rows[i].name;
            }
        }
    }
}
