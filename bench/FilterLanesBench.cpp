// Eight voices' filters (LP 12, LP 24, ladder LP 12) for 16-sample steps: each through its own
// processChannel (the former path) and side by side in SIMD lanes at the plain (SSE2) and the
// AVX2 level, in turns within one run.

#include "DspBench.h"

#include "engine/dsp/LadderFilterLanes.h"
#include "engine/dsp/SimdDispatch.h"
#include "engine/dsp/StateVariableFilterLanes.h"
#include "engine/dsp/StateVariableFilterOversample24.h"

#include <array>
#include <ctime>
#include <memory>
#include <type_traits>

using namespace dsp_bench;

namespace
{

constexpr std::size_t voices = 8;
constexpr int stepsPerTurn = 64;
using Level = Morvex::SimdDispatch::Level;

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** The filter for argument kind: 12, 24 (state-variable low-pass) or 1 (ladder LP 12). */
template <typename Filter>
std::unique_ptr<Filter> makeFilter (int kind)
{
    if constexpr (std::is_same_v<Filter, LadderFilter>)
    {
        auto f = std::make_unique<LadderFilter>();
        f->setParameter (4, (float) kind);
        return f;
    }
    else if (kind == 24)
    {
        return std::make_unique<StateVariableFilterOversample24>();
    }
    else
    {
        return std::make_unique<StateVariableFilterOversample>();
    }
}

/** Eight filters of one form at cutoffs from 600 Hz up, with their step buffers. */
template <typename Filter, typename Lanes>
struct FilterSet
{
    explicit FilterSet (int kind)
    {
        for (std::size_t v = 0; v < voices; ++v)
        {
            filters[v] = makeFilter<Filter> (kind);
            filters[v]->prepare (sampleRate, step);
            filters[v]->setParameter (0, (600.0f + 150.0f * (float) v) / sampleRate);
            filters[v]->setParameter (1, 0.5f);
            pointers[v] = filters[v].get();
            signals[v].fill (0.0f);
            inputs[v] = outputs[v] = signals[v].data();
        }
    }

    /** CPU seconds of stepsPerTurn steps: each filter alone, or in lanes. */
    double turn (bool lanes)
    {
        const double start = threadSeconds();

        for (int s = 0; s < stepsPerTurn; ++s)
        {
            for (std::size_t v = 0; v < voices; ++v)
                std::copy (input.begin() + (std::ptrdiff_t) offset, input.begin() + (std::ptrdiff_t) (offset + step), signals[v].begin());

            if (lanes)
                Lanes::process (pointers.data(), (int) voices, inputs.data(), outputs.data(), step);
            else
                for (std::size_t v = 0; v < voices; ++v)
                    pointers[v]->processChannel16 (inputs[v], outputs[v]);

            benchmark::DoNotOptimize (signals[0][0]);
            offset = (offset + step) & 1023;
        }

        return threadSeconds() - start;
    }

    std::array<std::unique_ptr<Filter>, voices> filters;
    std::array<Filter*, voices> pointers {};
    std::array<std::array<float, step>, voices> signals {};
    std::array<const float*, voices> inputs {};
    std::array<float*, voices> outputs {};
    std::vector<float> input = testInput (1024);
    std::size_t offset = 0;
};

/** CPU ns per voice and sample of the former path (each filter alone), of the lanes at the plain
    and at the AVX2 level (when the processor has it), and the ratios new / former. */
template <typename Filter, typename Lanes>
void filterLanes (benchmark::State& state)
{
    const int kind = (int) state.range (0);
    const auto before = Morvex::SimdDispatch::level();
    const bool avx2 = Morvex::SimdDispatch::supported() == Level::avx2;
    FilterSet<Filter, Lanes> alone (kind), plain (kind), wide (kind);
    double aloneSeconds = 0.0, plainSeconds = 0.0, wideSeconds = 0.0;

    for (auto _ : state)
    {
        Morvex::SimdDispatch::setLevel (Level::plain);
        aloneSeconds += alone.turn (false);
        plainSeconds += plain.turn (true);

        if (avx2)
        {
            Morvex::SimdDispatch::setLevel (Level::avx2);
            wideSeconds += wide.turn (true);
        }
    }

    Morvex::SimdDispatch::setLevel (before);
    const double perVoiceSample = 1.0e9 / ((double) state.iterations() * stepsPerTurn * step * voices);
    state.counters["alone_ns"] = aloneSeconds * perVoiceSample;
    state.counters["plain_ns"] = plainSeconds * perVoiceSample;
    state.counters["plain_ratio"] = plainSeconds / aloneSeconds;

    if (avx2)
    {
        state.counters["avx2_ns"] = wideSeconds * perVoiceSample;
        state.counters["avx2_ratio"] = wideSeconds / aloneSeconds;
    }
}

void stateVariableLanes (benchmark::State& state) { filterLanes<StateVariableFilterOversample, Morvex::StateVariableFilterLanes> (state); }
void ladderLanes (benchmark::State& state) { filterLanes<LadderFilter, Morvex::LadderFilterLanes> (state); }

} // namespace

BENCHMARK (stateVariableLanes)->ArgName ("dB")->Arg (12)->Arg (24)->Iterations (2000);
BENCHMARK (ladderLanes)->ArgName ("mode")->Arg (1)->Iterations (2000);
