/*
 * Multiplies the block by the gain into the output and clips it there, using bounds that
 * setParameter has already worked out.
 */
#include "engine/dsp/DriveClip.h"

#include <algorithm>

DriveClip::DriveClip()
{
    setNumParameters (5);
    // Written directly, so the lower bound below has to match -(level x ratio) = -1 by hand.
    parameters[0] = toValue (0, 0.0f);
    parameters[1] = 1.0f;
    parameters[2] = 1.0f;
    parameters[3] = -1.0f;
}

float DriveClip::toValue (int index, float x) const
{
    const float c = std::clamp (x, 0.0f, 1.0f);
    return index == 0 ? 1.0f + 255.0f * c * c : c;
}

void DriveClip::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    // The bound depends on both factors: L = 0.5 and r = 0.5 give -0.25.
    if (index == 1 || index == 2)
        parameters[3] = -parameters[2] * parameters[1];
}

void DriveClip::processChannel (const float* input, float* output, std::size_t count)
{
    if (count == 0)
        return;
    const float gain = parameters[0], upper = parameters[2], lower = parameters[3];
    juce::FloatVectorOperations::multiply (output, input, gain, (int) count);
    for (std::size_t i = 0; i < count; ++i)
        output[i] = std::max (std::min (output[i], upper), lower);
    parameters[4] = output[count - 1];
}
