#include "SynthBlocks.h"
#include "engine/Bus.h"
#include "product/VoiceRouteRows.h"
#include "tests/product/VoiceTestKit.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace voice_test;

namespace
{
constexpr std::size_t hostBlock = 256;

/** Four super-wave oscillators, both filters, the drive and eight modulation routes (LFOs,
    envelopes, mod wheel and velocity into cutoffs, pitch, pan and levels). */
void makeHeavy (TestSound& sound)
{
    sound.playOnly (superWave);

    for (int k = 0; k < 4; ++k)
    {
        sound.setParameter (oscActive + oscStride * k, 1.0f);
        sound.setParameter (oscType + oscStride * k, (float) superWave);
        sound.setParameter (2411 + oscStride * k, 0.7f);
        sound.setParameter (2412 + oscStride * k, 0.4f);
    }

    sound.setParameter (filter1Active, 1.0f);
    sound.setParameter (filter1Type, 6.0f);  // LP 24
    sound.setParameter (213, 1.0f);
    sound.setParameter (214, 13.0f);         // ladder LP 12
    sound.setParameter (driveActive, 1.0f);
    sound.setParameter (overdrive, 0.5f);

    const float routes[][4] = { { 14, 1, 196, 0.3f }, { 15, 1, 215, 0.2f }, { 18, 1, 196, 0.5f }, { 19, 1, 103, 0.2f },
                                { 9, 1, 108, 0.1f },  { 3, 1, 230, 0.5f },  { 20, 1, 231, 0.3f }, { 14, 9, 197, 0.4f } };

    for (int a = 0; a < 8; ++a)
        sound.assign (6 + a, routes[a][0], routes[a][1], routes[a][2], routes[a][3]);
}

/** The Default or the heavy sound with its modulation demand built, as a product sound has it;
    everySource plays the former step that runs every LFO, envelope and modifier. */
void setUpVoice (VoiceRig& rig, bool heavy, bool everySource = false)
{
    if (heavy)
        makeHeavy (rig.sound);
    else
        rig.sound.playOnly (sine); // the catalogue's default sound plays one sine

    rig.sound.rebuildModulationDemand();
    rig.voice.setComputesEverySource (everySource);
    rig.start (60, 0.8f);
}

void renderVoice (benchmark::State& state, bool heavy, bool everySource = false)
{
    VoiceRig rig;
    setUpVoice (rig, heavy, everySource);
    Outputs out (hostBlock);

    for (auto _ : state)
    {
        rig.voice.process (nullptr, out.pointers, hostBlock);
        benchmark::DoNotOptimize (out.data[0][0]);
    }

    // Audio seconds rendered per second of work: how many such voices one core keeps in real time.
    state.counters["voicesPerCore"] = benchmark::Counter ((double) state.iterations() * hostBlock / rate,
                                                          benchmark::Counter::kIsRate);
}
} // namespace

/** CPU time of one product voice for one 256-sample block at 48 kHz, single-threaded. */
static void ProductVoiceDefaultSound (benchmark::State& state) { renderVoice (state, false); }
static void ProductVoiceHeavySound (benchmark::State& state) { renderVoice (state, true); }

BENCHMARK (ProductVoiceDefaultSound);
BENCHMARK (ProductVoiceHeavySound);

/** The modulation step alone (argument 0: the former step that runs every source; 1: only the
    sources the sound reads), then a whole voice block with each. */
static void ProductVoiceModulationStep (benchmark::State& state, bool heavy)
{
    VoiceRig rig;
    setUpVoice (rig, heavy, state.range (0) == 0);

    for (auto _ : state)
    {
        rig.voice.updateModulation();
        benchmark::DoNotOptimize (rig.voice.getPitchNote());
    }
}

static void ProductVoiceModulationStepDefault (benchmark::State& state) { ProductVoiceModulationStep (state, false); }
static void ProductVoiceModulationStepHeavy (benchmark::State& state) { ProductVoiceModulationStep (state, true); }
static void ProductVoiceModulationDefault (benchmark::State& state) { renderVoice (state, false, state.range (0) == 0); }
static void ProductVoiceModulationHeavy (benchmark::State& state) { renderVoice (state, true, state.range (0) == 0); }

/** The modulation step of the heavy sound (only the sources it reads) with the former route
    table, a route for every sound row (argument 0), or the packed one (1). */
static void ProductVoiceModulationStepRoutes (benchmark::State& state)
{
    VoiceRig rig (state.range (0) == 0 ? CorvantVoice::RouteForm::everyRow : CorvantVoice::RouteForm::packed);
    setUpVoice (rig, true);

    for (auto _ : state)
    {
        rig.voice.updateModulation();
        benchmark::DoNotOptimize (rig.voice.getPitchNote());
    }
}

BENCHMARK (ProductVoiceModulationStepRoutes)->Arg (0)->Arg (1);
BENCHMARK (ProductVoiceModulationStepDefault)->Arg (0)->Arg (1);
BENCHMARK (ProductVoiceModulationStepHeavy)->Arg (0)->Arg (1);
BENCHMARK (ProductVoiceModulationDefault)->Arg (0)->Arg (1);
BENCHMARK (ProductVoiceModulationHeavy)->Arg (0)->Arg (1);

/** Heavy voices in the synthesizer's pool (16 notes, unison 2: 32 voices) rendered in
    256-sample blocks on the audio thread alone (argument 0) or with that many voice mixer
    threads. Wall time per block; perVoice is the block time divided by the voices. */
static void ProductVoicePoolHeavy (benchmark::State& state)
{
    const auto threads = (int) state.range (0);
    TestSynth synth;
    auto* sound = new TestSound (&synth);
    makeHeavy (*sound);
    sound->rebuildModulationDemand();
    sound->setParameter (unisonCount, 2.0f);
    sound->setVoicesPerNote (2);
    synth.addSound (sound);
    sound->decReferenceCount();
    sound->decReferenceCount();

    for (int v = 0; v < 32; ++v)
        synth.addVoice (new CorvantVoice (manager(), &synth));

    synth.addBus (new Bus (&synth));
    synth.getVoiceMixer().setNumThreads (threads, rate, hostBlock);
    synth.setMultiCPU (threads > 0);

    for (int note = 40; note < 56; ++note)
        synth.noteOn (0, 0, note, 0.0f, 0.8f, 0, 0);

    const auto voices = synth_bench::renderBlocks (state, synth, hostBlock);
    state.counters["perVoice"] = benchmark::Counter ((double) state.iterations() * voices,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (ProductVoicePoolHeavy)->Arg (0)->Arg (2)->Arg (4)->Arg (8)->UseRealTime();

namespace
{
std::size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
} // namespace

/** The heap a prepared product voice takes, measured over 16 voices: argument 0 the former
    voice, whose two comb filters each owned a 16384-sample line (two such lines made beside
    each voice); 1 a voice whose sound chooses no comb (no lines); 2 one whose sound chooses one
    comb (one pool line per voice). Argument 1: 0 the former route table, a route for every
    sound row; 1 the packed table, routes only for the rows a voice reads or binds. perVoice in
    bytes, per256Voices in bytes for an instance; boundRoutes counts the routes of a prepared
    voice that reach a block, carriedRoutes the routes its table holds. */
static void ProductVoiceMemory (benchmark::State& state)
{
    constexpr int voices = 16;
    const auto mode = state.range (0);
    const auto form = state.range (1) == 0 ? CorvantVoice::RouteForm::everyRow : CorvantVoice::RouteForm::packed;
    std::make_unique<CorvantVoice> (manager(), nullptr); // the packed layout is built once per process
    TestSynth synth;
    DelayHistoryPool combLines;
    combLines.setHistoryLength (CombFilter::bufferSize);
    double bytes = 0.0, boundRoutes = 0.0, carriedRoutes = 0.0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        std::vector<std::unique_ptr<CorvantVoice>> made;
        std::vector<std::unique_ptr<CombFilter>> formerLines;
        combLines.setDemand (mode == 2 ? (std::size_t) voices : 0);
        combLines.fill();

        for (int v = 0; v < voices; ++v)
        {
            made.push_back (std::make_unique<CorvantVoice> (manager(), &synth, form));
            made.back()->setCombLinePool (&combLines);
            made.back()->prepare (rate, 16);

            if (mode == 0)
                for (int f = 0; f < 2; ++f)
                    formerLines.push_back (std::make_unique<CombFilter> (CombFilter::Line::owned));
        }

        bytes = (double) (heapInUse() - before);
        benchmark::DoNotOptimize (made.data());
        boundRoutes = 0.0;

        for (int r = 0; r < CorvantVoice::numSoundParameters; ++r)
            boundRoutes += made.front()->getRoute (r).isBound() ? 1.0 : 0.0;

        carriedRoutes = (double) made.front()->getRouteTable().routeCount() - 1.0;

        made.clear();
        combLines.setDemand (0);
        combLines.fill();
    }

    state.counters["perVoice"] = bytes / voices;
    state.counters["per256Voices"] = bytes / voices * 256.0;
    state.counters["voiceObject"] = (double) sizeof (CorvantVoice);
    state.counters["routes"] = (double) CorvantVoice::numSoundParameters;
    state.counters["boundRoutes"] = boundRoutes;
    state.counters["carriedRoutes"] = carriedRoutes;
}

/** Building the packed route layout, once per process: a probe voice through every oscillator,
    filter and drive type. */
static void ProductVoiceRouteLayout (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (VoiceRouteRows::carriedRows (manager()));
}

BENCHMARK (ProductVoiceRouteLayout)->Unit (benchmark::kMicrosecond);

BENCHMARK (ProductVoiceMemory)
    ->Args ({ 0, 0 })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 2, 0 })
    ->Args ({ 2, 1 })
    ->Iterations (3)
    ->Unit (benchmark::kMillisecond);
