#pragma once

#include "engine/dsp/StateVariableFilterOversample.h"
#include "engine/dsp/StereoFilterPair.h"

/** Two 12 dB state-variable filters for two channels (channel 0 is the object itself). */
class StereoStateVariableFilterOversample : public Morvex::StereoFilterPair<StateVariableFilterOversample>
{
};
