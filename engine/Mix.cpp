/*
 * Adds input at a smoothed gain to the output: the ramp handles the first samples, and a
 * multiply-add at the target gain the rest.
 */
#include "engine/Mix.h"

#include "engine/GainRamps.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Morvex
{

void Mix::processChannel (const float* inputSamples, float* outputSamples, std::size_t count)
{
    // An empty block has no last sample to report below.
    if (count == 0)
        return;

    const auto ramped = runRamp (count, [&] (float& gain, float rampStep, std::size_t n)
                                 { addWithGainRamp (inputSamples, outputSamples, gain, rampStep, n); });

    juce::FloatVectorOperations::addWithMultiply (outputSamples + ramped, inputSamples + ramped, target(),
                                                  count - ramped);
    // Reports the sum, including what the output already held.
    parameters[lastOutputParameter] = outputSamples[count - 1];
}

void Mix::processChannel16 (const float* inputSamples, float* outputSamples)
{
    run16 (inputSamples, outputSamples, true);
}

void Mix::processChannel16Replacing (const float* inputSamples, float* outputSamples)
{
    // False overwrites the output instead of adding.
    run16 (inputSamples, outputSamples, false);
}

} // namespace Morvex
