#pragma once

#include "engine/dsp/WhiteBurstNoise.h"

/** Pink noise in bursts: as `WhiteBurstNoise`, with held values scaled by 0.2 and run through
    the pink filter; a note-on clears the filter. */
class PinkBurstNoise : public WhiteBurstNoise
{
public:
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;
};
