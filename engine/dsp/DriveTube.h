#pragma once

#include "engine/AudioObject.h"
#include "engine/dsp/OnePole.h"

/** Tube-like drive: a 44.1 Hz high-pass, a biased soft clipper (u - |u| u / 4, limited at
    |u| = 2) with the bias's own response subtracted so that silence stays silence, and a
    low-pass at up to half the sample rate. One channel per object (used in pairs for stereo).

    Parameters: 0 drive gain (normalised x: 1 + 255 x^2; 0, silence, until set), 1 bias b
    (0.5), 2 last output sample.
*/
class DriveTube : public Morvex::AudioObject
{
public:
    DriveTube();

    void setNumInputs (std::int64_t) override {}
    void setNumChannels (std::int64_t) override {}
    bool respondsToNotes() const override { return true; }
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    /** The input is left untouched; the shaping runs in the output block. */
    void processChannel (const float* input, float* output, std::size_t count) override;

private:
    OnePole inputFilter, outputFilter;
    float biasTerm = 0.0f;
};
