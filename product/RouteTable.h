#pragma once

#include "product/Dest.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvex
{

/** A voice's parameter routes, addressed by sound row.

    A full table holds a route for every row. A packed table holds routes only for the rows of a
    layout (the rows its voice can read or bind); every other row addresses one inert route of the
    table's own, which absorbs writes (setParameter and modulation still write a route for any
    row) and whose value means nothing. That route must never be bound: a row that is bound or
    read has to be in the layout. Either way a row costs two bytes of a layout shared by every
    table that uses it, plus its route where it has one.

    Sized off the audio thread (carryEveryRow, carryRowsOf); indexing never allocates. Routes do
    not move once the table is sized, so pointers into them stay valid.
*/
class RouteTable
{
public:
    /** Which route each row addresses: slotOfRow[row] is 0 for the inert route, else its route's
        place (1..slotCount-1). Built once and shared by the tables that use it. */
    struct Layout
    {
        std::vector<std::uint16_t> slotOfRow;
        std::size_t slotCount = 1;

        /** The steps each slot's route starts with (empty: none); the inert slot's mean nothing. */
        std::vector<float> stepsOfSlot;

        /** A layout of rowCount rows that carries the rows flagged in carried (one per row). */
        static Layout ofRows (const std::vector<bool>& carried);
    };

    RouteTable() = default;
    RouteTable (const RouteTable&) = delete; // a full table's rows point into its own slots
    RouteTable& operator= (const RouteTable&) = delete;

    /** A route for every one of rowCount rows. */
    void carryEveryRow (std::size_t rowCount);

    /** Routes only for the rows layout carries, with the layout's steps; layout must outlive the table. */
    void carryRowsOf (const Layout& layout);

    Dest& operator[] (std::size_t row) noexcept { return routes[slotOfRow[row]]; }
    const Dest& operator[] (std::size_t row) const noexcept { return routes[slotOfRow[row]]; }

    /** The number of rows addressed. */
    std::size_t size() const noexcept { return rowCount; }

    /** Whether row has a route of its own (always in a full table). */
    bool carries (std::size_t row) const noexcept { return row < rowCount && slotOfRow[row] != 0; }

    /** The routes held, the inert one included. */
    std::size_t routeCount() const noexcept { return routes.size(); }

    /** Row 0's route, the others following it row by row; a full table only (null otherwise). */
    Dest* rowData() noexcept { return ownSlots.empty() ? nullptr : routes.data() + 1; }

    /** Whether the inert route is still unbound, as it must stay. */
    bool inertRouteIsUnbound() const noexcept { return routes.empty() || ! routes.front().isBound(); }

private:
    const std::uint16_t* slotOfRow = nullptr;
    std::vector<std::uint16_t> ownSlots; // a full table's: row r at slot r + 1
    std::vector<Dest> routes;            // slot 0: the inert route
    std::size_t rowCount = 0;
};

} // namespace Morvex
