#pragma once

#include "engine/AudioObject.h"

/** White noise, uniform in -1..1. A note-on makes the next sample 1, a click that starts the
    noise. The input is ignored. */
class WhiteNoise : public Morvex::AudioObject
{
public:
    bool respondsToNotes() const override { return true; }
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;
    void processChannel16 (const float* input, float* output) override;

private:
    float held = 0.0f;
};
