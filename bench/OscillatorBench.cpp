/*
 * Times the oscillators and the noise and click sources through runSteps. Oscillators go through
 * prepareOscillator, which tunes them, hands over the shared saw tables and starts a note; the
 * sources are set up in their own template. The super wave cases also switch the static
 * SimdDispatch level for the length of one benchmark and put it back afterwards.
 */
#include "DspBench.h"

#include "engine/dsp/PinkBurstNoise.h"
#include "engine/dsp/PinkNoise.h"
#include "engine/dsp/PulseOscillator.h"
#include "engine/dsp/SineClick.h"
#include "engine/dsp/SineOsc.h"
#include "engine/dsp/Spike.h"
#include "engine/dsp/SuperWaveOscillator.h"
#include "engine/dsp/WaveOscillator.h"
#include "engine/dsp/WhiteBurstNoise.h"
#include "engine/dsp/WhiteNoise.h"
#include "engine/dsp/SimdDispatch.h"
#include "tests/engine/dsp/reference/FormerSuperWaveOscillator.h"

using namespace dsp_bench;

namespace
{

// Built on first use and kept until the process ends, so the pointer given to each oscillator
// outlives it. The first call comes from setup code, outside the timed loop.
const WaveTableSet& sawSet()
{
    static const WaveTableSet set = [] { WaveTableSet s; makeSawWaveTableSet (s); return s; }();
    return set;
}

template <typename Osc>
void prepareOscillator (Osc& osc, float fmDepth)
{
    osc.prepare (sampleRate, step);
    // Dropped at compile time for SineOsc, so that type need not offer setWaveTableSet at all.
    if constexpr (! std::is_same_v<Osc, Morvex::SineOsc>)
        osc.setWaveTableSet (&sawSet());
    osc.setMasterTune (440.0f);
    osc.setParameter (0, 57.0f);
    osc.setParameter (1, fmDepth);
    osc.noteOn (0, 0, 57, 0.0f, 1.0f, 0, 0);
}

template <typename Osc>
void oscillator (benchmark::State& state)
{
    Osc osc;
    const bool fm = state.range (0) != 0;
    prepareOscillator (osc, fm ? 0.01f : 0.0f);
    // The same index is used differently by type (9 gets 0.7 here and 0.5 for the super wave), so
    // these settings must stay behind their type checks.
    if constexpr (std::is_same_v<Osc, Morvex::PulseOscillator>)
        osc.setParameter (9, 0.7f);
    if constexpr (std::is_same_v<Osc, Morvex::SuperWaveOscillator<>>)
    {
        osc.setParameter (8, 1.0f);
        osc.setParameter (9, 0.5f);
    }
    if constexpr (std::is_same_v<Osc, Morvex::SineOsc>)
    {
        osc.setParameter (5, 1.0f);
        osc.setParameter (6, 0.3f);
    }
    runSteps (state, osc, fm);
}

template <typename Source>
void source (benchmark::State& state)
{
    Source block;
    block.prepare (sampleRate, step);
    // Only the burst sources are registered with an argument, so range(0) must not be read outside
    // this branch.
    if constexpr (std::is_base_of_v<WhiteBurstNoise, Source>)
        block.setParameter (0, (float) state.range (0));
    if constexpr (std::is_same_v<Source, Spike> || std::is_same_v<Source, SineClick>)
    {
        block.setMasterTune (440.0f);
        // The SineClick settings sit one index higher: 1, 3 and 5 where Spike has 0, 2 and 4.
        const int offset = std::is_same_v<Source, SineClick> ? 1 : 0;
        block.setParameter (offset + 0, 60.0f);
        block.setParameter (offset + 2, 0.5f);
        block.setParameter (offset + 4, 100.0f); // repeats without end
    }
    block.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    runSteps (state, block);
}

// The super wave at full mix and half detune against its former per-copy loop, in one run:
// arguments are the note (45 = 110 Hz, 69 = 440 Hz, 93 = 1.8 kHz, 105 = 3.5 kHz), FM on or off,
// the hard-sync offset in semitones (0 = no sync) and the instruction set (0 plain, 1 the best the
// processor has).
template <typename Osc>
void superWave (benchmark::State& state)
{
    const auto wanted = state.range (3) != 0 ? Morvex::SimdDispatch::supported() : Morvex::SimdDispatch::Level::plain;
    const auto before = Morvex::SimdDispatch::level();
    // Set before the oscillator is constructed and prepared, so that its whole life runs at one
    // level.
    Morvex::SimdDispatch::setLevel (wanted);
    Osc osc;
    const bool fm = state.range (1) != 0;
    prepareOscillator (osc, fm ? 0.01f : 0.0f);
    osc.setParameter (0, (float) state.range (0));
    osc.setParameter (5, (float) state.range (2));
    osc.setParameter (8, 1.0f);
    osc.setParameter (9, 0.5f);
    // Starts the note again now that the settings above are in place, as the noteOn in
    // prepareOscillator came before them. It passes 57 in every case; the note argument goes to
    // parameter 0 only.
    osc.noteOn (0, 0, 57, 0.0f, 1.0f, 0, 0);
    runSteps (state, osc, fm);
    // The level is shared, so leaving it changed would carry over into the benchmarks that run
    // next.
    Morvex::SimdDispatch::setLevel (before);
}

// Makes 2 x 2 x 2 x 4 = 32 cases. The order inside Args must match range(0) to range(3) in
// superWave, whatever the nesting of the loops; the note changes fastest, so the list opens with
// 45, 0, 0, 1 and 69, 0, 0, 1.
void superWaveCases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "note", "fm", "sync", "avx2" });
    for (int simd : { 1, 0 })
        for (int sync : { 0, 7 })
            for (int fm : { 0, 1 })
                for (int note : { 45, 69, 93, 105 })
                    b->Args ({ note, fm, sync, simd });
}

} // namespace

BENCHMARK (superWave<Morvex::reference::FormerSuperWaveOscillator<>>)->Apply (superWaveCases);
BENCHMARK (superWave<Morvex::SuperWaveOscillator<>>)->Apply (superWaveCases);
BENCHMARK (oscillator<Morvex::WaveOscillator>)->Arg (0)->Arg (1);
BENCHMARK (oscillator<Morvex::PulseOscillator>)->Arg (0)->Arg (1);
BENCHMARK (oscillator<Morvex::SineOsc>)->Arg (0)->Arg (1);
BENCHMARK (oscillator<Morvex::SuperWaveOscillator<>>)->Arg (0)->Arg (1);
BENCHMARK (source<WhiteNoise>);
BENCHMARK (source<PinkNoise>);
BENCHMARK (source<WhiteBurstNoise>)->Arg (60)->Arg (200);
BENCHMARK (source<PinkBurstNoise>)->Arg (60)->Arg (200);
BENCHMARK (source<Spike>);
BENCHMARK (source<SineClick>);
