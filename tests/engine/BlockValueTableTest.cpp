/*
 * Checks a table that keeps the latest value for a fixed set of ids, so that a fast writer and a
 * slower reader can share it without a queue. setRanges decides which ids have a place; store
 * overwrites that place and reports whether there is one; collectChanged hands over each place
 * that changed since the last collect. Values in between are lost on purpose. The last test shows
 * how the engine splits its reports between this table and its listener.
 */
#include "engine/BlockValueTable.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Morvex::BlockValueTable;

namespace
{
using Delivered = std::vector<std::pair<std::int32_t, float>>;

Delivered collect (BlockValueTable& table)
{
    Delivered out;
    table.collectChanged ([&out] (std::int32_t id, float value) { out.push_back ({ id, value }); });
    return out;
}

/** Two sounds of three rows from 100 (stride 1000) and a single row at 50. */
void layOut (BlockValueTable& table)
{
    // A range is first id, rows, stride and repeats. The first one covers 100 to 102 and 1100 to
    // 1102, the second only 50, which makes 3 * 2 + 1 = 7 places.
    table.setRanges ({ { 100, 3, 1000, 2 }, { 50, 1, 0, 1 } });
}
} // namespace

TEST (BlockValueTable, OnePlacePerIdOfTheRangesAndNoneElsewhere)
{
    BlockValueTable table;
    layOut (table);
    EXPECT_EQ (table.size(), 7u);

    for (const std::int32_t id : { 100, 102, 1100, 1102, 50 })
        EXPECT_TRUE (table.store (id, 0.5f)) << id;

    // These ids lie just outside a run, between two runs, or where a third repeat would start
    // (2100). The negative and the largest id check that the lookup arithmetic stays in range.
    for (const std::int32_t id : { 99, 103, 999, 1103, 2100, 51, 49, -1, 0x7FFFFFFF })
        EXPECT_FALSE (table.store (id, 0.5f)) << id;
}

TEST (BlockValueTable, CollectsTheLatestOfEachChangedPlaceOnce)
{
    BlockValueTable table;
    layOut (table);
    EXPECT_TRUE (collect (table).empty()) << "nothing stored yet";

    // Many blocks between two collects: only the latest value of each place arrives.
    for (int block = 0; block < 1000; ++block)
    {
        table.store (101, (float) block / 1000.0f);
        table.store (1100, 0.25f);
    }

    // The last block stores 999 / 1000 = 0.999. Values arrive in the order of the places, not by
    // id, which is why 50 comes after 1100 further down.
    EXPECT_EQ (collect (table), (Delivered { { 101, 0.999f }, { 1100, 0.25f } }));

    // The same values again, or none: nothing to send.
    table.store (101, 0.999f);
    table.store (1100, 0.25f);
    EXPECT_TRUE (collect (table).empty());

    // Zero is a value like any other here: going from 0.25 to 0 has to be delivered.
    table.store (1100, 0.0f);
    table.store (50, 1.0f);
    EXPECT_EQ (collect (table), (Delivered { { 1100, 0.0f }, { 50, 1.0f } }));

    // New documents take every stored value again, once.
    table.resendAll();
    // Only the three places that were ever stored come back; the other four stay silent and are
    // not reported as 0.
    EXPECT_EQ (collect (table), (Delivered { { 101, 0.999f }, { 1100, 0.0f }, { 50, 1.0f } }));
    EXPECT_TRUE (collect (table).empty());
}

TEST (BlockValueTable, AReaderOnAnotherThreadSeesOnlyStoredValues)
{
    BlockValueTable table;
    layOut (table);
    std::atomic<bool> done { false };
    // A plain bool is enough: only the reader thread touches it until join, and the test reads it
    // after that.
    bool wrong = false;

    std::thread reader ([&]
                        {
                            while (! done.load())
                                table.collectChanged ([&wrong] (std::int32_t id, float value)
                                                      { wrong = wrong || id != 100 || value < 0.0f || value >= 1.0f; });
                        });

    for (int i = 0; i < 100000; ++i)
        table.store (100, (float) (i % 1000) / 1000.0f);

    done = true;
    reader.join();
    EXPECT_FALSE (wrong);
}

TEST (BlockValueTable, TheEngineKeepsBlockValuesInItsTableAndQueuesTheRest)
{
    struct Listener : Morvex::EngineListener
    {
        void engineParameterChanged (std::int64_t, std::int32_t id, float value) override { queued.push_back ({ id, value }); }
        Delivered queued;
    } listener;

    Morvex::Engine engine (&listener);
    layOut (engine.getBlockValues());

    // 102 has a place, so it waits in the table for a collect and the listener hears nothing. 7
    // has none and goes straight to the listener.
    engine.reportBlockValue (102, 0.5f);
    engine.reportBlockValue (7, 0.25f); // no place: it must still arrive
    EXPECT_EQ (listener.queued, (Delivered { { 7, 0.25f } }));
    EXPECT_EQ (collect (engine.getBlockValues()), (Delivered { { 102, 0.5f } }));
}
