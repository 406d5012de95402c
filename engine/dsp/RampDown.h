#pragma once

#include "engine/AudioObject.h"

/** A control-rate ramp from 1 down to 0, restarted at 1 by a note-on (the voice's pitch glide).

    Parameters: 0 step added per call (normalised x: -1 / (x^4 x 20 x block rate), so the ramp
    takes x^4 x 20 seconds; -1 for x <= 0), 1 current value.
*/
class RampDown : public Morvex::AudioObject
{
public:
    RampDown();

    bool respondsToNotes() const override { return true; }
    float toValue (int index, float normalised) const override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    /** Adds the step and returns the value, floored at 0. */
    float processSample (float ignored) override;

protected:
    /** The step magnitude for a normalised time x: 1 / (x^4 x 20 x block rate), 1 for x <= 0. */
    float stepFor (float x) const noexcept;
};
