#pragma once

#include "engine/dsp/RampDown.h"

/** A control-rate ramp from 0 up to 1, restarted at 0 by a note-on; parameter 0 is the step
    (normalised x: 1 / (x^4 x 20 x block rate)). */
class RampUp : public RampDown
{
public:
    float toValue (int index, float normalised) const override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    /** Adds the step and returns the value, capped at 1. */
    float processSample (float ignored) override;
};
