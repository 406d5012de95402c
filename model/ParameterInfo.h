#pragma once

#include <cstdint>
#include <limits>

namespace Morvex
{

/** One row of a parameter table: what a parameter is called, its range, steps, default and
    how it is shown. Tables of these are constant data; the parameter manager serves lookups
    over them.

    Texts are UTF-8 and live as long as the module.
*/
struct ParameterInfo
{
    std::int32_t index;          // row number within its table
    std::int32_t part;           // part number of the row's table
    std::int32_t spare1;         // always 0
    std::int32_t indexCopy;      // always equal to index
    std::int32_t group;          // section of the instrument (entry of choice list 0)
    const char* name;            // full, unique name; the part prefix alone for most placeholders
    const char* shortName;       // at most 7 characters, may be empty
    const char* unit;            // shown after a value, usually empty
    std::int32_t flags;          // Flags::automatable | Flags::internal
    std::int32_t kind;           // display kind
    std::int32_t midiController; // 0 for most rows, -1 for none
    float minimum;               // real value at the bottom of the range
    float maximum;               // real value at the top of the range
    float steps;                 // a value above 1 makes the parameter stepped
    float defaultValue;          // real (not normalised) default
    std::int32_t spare2;         // always 0
    std::int32_t prototype;      // row this row repeats (its own index when it stands for itself)

    struct Flags
    {
        static constexpr std::int32_t automatable = 1;
        static constexpr std::int32_t internal = 2;
    };

    /** Global id meaning "no parameter". */
    static constexpr std::int32_t noParameter = std::numeric_limits<std::int32_t>::max();
};

} // namespace Morvex
