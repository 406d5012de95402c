#include "engine/dsp/DCFilter.h"

#include "engine/NanReporter.h"
#include "engine/dsp/DspMath.h"

#include <cmath>

namespace
{
Morvex::NanReporter dcSite ("DC"); // built as the module loads, never on the audio path
} // namespace

DCFilter::DCFilter()
{
    setNumParameters (1);
}

float DCFilter::toValue (int index, float x) const
{
    if (index != 0)
        return x;
    return std::exp (-2.0f * 3.14159265f * (x > 0.0f ? x : 0.0f)); // R stays at most 1; NaN counts as 0
}

void DCFilter::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;
    const float R = parameters[0];
    float sx1 = x1, sy1 = y1;
    for (std::size_t i = 0; i < count; ++i)
    {
        const float x = input[i];
        sy1 = Morvex::flushTiny (R * sy1 + (x - sx1));
        sx1 = x;
        output[i] = sy1;
    }
    x1 = sx1;
    y1 = sy1;
    if (! std::isfinite (y1))
    {
        dcSite.reportNan();
        reset();
    }
}
