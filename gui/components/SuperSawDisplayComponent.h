#pragma once

#include "SawDownDisplayComponent.h"

namespace corvant
{

/** Several saws drawn in depth, each shifted right and down by 2 % of the area per saw: positions
    0 to 3 as the saw, 4 oscillator mix (how many saws show; the rearmost one partly),
    5 detune (stored only), 6 the maximum oscillator count. */
class SuperSawDisplayComponent : public SawDownDisplayComponent
{
public:
    explicit SuperSawDisplayComponent (Morvex::Controller* controller);

    void paint (juce::Graphics& g) override;

    /** The saws drawn: the count is held to 0 .. maxSaws so that a count from the description
        cannot make a paint run for ever. */
    static constexpr int maxSaws = 64;

    /** The number of saws drawn for a mix and count (0 with no saws). */
    static int visibleSaws (float mix, int count) noexcept;
};

} // namespace corvant
