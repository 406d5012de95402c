#pragma once

#include "engine/dsp/StateVariableFilterOversample24.h"
#include "engine/dsp/StereoFilterPair.h"

/** Two 24 dB state-variable filters for two channels (channel 0 is the object itself). */
class StereoStateVariableFilterOversample24 : public Morvex::StereoFilterPair<StateVariableFilterOversample24>
{
};
