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

#include <cmath>

using namespace dsp_bench;

namespace
{

/** A filter at about 1.2 kHz with some resonance; range(0) != 0 switches on the cutoff
    modulation where the filter has it (FM for the state-variable and ladder filters, a moving
    cutoff ramp for the biquad). */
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
        if (modulated)
            f.setParameter (3, 0.5f);
    }

    runSteps (state, f, true, [&] (int stepNumber) {
        if constexpr (std::is_same_v<Filter, BiQuadFilter>)
            if (modulated) // a new cutoff target every block keeps the ramp and the coefficients moving
                f.setParameter (0, 0.1f + 0.05f * (float) (stepNumber & 7));
    });
}

} // namespace

BENCHMARK (filterBlock<BiQuadFilter>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<StateVariableFilterOversample>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<StateVariableFilterOversample24>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<LadderFilter>)->Arg (0)->Arg (1);
BENCHMARK (filterBlock<CKorgThreeFiveFilter>)->Arg (0);
BENCHMARK (filterBlock<OnePole>)->Arg (0);
BENCHMARK (filterBlock<DCFilter>)->Arg (0);
BENCHMARK (filterBlock<CombFilter>)->Arg (0);
BENCHMARK (filterBlock<FormantFilter>)->Arg (0);
