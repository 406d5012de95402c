/*
 * Shapes blocks of samples with a cubic or a quadratic curve. Both drives go through shape, which
 * clamps each sample, applies the curve and then the makeup gain; the caller passes in limits and
 * makeup. Each output sample depends only on the input sample at its own index, so working in
 * place is possible.
 */
#include "engine/DriveShapers.h"

#include <cmath>
#include <cstring>

namespace Morvex
{

namespace
{
void copyUnlessSame (const float* input, float* output, std::uint64_t count) noexcept
{
    if (input != output && count > 0)
        std::memmove (output, input, count * sizeof (float));
}

inline float clampTo (float x, float lower, float upper) noexcept
{
    x = x < lower ? lower : x;
    return x > upper ? upper : x;
}

/** output = curve (input clamped to [lower, upper]) * makeup; a copy for amounts of 0 or less. */
template <typename Curve>
void shape (const float* input, float* output, float amount, float lower, float upper, float makeup,
            std::uint64_t count, Curve&& curve) noexcept
{
    // This path applies neither limits nor makeup, and a NaN amount takes it too.
    if (! (amount > 0.0f))
    {
        copyUnlessSame (input, output, count);
        return;
    }

    for (std::uint64_t i = 0; i < count; ++i)
        output[i] = curve (clampTo (input[i], lower, upper)) * makeup;
}
} // namespace

float cubicDriveClipLevel (float amount) noexcept
{
    // At one third, 1 / sqrt (3 * amount) reaches 1, so the two branches meet there.
    if (! (amount > 1.0f / 3.0f))
        return 1.0f;

    const float t = 3.0f * amount;
    std::uint32_t bits;
    std::memcpy (&bits, &t, sizeof (bits));
    // Shifting the float's bits halves its exponent, and the subtraction negates it, which gives a
    // first guess at 1 / sqrt (t). The Newton step below refines it: amount 3 gives t = 9 and a
    // result near 1/3.
    bits = 0x5F375A86u - (bits >> 1);
    float y;
    std::memcpy (&y, &bits, sizeof (y));
    return (1.5f - ((t * 0.5f) * y) * y) * y;
}

float cubicDriveOutputGain (float amount) noexcept
{
    // Both formulas give 2 at amount 1, so the gain has no jump there.
    return amount < 1.0f ? amount + 1.0f : 2.0f * std::sqrt (amount);
}

void applyCubicDrive (const float* input, float* output, float amount, float lower, float upper, float makeup,
                      std::uint64_t count) noexcept
{
    shape (input, output, amount, lower, upper, makeup, count,
           [amount] (float x) noexcept { return x - x * amount * x * x; });
}

void applyQuadraticDrive (const float* input, float* output, float amount, float lower, float upper, float makeup,
                          std::uint64_t count) noexcept
{
    shape (input, output, amount, lower, upper, makeup, count,
           [amount] (float x) noexcept { return x - std::abs (x) * (x * amount); });
}

} // namespace Morvex
