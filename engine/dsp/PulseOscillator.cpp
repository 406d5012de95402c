/*
 * Adds a width parameter to the wave oscillator and hands it to the inherited render as a phase
 * value.
 */
#include "engine/dsp/PulseOscillator.h"

#include <algorithm>

namespace Morvex
{

PulseOscillator::PulseOscillator()
{
    setNumParameters (10);
}

float PulseOscillator::toValue (int index, float normalised) const
{
    if (index == 9)
        return std::clamp (normalised, 0.0f, 2.0f);
    return WaveOscillator::toValue (index, normalised);
}

void PulseOscillator::processChannel (const float* fmInput, float* output, std::size_t count)
{
    if (needsRecompute)
        updateFrequencies();
    // Held for the whole block; a width of 0.5 enters toPhase as 536870912.
    const std::uint32_t width = toPhase ((double) parameters[9] * 1073741824.0);
    render<true> (fmInput, output, count, width);
}

} // namespace Morvex
