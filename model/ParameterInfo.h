#pragma once

#include <algorithm>
#include <cmath>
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

    /** True when the row takes only the whole numbers minimum .. minimum + steps. */
    static bool isStepped (const ParameterInfo& r) noexcept { return r.steps > 1.0f; }

    /** Real value of a normalised value x. A stepped row gives each of its steps + 1 values an
        equal share of 0..1; a continuous row maps 0..1 linearly onto minimum..maximum.
        x is clamped into 0..1 in both forms. */
    static float fromNormalised (const ParameterInfo& r, float x) noexcept
    {
        const auto clamped = std::clamp (x, 0.0f, 1.0f);

        if (isStepped (r))
            return std::floor (std::min ((r.steps + 1.0f) * clamped, r.steps) + r.minimum);

        return r.minimum + (r.maximum - r.minimum) * clamped;
    }

    /** Normalised value of a real value v: (v - minimum) / steps for a stepped row, else
        (v - minimum) / (maximum - minimum). Not clamped. A row without a span (minimum equal to
        maximum and not stepped: text rows, placeholders) has no normalised form and gives 0. */
    static float toNormalised (const ParameterInfo& r, float v) noexcept
    {
        if (isStepped (r))
            return (v - r.minimum) / r.steps;

        const auto span = r.maximum - r.minimum;
        return span != 0.0f ? (v - r.minimum) / span : 0.0f;
    }
};

} // namespace Morvex
