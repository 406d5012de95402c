#include "DspBench.h"

#include "engine/dsp/BiQuadFilter.h"
#include "engine/dsp/CKorgThreeFiveFilter.h"
#include "engine/dsp/CombFilter.h"
#include "engine/dsp/DCFilter.h"
#include "engine/dsp/FormantFilter.h"
#include "engine/dsp/LadderFilter.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/StateVariableFilterOversample.h"
#include "engine/dsp/StateVariableFilterOversample24.h"
#include "engine/dsp/SvfStage.h"
#include "tests/engine/dsp/reference/FormerStateVariableFilters.h"

#include <algorithm>
#include <cmath>

using namespace dsp_bench;

namespace
{

/** A filter at about 1.2 kHz with some resonance; range(0) = 1 switches on the cutoff
    modulation where the filter has it (FM for the state-variable and ladder filters, a moving
    cutoff ramp for the biquad); range(0) = 2 sets a new cutoff every block (an envelope or LFO on
    the cutoff) for the voice filters. */
template <typename Filter>
void filterBlock (benchmark::State& state)
{
    Filter f;
    f.prepare (sampleRate, step);
    const bool modulated = state.range (0) != 0;
    if constexpr (std::is_same_v<Filter, BiQuadFilter>)
    {
        f.setParameter (0, 3.14159265f * 1200.0f / sampleRate);
        f.setParameter (1, 0.5f);
        f.setUseResonance (true);
    }
    else if constexpr (std::is_same_v<Filter, CombFilter>)
    {
        f.setParameter (0, 0.02f);
        f.setParameter (1, 0.8f);
    }
    else if constexpr (std::is_same_v<Filter, FormantFilter>)
    {
        f.setParameter (0, 1.0f);
        f.setParameter (1, 3.0f);
        f.setParameter (2, 0.4f);
    }
    else if constexpr (std::is_same_v<Filter, DCFilter>)
    {
        f.setParameterNormalised (0, 5.0f / sampleRate);
    }
    else
    {
        f.setParameter (0, 1200.0f / sampleRate);
        f.setParameter (1, 0.5f);
        if (state.range (0) == 1)
            f.setParameter (3, 0.5f);
    }

    runSteps (state, f, true, [&] (int stepNumber) {
        if constexpr (std::is_same_v<Filter, BiQuadFilter>)
        {
            if (modulated) // a new cutoff target every block keeps the ramp and the coefficients moving
                f.setParameter (0, 0.1f + 0.05f * (float) (stepNumber & 7));
        }
        else if (state.range (0) == 2)
        {
            f.setParameter (0, (1000.0f + 50.0f * (float) (stepNumber & 7)) / sampleRate);
        }
    });
}

/** The state-variable filters' minimal scalar kernel: the sample loop of the low-pass tap with
    fixed coefficients and nothing around it; range(0) = 1 lets the cutoff follow the signal. */
template <bool twoStages>
class MinimalStateVariableKernel : public Morvex::AudioObject
{
public:
    bool modulated = false;

    void processChannel (const float* input, float* output, std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const float s = input[i];
            const float fn = modulated ? std::clamp (f + s * m * f, 0.0f, 1.0f) : f;
            const float s1 = Morvex::svfThreeSteps<0> (s * g, fn, d, b, l);
            output[i] = twoStages ? Morvex::svfThreeSteps<0> (s1 * g, fn, d2, b2, l2) : s1;
        }
    }

private:
    float f = 0.157f, d = 0.6f, d2 = 1.4f, g = 0.33333334f, m = 0.75f;
    float b = 0.0f, l = 0.0f, b2 = 0.0f, l2 = 0.0f;
};

template <bool twoStages>
void stateVariableKernel (benchmark::State& state)
{
    MinimalStateVariableKernel<twoStages> kernel;
    kernel.modulated = state.range (0) == 1;
    runSteps (state, kernel);
}

} // namespace

// Minimal kernels, the product filters and their former forms side by side.
BENCHMARK (stateVariableKernel<false>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<StateVariableFilterOversample>)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (filterBlock<Morvex::reference::FormerStateVariableFilter<StateVariableFilterOversample>>)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (stateVariableKernel<true>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<StateVariableFilterOversample24>)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (filterBlock<Morvex::reference::FormerStateVariableFilter<StateVariableFilterOversample24>>)->Arg (0)->Arg (1)->Arg (2);

BENCHMARK (filterBlock<BiQuadFilter>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<LadderFilter>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<CKorgThreeFiveFilter>)->Arg (0);
BENCHMARK (filterBlock<OnePole>)->Arg (0);
BENCHMARK (filterBlock<DCFilter>)->Arg (0);
BENCHMARK (filterBlock<CombFilter>)->Arg (0);
BENCHMARK (filterBlock<FormantFilter>)->Arg (0);
