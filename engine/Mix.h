#pragma once

#include "engine/Gain.h"

namespace Morvex
{

/** A Gain that adds its smoothed-gain copy into what the output holds, with no NaN check. Its
    two-channel process writes, as Gain's does. */
class Mix : public Gain
{
public:
    void processChannel (const float* inputSamples, float* outputSamples, std::size_t count) override;

    /** Adds 16 samples ramping from the current gain to the target. */
    void processChannel16 (const float* inputSamples, float* outputSamples) override;

    /** Writes instead of adding, as Gain's processChannel16. */
    void processChannel16Replacing (const float* inputSamples, float* outputSamples);

    /** `steps` steps of 16 samples in a row, each added (or written) as processChannel16 (or
        processChannel16Replacing) would. */
    void processSteps16 (const float* inputSamples, float* outputSamples, std::size_t steps, bool adding)
    {
        runSteps (inputSamples, outputSamples, steps, adding);
    }
};

} // namespace Morvex
