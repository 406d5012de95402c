#pragma once

#include "engine/AudioObject.h"

/** One-pole low-pass or high-pass (mode 1). Outputs silence until its cutoff is set (b = 1,
    a0 = 0). Results below about 2^-119 are flushed to zero. Always one channel.

    Parameters: 0 cutoff as a fraction of the sample rate (used 0..0.5), 1 mode (1 high-pass,
    anything else low-pass).
*/
class OnePole : public Morvex::AudioObject
{
public:
    OnePole();

    void reset() override;
    void setNumInputs (std::int64_t) override {}
    void setNumChannels (std::int64_t) override {}
    bool respondsToNotes() const override { return true; }
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    float processSample (float x) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

    /** b = e^(-2 pi c) and the mode's numerator coefficients. */
    virtual void updateCoefficients();

private:
    float step (float x) noexcept;

    std::uint64_t mode = 0;
    float a0 = 0.0f, a1 = 0.0f, b = 1.0f;
    float x1 = 0.0f, y1 = 0.0f;
};
