#include "engine/StatelessModifiers.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

float ModMultiply::modify (float a, float b) { return a * b; }
float ModMin::modify (float a, float b) { return std::fmin (a, b); }
float ModMax::modify (float a, float b) { return std::fmax (a, b); }
float ModAverage::modify (float a, float b) { return (a + b) * 0.5f; }
float ModAbs::modify (float a, float) { return std::abs (a); }
float ModAbsOffset::modify (float a, float b) { return std::abs (b - a) + b; }
float ModUnipolarize::modify (float a, float) { return a * 0.5f + 0.5f; }
float ModSwitch::modify (float a, float b) { return b > a ? 0.0f : 1.0f; }
float ModLinExp::modify (float a, float) { return std::pow (25.0f, std::abs (a)) * a * 0.04f; }

float ModLinLog::modify (float a, float)
{
    if (a >= 0.0f)
        return 0.5255f * std::log10 (a + 0.0125f) + 1.0f;

    return -(0.5255f * std::log10 (0.0125f - a) + 1.0f);
}

float ModQuadratic::modify (float a, float) { return std::abs (a) * a; }
float ModCubic::modify (float a, float) { return a * a * a; }

float ModStep::modify (float a, float b)
{
    float n = std::floor (std::abs (b) * 100.0f);
    n = n >= 1.0f ? std::fmin (n, 100.0f) : 1.0f; // a NaN b gives one step
    return std::round (n * a) / n;
}

float ModReverse::modify (float a, float) { return a < 0.0f ? -1.0f - a : 1.0f - a; }
float ModThreshold::modify (float a, float b) { return b > a ? 0.0f : a; }
float ModSaturate::modify (float a, float b) { return std::clamp (100.0f * a * b, -1.0f, 1.0f); }

} // namespace Morvex
