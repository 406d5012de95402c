/*
 * Times the modulators on their own: two kinds of envelope, two LFOs and a ramp. Each benchmark
 * prepares its object, sets parameters by index, sends one noteOn and only then enters the timed
 * loop, so the setup stays out of the figures. All of them use the same sample rate and step size.
 */
#include "DspBench.h"

#include "engine/dsp/Envelope.h"
#include "engine/dsp/LFO.h"
#include "engine/dsp/MultiLFO.h"
#include "engine/dsp/RampDown.h"
#include "engine/dsp/SampleEnvelope.h"
#include "tests/engine/dsp/reference/FormerSampleEnvelope.h"

using namespace dsp_bench;

namespace
{

/** The voice's envelope: four stages with curves, stepped once per 16-sample block and ramped. */
void envelopeBlock (benchmark::State& state)
{
    Morvex::Envelope e;
    e.prepare (sampleRate, step);
    e.setParameter (2, 4.0f);
    e.setParameter (12, 3.0f);
    e.setParameter (10, 2.0f);
    e.setParameter (7, 1.0f); // a sustain loop keeps it moving
    const float stages[4][3] = { { 0.2f, 0.5f, 1.0f }, { 0.3f, -0.7f, 0.4f }, { 0.25f, 0.3f, 0.8f }, { 0.2f, -0.5f, 0.0f } };
    // Three values per stage in consecutive parameters from 25 to 36: the curve of the third stage
    // (s = 2, f = 1) goes to 25 + 6 + 1 = 32.
    for (int s = 0; s < 4; ++s)
        for (int f = 0; f < 3; ++f)
            e.setParameter (25 + 3 * s + f, stages[s][f]);
    e.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    std::vector<float> out (step);
    for (auto _ : state)
    {
        e.processChannel (nullptr, out.data(), step);
        benchmark::DoNotOptimize (out[0]);
    }
    state.SetItemsProcessed ((std::int64_t) state.iterations() * (std::int64_t) step);
    // A rate counter divides by the elapsed time and kInvert turns the result over, giving seconds
    // per sample: 1000 iterations of 16 samples in 32 microseconds read as 2 ns.
    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * (double) step,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The per-sample envelope against its former form (state in the parameter array), in one run.
template <typename SampleEnvelopeType>
void sampleEnvelope (benchmark::State& state)
{
    // Both types get the same values at the same indices, so a parameter changed for one form must
    // keep its meaning in the other.
    SampleEnvelopeType e;
    e.prepare (sampleRate, step);
    e.setParameter (7, 1.0f);
    e.setParameter (9, 0.0f);
    e.setParameter (25, 0.3f);
    e.setParameter (28, 0.3f);
    e.setParameter (26, 0.5f);
    e.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    runSteps (state, e, false);
}

/** One multi-shape LFO value per 16-sample block; range(0) is the shape. */
void multiLfo (benchmark::State& state)
{
    Morvex::MultiLFO lfo;
    lfo.prepare (sampleRate, step);
    lfo.setParameter (23, (float) state.range (0));
    lfo.setParameter (25, 3.0f);
    lfo.setParameter (10, 8.0f);
    lfo.setParameter (19, 8.0f);
    lfo.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    runControlSteps (state, lfo);
}

// Runs through the same runControlSteps as multiLfo, so the two LFOs can be set side by side.
void singleLfo (benchmark::State& state)
{
    Morvex::LFO lfo;
    lfo.prepare (sampleRate, step);
    lfo.setParameter (1, 1.0f);
    lfo.setParameter (3, 3.0f);
    lfo.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    runControlSteps (state, lfo);
}

void glideRamp (benchmark::State& state)
{
    RampDown ramp;
    ramp.prepare (sampleRate, step);
    ramp.setParameter (0, -1e-9f);
    ramp.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    runControlSteps (state, ramp);
}

} // namespace

BENCHMARK (envelopeBlock);
BENCHMARK (sampleEnvelope<Morvex::reference::FormerSampleEnvelope>);
BENCHMARK (sampleEnvelope<Morvex::SampleEnvelope>);
BENCHMARK (multiLfo)->Arg (0)->Arg (1)->Arg (7)->Arg (11)->Arg (12);
BENCHMARK (singleLfo);
BENCHMARK (glideRamp);
