/*
 * Maps scaled, offset note numbers to fractions of the sample rate and back, around the reference
 * in parameter 3.
 */
#include "engine/dsp/NoteToPitch.h"

#include "engine/dsp/DspMath.h"

#include <cmath>

NoteToPitch::NoteToPitch()
{
    setNumParameters (4);
    parameters[3] = 440.0f;
    prepare (44100.0f, 16);
}

float NoteToPitch::toValue (int index, float x) const
{
    if (index == 0)
    {
        const float note = std::isfinite (x) ? x : 0.0f;
        return Morvex::noteToFrequencyFast (note * parameters[1] - parameters[2], parameters[3] / sampleRate);
    }
    if (index == 3)
        return 100.0f * x + 400.0f;
    return x;
}

float NoteToPitch::toNormalised (int index, float value) const
{
    if (index == 0)
    {
        static const double semitone = std::log10 (std::pow (2.0, 1.0 / 12.0));
        // Needs a positive value and a nonzero scale. With scale 128 and offset 0, the reference
        // frequency gives log10 (1) = 0, hence 69 / 128 = 0.539.
        return (float) ((std::log10 ((double) value * sampleRate / parameters[3]) / semitone + parameters[2] + 69.0)
                        / parameters[1]);
    }
    if (index == 3)
        return (value - 400.0f) / 100.0f;
    return value;
}
