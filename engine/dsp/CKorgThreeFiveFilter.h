#pragma once

#include "engine/AudioObject.h"
#include "engine/RampValue.h"
#include "engine/dsp/CVAOnePoleFilter.h"

/** A low-pass after the Korg35 circuit: four zero-delay-feedback one-pole stages with a resolved
    feedback loop and a rational soft saturator in the loop.

    Cutoff and K glide by 0.1 per block; a new filter, a reset or a note-on jump to the targets.
    A new filter runs at 0.1 of the sample rate with K = 0.5 although its parameters read 0.

    Parameters: 0 cutoff as a fraction of the sample rate (used 0..0.5), 1 resonance (K = 0.1 +
    1.9 x, output gain 1/K).
*/
class CKorgThreeFiveFilter : public Morvex::AudioObject
{
public:
    CKorgThreeFiveFilter();

    void reset() override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    float processSample (float x) override { return tick (x); }
    void processChannel (const float* input, float* output, std::size_t count) override;

private:
    void updateCoefficients() noexcept;
    float tick (float x) noexcept
    {
        float u = alpha0 * x + lp1.beta * lp1.z + lp2.beta * lp2.z + lp3.beta * lp3.z - hp.beta * hp.z;
        if (saturate)
        {
            u *= drive;
            u = saturationGain * u * (u * u + 27.0f) / (9.0f * u * u + 27.0f);
        }
        lp2.step (lp1.step (x));
        lp3.step (hp.step (u));
        return u * outputGain;
    }

    CVAOnePoleFilter lp1, lp2, lp3, hp;
    float alpha0 = 1.0f;
    Morvex::RampValue cutoff, k;
    float outputGain = 1.0f;
    float drive = 1.0f, saturationGain = 1.2857143f;
    bool saturate = true;
    bool stale = true;
};
