#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstddef>

namespace Morvex
{

/** output += input over count samples, raising meter to the highest (signed, not absolute)
    sample of the block. */
inline void addWithMeter (const float* input, float* output, std::size_t count, float& meter) noexcept
{
    if (count == 0)
        return;

    meter = std::max (meter, *std::max_element (input, input + count));
    juce::FloatVectorOperations::add (output, input, count);
}

} // namespace Morvex
