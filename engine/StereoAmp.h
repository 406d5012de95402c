#pragma once

#include "engine/AudioObject.h"

namespace Morvex
{

/** Multiplies a mono signal (input 0) by a control signal (input 1) and pans the result into
    two outputs with smoothed gains.

    Gains: g = gain * level limited to 0..1; left (1 - pan^2) * g, right (1 - (1 - pan)^2) * g,
    so pan 0.5 gives 0.75 * g on both sides. A change of gain, level or pan ramps over 10 ms; a
    note-on makes the next block start at the targets. Parameters: 0 gain, 1 level, 2 pan (0 left,
    1 right), 3/4 left/right target, 5/6 left/right current, 7/8 left/right step, 9/10 last
    left/right sample. NaN and infinite parameter values are stored as 0; non-finite output
    samples of the constant part are set to 0 and reported ("StereoAmp").
*/
class StereoAmp : public AudioObject
{
public:
    enum Parameter
    {
        gainParameter = 0,
        levelParameter,
        panParameter,
        leftTargetParameter,
        rightTargetParameter,
        leftCurrentParameter,
        rightCurrentParameter,
        leftStepParameter,
        rightStepParameter,
        lastLeftParameter,
        lastRightParameter,
        numStereoAmpParameters
    };

    StereoAmp();

    /** Index 0 as Gain's (25^x * x * 0.04); index 2 limited to 0..1; others unchanged. */
    float toValue (int index, float normalised) const override;

    void setParameter (int index, float value) override;

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;
    bool respondsToNotes() const override { return true; }

    /** Reads two input channels and writes two outputs. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

private:
    void updateTargets();

    /** process at the targets (no ramp, no jump pending), in one pass. */
    void processSteady (const float* signal, const float* level, float* left, float* right, std::size_t count) noexcept;

    bool jump = true;
    std::int64_t rampRemaining = 0;
};

} // namespace Morvex
