#pragma once

#include "engine/AudioObject.h"
#include "engine/dsp/PinkFilter.h"

/** White noise in bursts: a held random value that changes at random intervals, on average every
    2 / density samples; density 1 (or a burst rate of 44100 Hz and more) gives continuous noise.

    Parameters: 0 burst note (sets the rate), 1 density per sample (derived), 2 accumulator
    (state), 3 frequency of note 69 in Hz (880), 4 held value (state). The input is ignored.
*/
class WhiteBurstNoise : public Morvex::AudioObject
{
public:
    WhiteBurstNoise();

    bool respondsToNotes() const override { return true; }
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void setMasterTune (float referencePitch) override { setParameter (3, referencePitch); }
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

protected:
    /** The burst loop; `pink` runs the held values through the pink filter. */
    template <bool pink>
    void render (float* output, std::size_t count, float heldScale);

    bool needsRecompute = true;
    Morvex::PinkFilter filter;
};
