/*
 * Measures the signal path of one synthesizer voice as a whole rather than block by block.
 * Building a VoiceSet prepares, sets up and starts its blocks once, and the timed loop then calls
 * renderStep on that same object, so phases, filter memory and envelope positions run on from step
 * to step. Within a step the modulators run first, then the oscillators, then filters, drive and
 * amplitude envelope work on the mixed row in place. The note is neither released nor restarted
 * while the loop runs.
 */
#include "DspBench.h"

#include "engine/dsp/Drive3rdOrder.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/LadderFilter.h"
#include "engine/dsp/MultiLFO.h"
#include "engine/dsp/PulseOscillator.h"
#include "engine/dsp/SampleEnvelope.h"
#include "engine/dsp/SineOsc.h"
#include "engine/dsp/StateVariableFilterOversample24.h"
#include "engine/dsp/SuperWaveOscillator.h"
#include "engine/dsp/WaveOscillator.h"

#include <memory>

using namespace dsp_bench;

namespace
{

const WaveTableSet& sawSet()
{
    // Filled once, on the first call, which comes from the VoiceSet constructor and so before the
    // timed loop. The oscillators are given its address, and static storage keeps that address
    // valid for as long as they exist.
    static const WaveTableSet set = [] { WaveTableSet s; makeSawWaveTableSet (s); return s; }();
    return set;
}

/** One voice's blocks: four oscillators, two filters, a drive, three envelopes and eight LFOs,
    run in 16-sample steps as the voice does (the voice's own routing and mixing left out).
    With `superWaves` the four oscillators are all super-waves, the dearest source. */
struct VoiceSet
{
    std::unique_ptr<Morvex::OscillatorBase> oscillators[4];
    StateVariableFilterOversample24 filter1;
    LadderFilter filter2;
    Drive3rdOrder drive;
    Morvex::Envelope envelopes[2];
    Morvex::SampleEnvelope amplitude;
    Morvex::MultiLFO lfos[8];
    // Rows 0 to 3 hold the oscillators, row 4 is the envelopes' scratch space and row 5 carries
    // the mix through to the output.
    float buffers[6][step] {};

    explicit VoiceSet (bool superWaves)
    {
        for (int i = 0; i < 4; ++i)
        {
            if (superWaves)
            {
                auto osc = std::make_unique<Morvex::SuperWaveOscillator<>>();
                osc->setWaveTableSet (&sawSet());
                osc->setParameter (8, 0.7f);
                osc->setParameter (9, 0.4f);
                oscillators[i] = std::move (osc);
            }
            else if (i == 2)
            {
                oscillators[i] = std::make_unique<Morvex::SineOsc>();
            }
            else
            {
                // Index 1 gets the pulse, 0 and 3 the plain wave. The conditional compiles because
                // one of the two unique_ptr types converts to the other.
                auto osc = i == 1 ? std::make_unique<Morvex::PulseOscillator>() : std::make_unique<Morvex::WaveOscillator>();
                osc->setWaveTableSet (&sawSet());
                osc->setParameter (9, 0.6f);
                oscillators[i] = std::move (osc);
            }
            auto& osc = *oscillators[i];
            osc.prepare (sampleRate, step);
            osc.setMasterTune (440.0f);
            // Gives 48, 55, 62 and 69 for the four oscillators, so they don't all run at the same
            // setting.
            osc.setParameter (0, 48.0f + 7.0f * (float) i);
            osc.setParameter (1, i < 3 ? 0.02f : 0.0f);
            osc.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
        }
        for (Morvex::AudioObject* block : std::initializer_list<Morvex::AudioObject*> { &filter1, &filter2, &drive, &envelopes[0], &envelopes[1], &amplitude })
            block->prepare (sampleRate, step);
        filter1.setParameter (0, 0.03f);
        filter1.setParameter (1, 0.4f);
        filter2.setParameter (0, 0.05f);
        filter2.setParameter (1, 0.3f);
        filter2.setParameter (4, 3.0f);
        drive.setParameterNormalised (0, 0.5f);
        for (auto& lfo : lfos)
        {
            lfo.prepare (sampleRate, step);
            lfo.setParameter (25, 2.0f);
            lfo.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
        }
        for (auto* e : { &envelopes[0], &envelopes[1], (Morvex::Envelope*) &amplitude })
            e->noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    }

    void renderStep() noexcept
    {
        float modulation = 0.0f;
        for (auto& lfo : lfos)
            modulation += lfo.processSample (0.0f);
        envelopes[0].processChannel16 (nullptr, buffers[4]);
        envelopes[1].processChannel16 (nullptr, buffers[4]);
        // Set once per step from the LFO sum and the last envelope sample of the step: a sum of 2
        // and an envelope at 1 give 0.03 + 0.002 + 0.01 = 0.042.
        filter1.setParameter (0, 0.03f + 0.001f * modulation + 0.01f * buffers[4][15]);

        // oscillator 4 modulates 1 to 3 (their FM input); the mix goes through the filters
        oscillators[3]->processChannel16 (nullptr, buffers[3]);
        for (int i = 0; i < 3; ++i)
            oscillators[i]->processChannel16 (buffers[3], buffers[i]);
        for (std::size_t k = 0; k < step; ++k)
            buffers[5][k] = buffers[0][k] + buffers[1][k] + buffers[2][k] + buffers[3][k];
        filter1.processChannel16 (buffers[5], buffers[5]);
        filter2.processChannel16 (buffers[5], buffers[5]);
        drive.processChannel16 (buffers[5], buffers[5]);
        amplitude.processChannel16 (nullptr, buffers[4]);
        for (std::size_t k = 0; k < step; ++k)
            buffers[5][k] *= buffers[4][k];
    }
};

/** Reports the cost per sample of one voice and how many such voices one core renders in
    real time at 48 kHz. */
void voiceSet (benchmark::State& state)
{
    VoiceSet voice (state.range (0) != 0);
    for (auto _ : state)
    {
        voice.renderStep();
        benchmark::DoNotOptimize (voice.buffers[5][0]);
    }
    state.SetItemsProcessed ((std::int64_t) state.iterations() * (std::int64_t) step);
    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * (double) step,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Samples divided by the sample rate are seconds of audio, and kIsRate divides them by the
    // elapsed time. At 48 kHz, 3000 steps of 16 samples are 1 s of audio; rendered in 0.01 s, they
    // make 100 voices.
    state.counters["voices_per_core"] = benchmark::Counter ((double) state.iterations() * (double) step / sampleRate,
                                                            benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK (voiceSet)->Arg (0)->Arg (1);
