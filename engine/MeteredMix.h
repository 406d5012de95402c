#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstddef>

namespace Morvex
{

/** The largest magnitude of count samples (0 for none): what the product's level meters show, so
    that a negative peak counts as much as a positive one. */
inline float largestMagnitude (const float* samples, std::size_t count) noexcept
{
    if (count == 0)
        return 0.0f;

    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, (int) count);
    return std::max (-range.getStart(), range.getEnd());
}

/** output += input over count samples, raising meter to the largest magnitude of the block. */
inline void addWithMeter (const float* input, float* output, std::size_t count, float& meter) noexcept
{
    meter = std::max (meter, largestMagnitude (input, count));
    juce::FloatVectorOperations::add (output, input, count);
}

} // namespace Morvex
