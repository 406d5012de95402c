/*
 * Derives G as g / (1 + g) with g = tan (pi * cutoff / sampleRate), so 1000 Hz at 44100 Hz gives
 * about 0.0666.
 */
#include "engine/dsp/CVAOnePoleFilter.h"

#include <cmath>

void CVAOnePoleFilter::updateCoefficients()
{
    const double T = 1.0 / sampleRate;
    const double g = (2.0 / T) * std::tan (2.0 * M_PI * cutoff * T / 2.0) * T / 2.0;
    G = (float) (g / (1.0 + g));
}
