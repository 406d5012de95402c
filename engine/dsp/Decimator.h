#pragma once

#include "engine/AudioObject.h"

/** Sample-rate and resolution reduction of one channel: a sample and hold that takes a new
    sample at r x the sample rate, and a quantiser ceil(x Q) / Q. At its initial values it passes
    the input through unchanged.

    Parameters: 0 hold rate r ("Sample Rate"; normalised x limited to samplePeriod..1),
    1 quantisation levels Q ("Bit Depth"; normalised c: 2^(16 c^2), 1..65536), 2 hold phase,
    3 1/Q (derived), 4 held sample.
*/
class Decimator : public Morvex::AudioObject
{
public:
    Decimator();

    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void processChannel (const float* input, float* output, std::size_t count) override;
};
