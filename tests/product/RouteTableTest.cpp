/*
 * Checks how a route table maps rows to routes in its two forms, packed and full. A packed table
 * is sized from a layout and sends the rows left out of it to one shared inert route; a full one
 * keeps its routes in row order. Filling the same table again replaces its former shape.
 */
#include "product/RouteTable.h"

#include <gtest/gtest.h>

using Morvex::RouteTable;

TEST (RouteTable, APackedTableGivesCarriedRowsTheirOwnRoutesAndTheRestOneInertRoute)
{
    const auto layout = RouteTable::Layout::ofRows ({ false, true, false, true, true, false });
    // Three carried rows plus the inert route: 3 + 1 = 4 slots.
    EXPECT_EQ (layout.slotCount, 4u);

    RouteTable table;
    table.carryRowsOf (layout);
    EXPECT_EQ (table.size(), 6u);
    EXPECT_EQ (table.routeCount(), 4u);
    EXPECT_EQ (table.rowData(), nullptr);

    for (std::size_t row = 0; row < 6; ++row)
        table[row].value = (float) row;

    for (std::size_t row : { 1u, 3u, 4u })
    {
        EXPECT_TRUE (table.carries (row));
        EXPECT_EQ (table[row].value, (float) row);
    }

    // Rows 0, 2 and 5 share the inert route: the last write stays.
    EXPECT_FALSE (table.carries (0));
    EXPECT_FALSE (table.carries (6)) << "past the rows";
    EXPECT_EQ (&table[0], &table[2]);
    EXPECT_EQ (&table[0], &table[5]);
    EXPECT_EQ (table[2].value, 5.0f);
    EXPECT_TRUE (table.inertRouteIsUnbound());

    // Binding through uncarried row 5 reaches the shared route, so the check covers a module bound
    // through row 0 or 2 as well.
    table[5].setModule (reinterpret_cast<Morvex::AudioObject*> (&table), 0);
    EXPECT_FALSE (table.inertRouteIsUnbound());
}

TEST (RouteTable, AFullTableLaysItsRoutesOutRowByRow)
{
    RouteTable table;
    table.carryEveryRow (5);
    // Five rows and the inert route.
    EXPECT_EQ (table.routeCount(), 6u);

    for (std::size_t row = 0; row < 5; ++row)
    {
        EXPECT_TRUE (table.carries (row));
        EXPECT_EQ (&table[row], table.rowData() + row);
    }

    // Packing it afterwards drops its own row order.
    const auto layout = RouteTable::Layout::ofRows ({ true, false });
    table.carryRowsOf (layout);
    EXPECT_EQ (table.rowData(), nullptr);
    EXPECT_EQ (table.size(), 2u);
}
