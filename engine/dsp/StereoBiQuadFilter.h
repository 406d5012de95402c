#pragma once

#include "engine/dsp/BiQuadFilter.h"
#include "engine/dsp/StereoFilterPair.h"

/** Two biquads for two channels (channel 0 is the object itself). */
class StereoBiQuadFilter : public Morvex::StereoFilterPair<BiQuadFilter>
{
};
