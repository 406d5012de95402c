#pragma once

#include "engine/AudioObject.h"

namespace Morvex
{

/** Multiplies by a smoothed gain: gain * level, never below 0.

    A change of gain or level ramps linearly over 10 ms; a note-on (or jumpToTarget) makes the
    next block start at the target. Parameters: 0 gain, 1 level, 2 target, 3 ramp step per
    sample, 4 current gain, 5 last output sample. NaN and infinite parameter values are stored
    as 0; non-finite output samples of the constant part are set to 0 and reported ("Gain" for
    one channel, "DryWetMix" for two).
*/
class Gain : public AudioObject
{
public:
    enum Parameter
    {
        gainParameter = 0,
        levelParameter,
        targetParameter,
        stepParameter,
        currentParameter,
        lastOutputParameter,
        numGainParameters
    };

    Gain();

    /** Index 0: 25^x * x * 0.04 (1 gives 1, 0.5 gives 0.1, 0 gives 0); others unchanged. */
    float toValue (int index, float normalised) const override;

    void setParameter (int index, float value) override;

    /** Makes the next block start at the target. */
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;
    bool respondsToNotes() const override { return true; }

    void processChannel (const float* inputSamples, float* outputSamples, std::size_t count) override;

    /** Channels 0 and 1 with one ramp. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** 16 samples that ramp linearly from the current gain to the target; no NaN check. */
    void processChannel16 (const float* inputSamples, float* outputSamples) override;

    /** The 10 ms ramp from the current gain to the target. */
    void computeRamp();

    /** Makes the next block start at the target. */
    void jumpToTarget() { jump = true; }

protected:
    /** computeRamp when due, then the jump when due. */
    void beginBlock();

    /** Starts a block of count samples and runs its ramped part through ramp (gain, step,
        samples), which advances the gain; answers the number of ramped samples. The rest of the
        block is the caller's, at the target. */
    template <typename RampFunction>
    std::size_t runRamp (std::size_t count, RampFunction&& ramp)
    {
        beginBlock();
        const auto ramped = rampRemaining < (std::int64_t) count ? (std::size_t) rampRemaining : count;

        if (ramped > 0)
        {
            ramp (current(), step(), ramped);
            rampRemaining -= (std::int64_t) ramped;

            if (rampRemaining == 0)
                current() = target();
        }

        return ramped;
    }

    /** Writes or adds 16 samples ramping from the current gain to the target. */
    void run16 (const float* inputSamples, float* outputSamples, bool adding);

    /** run16 for `steps` consecutive steps of 16 samples. */
    void runSteps (const float* inputSamples, float* outputSamples, std::size_t steps, bool adding);

    /** Writes or adds count (a multiple of 4) samples times the target. */
    void scaleSteady (const float* inputSamples, float* outputSamples, std::size_t count, bool adding);

    float& target() { return parameters[targetParameter]; }
    float& step() { return parameters[stepParameter]; }
    float& current() { return parameters[currentParameter]; }

    bool recompute = true;
    bool jump = true;
    std::int64_t rampRemaining = 0;
};

} // namespace Morvex
