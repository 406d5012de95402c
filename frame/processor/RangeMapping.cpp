/*
 * Maps between normalised and real values with one formula per kind; toNormalised() inverts
 * toReal() except for the rounding. End must differ from start, or the inverse divides by zero.
 */
#include "RangeMapping.h"

#include <cmath>

namespace brackvane::plugins
{

namespace
{
const double lnOneAndHalf = std::log (1.5);
}

double RangeMapping::toReal (double n) const
{
    switch (kind)
    {
        case Kind::base2Exponent: return std::exp2 (start + n * (end - start));
        case Kind::exponential:
        {
            // The base 1.5 cancels out, leaving start * (end / start)^n: a range of 20 to 20000
            // gives about 632 at n = 0.5. Both ends must be above 0 for the logarithms.
            const auto a = std::log (start) / lnOneAndHalf, b = std::log (end) / lnOneAndHalf;
            return std::pow (1.5, a + n * (b - a));
        }
        case Kind::linear: return start + n * (end - start);
        case Kind::roundedLinear: return std::floor (start + n * (end - start) + 0.5);
    }

    return start;
}

double RangeMapping::toNormalised (double v) const
{
    switch (kind)
    {
        case Kind::base2Exponent: return (std::log2 (v) - start) / (end - start);
        case Kind::exponential:
        {
            const auto a = std::log (start) / lnOneAndHalf, b = std::log (end) / lnOneAndHalf;
            return (std::log (v) / lnOneAndHalf - a) / (b - a);
        }
        case Kind::linear:
        case Kind::roundedLinear: return (v - start) / (end - start);
    }

    return 0.0;
}

} // namespace brackvane::plugins
