/*
 * Filters one channel with a first-order recursion whose coefficients are derived when the cutoff
 * or mode is set. Single samples and blocks share step and its memory, and both paths clear that
 * memory after a non-finite result.
 */
#include "engine/dsp/OnePole.h"

#include "engine/NanReporter.h"
#include "engine/dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace
{

Morvex::NanReporter sampleReporterSite ("OnePole"); // built as the module loads, never on the audio path

Morvex::NanReporter& sampleReporter()
{
    return sampleReporterSite;
}

Morvex::NanReporter blockReporterSite ("OnePole"); // built as the module loads, never on the audio path

Morvex::NanReporter& blockReporter()
{
    return blockReporterSite;
}

} // namespace

OnePole::OnePole()
{
    setNumParameters (2);
}

void OnePole::reset()
{
    x1 = y1 = 0.0f;
}

void OnePole::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    // The mode must be stored first, because updateCoefficients branches on it.
    if (index == 1)
        mode = Morvex::modeFromValue (value);
    if (index == 0 || index == 1)
        updateCoefficients();
}

void OnePole::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    reset();
}

void OnePole::updateCoefficients()
{
    const float c = std::clamp (parameters[0], 0.0f, 0.5f);
    // Cutoff 0 gives b = 1, and 0.5 gives about 0.043. The numerators below give unity gain at
    // zero frequency for the low-pass and at half the sample rate for the high-pass.
    b = std::exp (-2.0f * 3.14159265f * c);
    if (mode == 1)
    {
        a0 = (1.0f + b) * 0.5f;
        a1 = -a0;
    }
    else
    {
        a0 = 1.0f - b;
        a1 = 0.0f;
    }
}

inline float OnePole::step (float x) noexcept
{
    const float y = Morvex::flushTiny (a0 * x + a1 * x1 + b * y1);
    x1 = x;
    y1 = y;
    return y;
}

float OnePole::processSample (float x)
{
    const float y = step (x);
    if (! std::isfinite (y))
    {
        sampleReporter().reportNan();
        reset(); // a non-finite value would otherwise stay in the recursion for good
    }
    return y;
}

void OnePole::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;
    for (std::size_t i = 0; i < count; ++i)
        output[i] = step (input[i]);
    // Checking the last result is enough: b is above zero, so an earlier non-finite value is still
    // in the recursion.
    if (! std::isfinite (y1))
    {
        blockReporter().reportNan();
        reset();
    }
}
