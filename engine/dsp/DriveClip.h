#pragma once

#include "engine/AudioObject.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Gain into a hard clipper: out = in x g, limited to [-L r, L]; no make-up gain.

    Parameters: 0 gain (normalised x: 1 + 255 x^2), 1 negative-side ratio r, 2 clip level L,
    3 lower bound -L r (derived), 4 last output sample.
*/
class DriveClip : public Morvex::AudioObject
{
public:
    DriveClip();

    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void processChannel (const float* input, float* output, std::size_t count) override;
};
