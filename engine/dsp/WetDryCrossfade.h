#pragma once

#include "engine/AudioObject.h"
#include "engine/RampValue.h"

namespace Morvex
{

/** The dry/wet stage of an effect: out = dry + (wet - dry) * amount on two channels, where the
    wet signal is what the output buffers hold on entry and the dry signal is the input.

    Parameter 0 is the amount, 0 (dry) .. 1 (wet); toValue clamps it and a non-finite value counts
    as 0. Changes glide linearly over 10 ms; the first block after construction or reset starts at
    the target. Allocates nothing.
*/
class WetDryCrossfade : public AudioObject
{
public:
    WetDryCrossfade();

    void reset() override;
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;

    /** inputs: the dry signal; outputs: the wet signal on entry, the mix on return. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

private:
    RampValue amount;
    bool jump = true;
};

} // namespace Morvex
