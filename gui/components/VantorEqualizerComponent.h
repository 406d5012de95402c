#pragma once

#include "FilterComponent.h"

namespace corvant
{

/** The equaliser: four bands, low shelf, two peaks and high shelf, with handles. */
class VantorEqualizerComponent : public FilterComponent
{
public:
    explicit VantorEqualizerComponent (Morvex::Controller* controller);

protected:
    /** The outer bands' type parameters choose shelf, bell or cut: low band 0 low shelf, 1 bell,
        2 low cut (a high-pass); high band 0 high shelf, 1 bell, 2 high cut (a low-pass). */
    juce::int64 getBandTypeBits (size_t stage, int parameterIndex, float value) override;
};

} // namespace corvant
