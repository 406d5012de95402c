/*
 * Tests the catalogue's Automation table by position and content: its size, its slot names in
 * order, every field of a few sample rows, and that repeated calls return the same row pointer.
 * Row order is the contract here, with 32 numbered slots first and eight named ones after them.
 * Each test fetches the table itself through automationTable() and leaves the wider checks to
 * checkTableRules and expectRow.
 */
#include "TableChecks.h"

#include <cstdio>

using namespace catalogue_test;

namespace
{
constexpr int automationPart = 0;
}

TEST (AutomationTable, HasFortySlotsThatKeepTheTableRules)
{
    const auto table = Morvex::catalogue::automationTable();
    // 40 is the 32 numbered slots plus the 8 named ones.
    ASSERT_EQ (table.numRows, 40);
    EXPECT_TRUE (checkTableRules (table, automationPart, "").empty()) << "the Automation part has no placeholders";
}

TEST (AutomationTable, SlotsAreTheMacrosThenTheNamedTargets)
{
    const auto table = Morvex::catalogue::automationTable();
    // Fatal on a mismatch, since the loops below index up to row 39.
    ASSERT_EQ (table.numRows, 40);

    for (int i = 0; i < 32; ++i)
    {
        char expected[16];
        // Names count from 1 but rows from 0, so row 21 must read "Auto 022".
        std::snprintf (expected, sizeof (expected), "Auto %03d", i + 1);
        EXPECT_STREQ (table.rows[i].name, expected);
    }

    const char* const named[] = { "LFO 1 Pos", "LFO 2 Pos", "Arp Active", "Arp Latch",
                                  "Effect Mix", "Master Volume", "LFO 1 Level", "LFO 2 Level" };
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ (table.rows[32 + i].name, named[i]);
}

TEST (AutomationTable, SpotRowsHaveEveryField)
{
    // Before the controller rewrites them: continuous 0..1, not yet automatable, prototype 0 throughout.
    const ExpectedRow rows[] = {
        //  idx grp  name             short unit flags kind ctl  min   max   steps def   proto
        { 0,   0, "Auto 001",        "",   "",  0,    50,  0,   0.0f, 1.0f, 0.0f, 0.0f, 0 },
        { 21,  0, "Auto 022",        "",   "",  0,    50,  0,   0.0f, 1.0f, 0.0f, 0.0f, 0 },
        { 31,  0, "Auto 032",        "",   "",  0,    50,  0,   0.0f, 1.0f, 0.0f, 0.0f, 0 },
        { 32,  0, "LFO 1 Pos",       "",   "",  0,    50,  0,   0.0f, 1.0f, 0.0f, 0.0f, 0 },
        { 37,  0, "Master Volume",   "",   "",  0,    50,  0,   0.0f, 1.0f, 0.0f, 0.0f, 0 },
        { 39,  0, "LFO 2 Level",     "",   "",  0,    50,  0,   0.0f, 1.0f, 0.0f, 0.0f, 0 },
    };

    const auto table = Morvex::catalogue::automationTable();
    for (const auto& row : rows)
        expectRow (table, automationPart, row);
}

TEST (AutomationTable, EveryCallHandsOutTheSameRows)
{
    // The controller rewrites these records in place, so every caller must see one shared table.
    EXPECT_EQ (Morvex::catalogue::automationTable().rows, Morvex::catalogue::automationTable().rows);
}
