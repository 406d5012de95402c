/*
 * Blends two recursive vowel filters that hear the same input. Block and single-sample calls both
 * clamp the vowel numbers, then go through step, which runs allPole once per history and mixes the
 * results. The histories carry past outputs from call to call, so both entry points share one
 * running state.
 */
#include "engine/dsp/FormantFilter.h"

#include "engine/dsp/PitchLaw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Each row holds the input gain, then the weights of the outputs 1 to 10 samples back; the last
// row, with no feedback, passes the input through.
const double coefficients[6][11] = {
    { 8.11044e-06, 8.943665402, -36.83889529, 92.01697887, -154.337906, 181.6233289, -151.8651235, 89.09614114, -35.10298511, 8.388101016, -0.923313471 },
    { 4.36215e-06, 8.90438318, -36.55179099, 91.05750846, -152.422234, 179.1170248, -149.6496211, 87.78352223, -34.60687431, 8.282228154, -0.914150747 },
    { 3.33819e-06, 8.893102966, -36.49532826, 90.96543286, -152.4545478, 179.4835618, -150.315433, 88.43409371, -34.98612086, 8.407803364, -0.932568035 },
    { 1.13572e-06, 8.994734087, -37.2084849, 93.22900521, -156.6929844, 184.596544, -154.3755513, 90.49663749, -35.58964535, 8.478996281, -0.929252233 },
    { 4.09431e-07, 8.997322763, -37.20218544, 93.11385476, -156.2530937, 183.7080141, -153.2631681, 89.59539726, -35.12454591, 8.338655623, -0.910251753 },
    { 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
};

/** One all-pole step in double precision; the history (newest first) is shifted and given u,
    flushed to 0 below about 2^-119 so that a decay ends in zeros. */
float allPole (const double* c, float* history, float x) noexcept
{
    double u = c[0] * (double) x;
    for (int k = 0; k < 10; ++k)
        u += c[k + 1] * (double) history[k];
    // Must follow the sum, which needs all ten old outputs; the ranges overlap, hence memmove.
    std::memmove (history + 1, history, 9 * sizeof (float));
    history[0] = Morvex::flushTiny ((float) u);
    return history[0];
}

} // namespace

FormantFilter::FormantFilter()
{
    setNumParameters (3);
}

void FormantFilter::reset()
{
    std::fill (std::begin (historyA), std::end (historyA), 0.0f);
    std::fill (std::begin (historyB), std::end (historyB), 0.0f);
}

float FormantFilter::toValue (int index, float x) const
{
    // 0.5 gives 3, and everything from 5/6 up gives 5, the last table row.
    if (index == 0 || index == 1)
        return std::clamp (6.0f * x, 0.0f, 5.0f);
    return std::clamp (x, 0.0f, 1.0f);
}

inline float FormantFilter::step (float x, int vowelA, int vowelB, float m) noexcept
{
    // Both filters run even when m is 0 or 1, so each history stays current for a later crossfade.
    const double u = allPole (coefficients[vowelA], historyA, x);
    const double v = allPole (coefficients[vowelB], historyB, x);
    return (float) ((1.0 - m) * u + m * v);
}

float FormantFilter::processFormant (float x, int vowelA, int vowelB, float m)
{
    return step (x, std::clamp (vowelA, 0, 5), std::clamp (vowelB, 0, 5), m);
}

void FormantFilter::processChannel (const float* input, float* output, std::size_t count)
{
    // Read once, so the settings hold for the whole block; clamped because step indexes the table
    // unchecked.
    const int a = std::clamp (getParameterInt (0), 0, 5), b = std::clamp (getParameterInt (1), 0, 5);
    const float m = parameters[2];
    for (std::size_t i = 0; i < count; ++i)
        output[i] = step (input[i], a, b, m);

    // A non-finite value would otherwise stay in the histories for good.
    if (count > 0 && ! std::isfinite (historyA[0] + historyB[0]))
        reset();
}
