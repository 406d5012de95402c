#pragma once

#include "engine/dsp/WaveOscillator.h"

namespace Morvex
{

/** Pulse oscillator: the difference of two readings of the saw set, offset by the pulse width.

    Parameter 9 is the width in half cycles (0..2): 1 gives a square of zero mean, 0 and 2 give
    silence. Everything else is the wave oscillator's, hard sync and FM included.
*/
class PulseOscillator : public WaveOscillator
{
public:
    PulseOscillator();

    float toValue (int index, float normalised) const override;
    void processChannel (const float* fmInput, float* output, std::size_t count) override;
};

} // namespace Morvex
