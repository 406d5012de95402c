#include "DspBench.h"

#include "SynthBlocks.h"
#include "engine/Bus.h"
#include "engine/dsp/SimdDispatch.h"
#include "engine/dsp/SuperWaveOscillator.h"
#include "tests/product/VoiceTestKit.h"

#include <benchmark/benchmark.h>

// Oscillator runs: a voice renders each host block of an oscillator that holds still in one call
// (argument runs:1) or step by step as before (runs:0), in one binary so the figures stand side
// by side. avx2:1 takes the best instruction set of the processor, avx2:0 the plain x86-64 one.

using namespace voice_test;

namespace
{
constexpr std::size_t hostBlock = 256;
constexpr int superWaveMix = 2411, superWaveDetune = 2412;

/** avx2: the best instruction set of the processor, else the plain one. */
Morvex::SimdDispatch::Level levelOf (bool avx2)
{
    return avx2 ? Morvex::SimdDispatch::supported() : Morvex::SimdDispatch::Level::plain;
}

/** Four super waves at full mix and half detune, nothing after them but the amplifier; with
    playing:0 the same voice with its oscillators off (what the voice costs around them). */
void superWaveVoice (benchmark::State& state)
{
    const Morvex::SimdDispatch::ScopedLevel level (levelOf (state.range (0) != 0));
    const bool runs = state.range (1) != 0, playing = state.range (2) != 0;
    VoiceRig rig;
    rig.sound.playOnly (superWave);

    for (int k = 0; k < 4; ++k)
    {
        rig.sound.setParameter (oscActive + oscStride * k, playing ? 1.0f : 0.0f);
        rig.sound.setParameter (oscType + oscStride * k, (float) superWave);
        rig.sound.setParameter (superWaveMix + oscStride * k, 1.0f);
        rig.sound.setParameter (superWaveDetune + oscStride * k, 0.5f);
    }

    rig.sound.rebuildModulationDemand();
    rig.voice.setRendersOscillatorRuns (runs);
    rig.start (69, 0.8f);
    Outputs out (hostBlock);

    for (auto _ : state)
    {
        rig.voice.process (nullptr, out.pointers, hostBlock);
        benchmark::DoNotOptimize (out.data[0][0]);
    }

    // Per sample of one oscillator: the voice's time over its samples x four oscillators.
    state.counters["perOscillatorSample"] = benchmark::Counter ((double) state.iterations() * hostBlock * 4.0,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** The super wave alone, as the voice's run calls it (a host block per call) and as its step
    calls it (16 samples per call): the kernel's own cost. */
void superWaveCall (benchmark::State& state)
{
    const Morvex::SimdDispatch::ScopedLevel level (levelOf (state.range (0) != 0));
    const auto length = (std::size_t) state.range (1);
    static const WaveTableSet set = [] { WaveTableSet s; makeSawWaveTableSet (s); return s; }();
    Morvex::SuperWaveOscillator<> osc;
    osc.prepare (dsp_bench::sampleRate, 16);
    osc.setWaveTableSet (&set);
    osc.setMasterTune (440.0f);
    osc.setParameter (0, 69.0f);
    osc.setParameter (8, 1.0f);
    osc.setParameter (9, 0.5f);
    osc.noteOn (0, 0, 69, 0.0f, 1.0f, 0, 0);
    std::vector<float> output (hostBlock);

    for (auto _ : state)
    {
        for (std::size_t done = 0; done < hostBlock; done += length)
            osc.processChannel (nullptr, output.data() + done, length);

        benchmark::DoNotOptimize (output[0]);
    }

    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * hostBlock,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** 128 held notes of two saws into the 24 dB low-pass, in a synthesizer of 256 voices on one
    thread, 256-sample host blocks. perVoiceSample: the block's time over its voice samples. */
void twoSawNotes (benchmark::State& state)
{
    const Morvex::SimdDispatch::ScopedLevel level (levelOf (state.range (0) != 0));
    const bool runs = state.range (1) != 0;
    TestSynth synth;
    auto* sound = new TestSound (&synth);
    sound->playOnly (saw);
    sound->setParameter (oscActive + oscStride, 1.0f);
    sound->setParameter (oscType + oscStride, (float) saw);
    sound->setParameter (oscStartPhase + oscStride, 0.6f);
    sound->setParameter (106 + oscStride, 0.1f); // the second saw detuned
    sound->setParameter (filter1Active, 1.0f);
    sound->setParameter (filter1Type, 6.0f); // LP 24
    sound->rebuildModulationDemand();
    synth.addSound (sound);
    sound->decReferenceCount();
    sound->decReferenceCount();

    for (int v = 0; v < 256; ++v)
    {
        auto* voice = new CorvantVoice (manager(), &synth);
        voice->setRendersOscillatorRuns (runs);
        synth.addVoice (voice);
    }

    synth.addBus (new Bus (&synth));
    synth.setMultiCPU (false);

    for (int n = 0; n < 128; ++n)
        synth.noteOn (0, 0, 20 + n % 88, 0.0f, 0.8f, 0, 0);

    const auto voices = synth_bench::renderBlocks (state, synth, hostBlock);
    state.counters["perVoiceSample"] = benchmark::Counter ((double) state.iterations() * voices * hostBlock,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (superWaveVoice)->ArgNames ({ "avx2", "runs", "playing" })->ArgsProduct ({ { 0, 1 }, { 0, 1 }, { 1, 0 } });
BENCHMARK (superWaveCall)->ArgNames ({ "avx2", "call" })->ArgsProduct ({ { 0, 1 }, { 16, 256 } });
BENCHMARK (twoSawNotes)->ArgNames ({ "avx2", "runs" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
