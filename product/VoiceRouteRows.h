#pragma once

#include "product/RouteTable.h"

#include <vector>

namespace Morvex
{

class ParameterManager;

/** The sound rows a sounding CorvantVoice can read or bind, as the layout of its packed route
    table: about a third of the sound's rows.

    The bound rows come from the voice's own binding code: a probe voice with a full table takes
    every oscillator, filter and drive type in turn, and every row bound on the way is carried.
    The rows it reads by value (switches, levels, pitch offsets, modifier constants, macros) are
    listed here beside it. Built once per process on first use (thread-safe), then shared.
*/
class VoiceRouteRows
{
public:
    /** The layout for manager's sound rows. */
    static const RouteTable::Layout& layout (const ParameterManager& manager);

    /** The rows carried, one flag per row (for tests). */
    static std::vector<bool> carriedRows (const ParameterManager& manager);

private:
    static void addRowsReadByValue (std::vector<bool>& carried);
};

} // namespace Morvex
