#pragma once

#include "engine/AudioObject.h"
#include "engine/RampValue.h"

/** Fuzz: crossfades the input towards a signed offset (+-0.25 minus a quarter of the input at
    full amount) while a follower of the input is awake; silence stays silence. One channel per
    object (used in pairs for stereo).

    Parameters: 0 fuzz amount (normalised x: 0.25 x^2), 1 follower state, 2 follower coefficient
    (0.01 at 44.1 kHz), 3 last output sample.
*/
class DriveFuzz : public Morvex::AudioObject
{
public:
    DriveFuzz();

    void setNumInputs (std::int64_t) override {}
    void setNumChannels (std::int64_t) override {}
    bool respondsToNotes() const override { return true; }
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

private:
    Morvex::RampValue amount;
    bool snap = false;
};
