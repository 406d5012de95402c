#pragma once

#include <cmath>
#include <cstdint>

namespace Morvex
{

/** Phase helpers of the oscillators: 31-bit integer phases (2^31 units a cycle) and float
    phases in -1..1 (2 units a cycle). Every conversion is total: huge or non-finite inputs give a
    defined phase instead of undefined integer conversions or endless wrapping loops. */
struct PhaseMath
{
    static constexpr std::uint32_t phaseMask = 0x7FFFFFFFu;

    /** Truncation toward zero to a 64-bit integer, of which the low 32 bits remain; values
        beyond +-2^62 saturate there and NaN gives 0. */
    static std::uint32_t truncateToUnits (double x) noexcept
    {
        constexpr double limit = 4611686018427387904.0; // 2^62
        if (! (std::abs (x) < limit))
            x = std::isnan (x) ? 0.0 : std::copysign (limit, x);
        return (std::uint32_t) (std::uint64_t) (std::int64_t) x;
    }

    /** A 31-bit phase from a double in phase units (negative values wrap). */
    static std::uint32_t toPhase (double x) noexcept { return truncateToUnits (x) & phaseMask; }

    /** Brings a float phase into -1..1 in one step, whatever its size; a non-finite phase
        restarts the cycle at -1. */
    static float wrapBipolar (float x) noexcept
    {
        if (! std::isfinite (x))
            return -1.0f;
        return x - 2.0f * std::floor ((x + 1.0f) * 0.5f);
    }
};

} // namespace Morvex
