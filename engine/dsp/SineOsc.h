#pragma once

#include "engine/OscillatorBase.h"

namespace Morvex
{

/** Phase-distortion sine oscillator with hard sync, phase feedback ("shape"), asymmetry and
    saturation.

    Float phases run in -1..1 (2 units a cycle). The slave phase is warped into an inner segment,
    which plays one whole sine cycle, and two outer segments, which play the half cycles around it:
    asymmetry 0 gives a sine at the slave frequency, asymmetry 1 a sine at twice it. Frequencies
    reach half the sample rate. Running phases live in parameters 3 (master) and 10 (slave).

    Parameters: 0 pitch, 1 FM depth, 2 start phase, 3 master phase, 4 / 9 master / slave
    normalised increment (recompute), 5 shape (-pi..pi), 6 asymmetry (0..1), 7 saturation (-1..1),
    8 sync offset in semitones (1), 11 tune (2 x reference Hz, 880).
*/
class SineOsc : public OscillatorBase
{
public:
    SineOsc();

    void setMasterTune (float referencePitch) override { setParameter (11, 2.0f * referencePitch); }
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* fmInput, float* output, std::size_t count) override;
    /** One call: a call keeps nothing but its phases. */
    void renderSteps (const float* fmInput, float* output, std::size_t count, std::size_t) override
    {
        processChannel (fmInput, output, count);
    }

    /** Low 31 bits of trunc(x * 2^30), x in half cycles. */
    static std::uint32_t toPhase (double x) noexcept;
    /** Index and fraction in the shared sine table of x half cycles. */
    static void toTablePosition (double x, std::uint32_t& index, float& fraction) noexcept;

private:
    void updateFrequencies() noexcept;
    float warp (float s) const noexcept
    {
        if (s < -halfWidth)
            return s * outerSlope + outerOffset;
        if (s > halfWidth)
            return s * outerSlope - outerOffset;
        return s * innerSlope;
    }
    static float sineAt (float x) noexcept;
    float resync (float masterPhase) const noexcept;

    bool needsRecompute = true;
    float innerSlope = 1.0f, outerSlope = 1.0f, outerOffset = 0.0f, halfWidth = 0.0f, gain = 1.0f;
};

} // namespace Morvex
