/*
 * Sizes the table that leads from a sound row to its route, either with one route per row or with
 * only a layout's rows. Both ways keep slot 0 for the inert route and set the slot map, the routes
 * and the row count together.
 */
#include "product/RouteTable.h"

#include <juce_core/juce_core.h>

#include <limits>

namespace Morvex
{

RouteTable::Layout RouteTable::Layout::ofRows (const std::vector<bool>& carried)
{
    Layout layout;
    layout.slotOfRow.assign (carried.size(), 0);

    // slotCount starts at 1, which leaves slot 0 inert: flags true, false, true give slots 1, 0, 2
    // and a slotCount of 3.
    for (std::size_t row = 0; row < carried.size(); ++row)
        if (carried[row])
            layout.slotOfRow[row] = (std::uint16_t) layout.slotCount++;

    jassert (layout.slotCount <= std::numeric_limits<std::uint16_t>::max());
    return layout;
}

void RouteTable::carryEveryRow (std::size_t count)
{
    jassert (count < std::numeric_limits<std::uint16_t>::max());
    ownSlots.resize (count);

    for (std::size_t row = 0; row < count; ++row)
        ownSlots[row] = (std::uint16_t) (row + 1);

    routes.assign (count + 1, Dest {});
    slotOfRow = ownSlots.data();
    rowCount = count;
}

void RouteTable::carryRowsOf (const Layout& layout)
{
    // Empty ownSlots is also what makes rowData answer null for a packed table.
    ownSlots.clear();
    ownSlots.shrink_to_fit();
    routes.assign (layout.slotCount, Dest {});

    if (layout.stepsOfSlot.size() == routes.size())
        for (std::size_t slot = 0; slot < routes.size(); ++slot)
            routes[slot].steps = layout.stepsOfSlot[slot];

    slotOfRow = layout.slotOfRow.data();
    rowCount = layout.slotOfRow.size();
}

} // namespace Morvex
