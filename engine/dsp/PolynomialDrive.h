#pragma once

#include "engine/AudioObject.h"
#include "engine/RampValue.h"

namespace Morvex
{

/** The common body of the quadratic and cubic soft clippers: a drive amount that ramps per
    sample (its whole range 0..256 in 10 ms, so a unit step takes 0.039 ms), clip bounds and make-up gain derived from it, and a shaping law.

    While the amount is still, the whole block goes through the shared block shaper with the
    stored bounds; only a moving amount costs per-sample coefficient work. The amount jumps to
    its target at the next block after construction, prepare and every note-on.

    Parameters: 0 drive amount (normalised x: 256 x^3), 1 negative-side ratio r (1: odd
    symmetric, 0 removes the negative half), 2/3 lower / upper clip bound and 4 make-up gain
    (derived), 5 last output sample.
*/
template <typename Law>
class PolynomialDrive : public AudioObject
{
public:
    PolynomialDrive();

    bool respondsToNotes() const override { return true; }
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

private:
    void storeBounds (float amount) noexcept;

    RampValue amount;
    bool snap = true;
};

} // namespace Morvex
