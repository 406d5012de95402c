#pragma once

#include "engine/AudioObject.h"

/** Vowel filter: the signal runs through two tenth-order all-pole filters, each set to one of
    the vowels A, E, I, O, U (0..4) or to a pass-through (5), and their outputs are crossfaded.

    Parameters: 0 vowel a, 1 vowel b (rounded; outside 0..5 clamped), 2 crossfade 0..1
    (0 vowel a alone, 1 vowel b alone).
*/
class FormantFilter : public Morvex::AudioObject
{
public:
    FormantFilter();

    /** Clears both histories. */
    void reset() override;
    float toValue (int index, float normalised) const override;
    void processChannel (const float* input, float* output, std::size_t count) override;

    /** One sample through both vowel filters, crossfaded by m. */
    virtual float processFormant (float x, int vowelA, int vowelB, float m);

private:
    float step (float x, int vowelA, int vowelB, float m) noexcept;

    float historyA[10] {}, historyB[10] {};
};
