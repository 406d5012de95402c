#pragma once

namespace brackvane::plugins
{

/** A mapping between a normalised value (0 to 1) and a real one; nothing is limited.
    Start and end are exponents for the base-2 kind. */
struct RangeMapping
{
    enum class Kind { base2Exponent, exponential, linear, roundedLinear };

    double start = 0.0, end = 1.0;
    Kind kind = Kind::linear;

    double toReal (double normalised) const;
    double toNormalised (double real) const;
};

} // namespace brackvane::plugins
