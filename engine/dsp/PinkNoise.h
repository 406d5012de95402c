#pragma once

#include "engine/AudioObject.h"
#include "engine/dsp/PinkFilter.h"

/** Pink noise: white values in -0.2..0.2 through the pink filter. A note-on clears the filter
    and starts from the value 0.5. The input is ignored. */
class PinkNoise : public Morvex::AudioObject
{
public:
    bool respondsToNotes() const override { return true; }
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

private:
    Morvex::PinkFilter filter;
    float white = 0.0f;
};
