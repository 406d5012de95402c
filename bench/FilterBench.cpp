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

    const auto input = testInput (1024);
    std::vector<float> output (1024);
    std::size_t offset = 0;
    int block = 0;
    for (auto _ : state)
    {
        if constexpr (std::is_same_v<Filter, BiQuadFilter>)
            if (modulated) // a new cutoff target every block keeps the ramp and the coefficients moving
                f.setParameter (0, 0.1f + 0.05f * (float) (block & 7));
        f.processChannel (input.data() + offset, output.data() + offset, step);
        benchmark::DoNotOptimize (output[offset]);
        offset = (offset + step) & 1023;
        ++block;
    }
    state.SetItemsProcessed ((std::int64_t) state.iterations() * (std::int64_t) step);
    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * (double) step,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
