#pragma once

#include "FilterComponent.h"

namespace corvant
{

/** The sound's filter: one band whose resonance also acts on the low-, band- and high-pass types.
    The sound's filter type (LP 6, HP 6, LP 12, BP 12, HP 12, BS 12, LP 24, BP 24, HP 24, BS 24,
    Comb, Redux, Ladder LP 6 to 24, Sallen-Key LP) is drawn as the nearest band: one-pole, one
    biquad for 12 dB, two for 24 dB; comb and redux as a flat line. */
class VantorFilterComponent : public FilterComponent
{
public:
    explicit VantorFilterComponent (Morvex::Controller* controller);

    /** The band type bits of a sound filter type (its real value). */
    static juce::int64 bandTypeForFilterType (int filterType) noexcept;

protected:
    juce::int64 getBandTypeBits (size_t stage, int parameterIndex, float value) override;
};

} // namespace corvant
