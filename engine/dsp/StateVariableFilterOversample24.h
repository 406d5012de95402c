#pragma once

#include "engine/dsp/StateVariableFilterOversample.h"

/** The 24 dB form: two cascaded state-variable stages with the same cutoff and tap kind; the
    second stage has no resonance (damped by at least 1.4) and the gain is applied before each
    stage. A non-finite state makes it report, reset and output a silent block. */
class StateVariableFilterOversample24 : public StateVariableFilterOversample
{
public:
    StateVariableFilterOversample24() { twoStages = true; }

    void reset() override;
    void updateCoefficients() override;
    void processChannel (const float* input, float* output, std::size_t count) override;
    Morvex::SvfBlock<float> beginBlock() override;
    void endBlock (const Morvex::SvfBlock<float>& block, float* output, std::size_t count) override;

protected:
    float damping2Target = 0.0f, damping2 = 0.0f;
    float band2 = 0.0f, low2 = 0.0f;
};
