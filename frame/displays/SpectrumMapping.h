#pragma once

#include <cmath>

namespace brackvane::plugins
{

/** 20 log10 (gain), never below -100 dB; -100 dB for a gain of 0 or less. */
inline float gainToDecibelsFloor100 (float gain)
{
    if (gain <= 0.0f)
        return -100.0f;

    const auto db = 20.0f * std::log10 (gain);
    return db < -100.0f ? -100.0f : db;
}

/** Where a frequency lies across a window, 0 at its start and 1 at its end. */
inline float frequencyProportion (float frequency, float minFrequency, float maxFrequency, bool logarithmic)
{
    return logarithmic ? (std::log10 (frequency) - std::log10 (minFrequency)) / (std::log10 (maxFrequency) - std::log10 (minFrequency))
                       : (frequency - minFrequency) / (maxFrequency - minFrequency);
}

} // namespace brackvane::plugins
