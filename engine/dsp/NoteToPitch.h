#pragma once

#include "engine/AudioObject.h"

/** Converts between note numbers and frequencies in cycles per sample; a converter block with
    no processing of its own.

    Parameters: 0 pitch input (stored only), 1 pitch scale (the normalised input is multiplied by
    it), 2 pitch offset in semitones (subtracted after scaling), 3 reference of note 69 in Hz (440).
    Prepared at 44100 Hz with 16-sample blocks until its owner prepares it.
*/
class NoteToPitch : public Morvex::AudioObject
{
public:
    NoteToPitch();

    /** Index 0: noteToFrequency(x * scale - offset, reference / sample rate) by the polynomial
        form (it runs every step for a modulated cutoff), a non-finite x counting as 0.
        Index 3: 100 x + 400 Hz. Others unchanged. */
    float toValue (int index, float normalised) const override;

    /** The inverse of toValue for indices 0 and 3; others unchanged. */
    float toNormalised (int index, float value) const override;
};
