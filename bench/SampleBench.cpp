// Sample playback and import costs: the sample and grain oscillators per voice-sample, and the
// import of a large generated SoundFont.
#include "engine/DotProduct8.h"
#include "engine/dsp/SimdDispatch.h"
#include "samples/GrainOscillator.h"
#include "samples/SampleOscillator.h"
#include "samples/SoundFontFormatReader.h"
#include "tests/engine/dsp/reference/FormerSincFIR.h"
#include "tests/samples/SetFileFixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Morvex;

const SincFIRManager& kernels()
{
    static const SincFIRManager instance;
    return instance;
}

/** A 2 s mono sample of a sine with a looped second half. */
Sample* benchSample (const std::string& path)
{
    auto* data = SampleData::getOrCreate (path);
    data->setSize (1, 88200, 16, true);
    for (int i = 0; i < 88200; ++i)
        data->getWritePointer (0)[i] = 0.5f * (float) std::sin (i * 0.0627);
    auto* sample = new Sample (path);
    sample->setSampleData (data);
    data->decReferenceCount();
    sample->setRootNote (60.0f);
    sample->setLoop (0, 1, 0, 44100.0, 88000.0, 2000.0, 0.0f);
    return sample;
}

/** Uses the instruction set of a benchmark argument (0 plain, 1 the best the processor has) for
    its lifetime. */
struct ScopedSimdLevel
{
    explicit ScopedSimdLevel (std::int64_t best)
    {
        SimdDispatch::setLevel (best != 0 ? SimdDispatch::supported() : SimdDispatch::Level::plain);
    }
    ~ScopedSimdLevel() { SimdDispatch::setLevel (before); }
    SimdDispatch::Level before = SimdDispatch::level();
};

/** Per voice-sample: one oscillator rendering 16-sample blocks at the given note, with the plain
    or the AVX2 kernel product (second argument 0 or 1). */
void BM_SampleOscillator (benchmark::State& state)
{
    const ScopedSimdLevel level (state.range (1));
    auto* sample = benchSample ("/bench/sample");
    SampleOscillator osc;
    osc.prepare (44100.0f, 16);
    osc.setInterpolator (&kernels());
    osc.setSample (sample, 0);
    osc.setParameter (0, (float) state.range (0));
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    float out[16];

    for (auto _ : state)
    {
        osc.processChannel (nullptr, out, 16);
        benchmark::DoNotOptimize (out);

        if (osc.isFinished())
            osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    }

    state.SetItemsProcessed (state.iterations() * 16);
    sample->decReferenceCount();
}
BENCHMARK (BM_SampleOscillator)->ArgsProduct ({ { 60, 67, 84 }, { 0, 1 } });

/** The sample oscillator's plain reading loop (no fade, seam or end in reach), per voice-sample at
    speed 1.06, side by side: the former 8-tap kernels taken at the nearest of 256 phases, the
    former 16-tap kernels blended between neighbouring phases, and the 48-tap kernels the players
    read with now, plain and AVX2. */
template <typename Read>
void plainReadLoop (benchmark::State& state, Read&& read)
{
    std::vector<float> frames (100000 + 64);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = 0.5f * (float) std::sin ((double) i * 0.0627);
    const float* first = frames.data() + 32;
    const double speed = 1.06;
    double x = 0.0;
    float out[16];

    for (auto _ : state)
    {
        for (int i = 0; i < 16; ++i, x += speed)
        {
            const auto g = (std::int64_t) x;
            const float v = read (first + g, x - (double) g);
            out[i] = v >= -2.0f && v <= 2.0f ? v : 0.0f;
        }

        benchmark::DoNotOptimize (out);

        if (x > 99000.0)
            x -= 98000.0;
    }

    state.SetItemsProcessed (state.iterations() * 16);
}

void BM_PlainRead8TapNearestPhase (benchmark::State& state)
{
    // Any 257 x 8 table costs the same; this one interpolates linearly.
    alignas (32) static float taps[257][8] {};
    for (int p = 0; p <= 256; ++p)
        taps[p][3] = 1.0f - (taps[p][4] = (float) std::min (p, 255) / 256.0f);

    plainReadLoop (state, [] (const float* frame, double fraction)
                   { return dotProduct8 (frame - 3, taps[(int) (fraction * 256.0)]); });
}
BENCHMARK (BM_PlainRead8TapNearestPhase);

void BM_PlainRead16TapBlended (benchmark::State& state)
{
    static const auto kernel = []
    {
        auto k = std::make_unique<reference::FormerSincFIR>();
        k->design (1.06f);
        return k;
    }();
    plainReadLoop (state, [] (const float* frame, double fraction)
                   { return kernel->read (frame - reference::FormerSincFIR::tapsBefore, fraction); });
}
BENCHMARK (BM_PlainRead16TapBlended);

/** Argument 0: the plain product; 1: AVX2 where the processor has it. */
void BM_PlainRead48TapBlended (benchmark::State& state)
{
    const ScopedSimdLevel level (state.range (0));
    const auto& kernel = *kernels().getKernelSet (1.06);
    plainReadLoop (state, [&kernel] (const float* frame, double fraction)
                   { return kernel.read (frame - SincFIR::tapsBefore, fraction); });
}
BENCHMARK (BM_PlainRead48TapBlended)->Arg (0)->Arg (1);

/** Designing the kernel table, as each synthesizer formerly did; reports its size. */
void BM_SincFIRManagerBuild (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto table = SincFIRManager::designSets();
        benchmark::DoNotOptimize (table[0].getTaps (0));
    }

    state.counters["tableMB"] = (double) (sizeof (SincFIR) * SincFIRManager::numSets) / 1.0e6;
}
BENCHMARK (BM_SincFIRManagerBuild)->Unit (benchmark::kMillisecond);

/** A synthesizer's manager now: a reference to the table designed once per process. */
void BM_SincFIRManagerShared (benchmark::State& state)
{
    for (auto _ : state)
    {
        SincFIRManager table;
        benchmark::DoNotOptimize (table.getSet (0).getTaps (0));
    }
}
BENCHMARK (BM_SincFIRManagerShared)->Unit (benchmark::kMillisecond);

/** Per voice-sample, with about `range` grains sounding. */
void BM_GrainOscillator (benchmark::State& state)
{
    auto* sample = benchSample ("/bench/grain");
    GrainOscillator osc;
    osc.prepare (44100.0f, 16);
    osc.setInterpolator (&kernels());
    osc.setMasterTune (440.0f);
    osc.setSample (sample, 0);
    osc.setParameter (0, 60.0f);
    osc.setParameter (16, 0.6f);  // 250 ms grains
    osc.setParameter (12, std::log (20.0f * (float) state.range (0)) / std::log (400.0f)); // about range grains at once
    osc.setParameter (17, 0.5f);
    osc.setParameter (18, 0.5f);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    float out[16];

    for (int i = 0; i < 2000; ++i)
        osc.processChannel (nullptr, out, 16);

    for (auto _ : state)
    {
        osc.processChannel (nullptr, out, 16);
        benchmark::DoNotOptimize (out);
    }

    state.SetItemsProcessed (state.iterations() * 16);
    sample->decReferenceCount();
}
BENCHMARK (BM_GrainOscillator)->Arg (1)->Arg (10)->Arg (20);

/** Parsing and tree building of a SoundFont of 128 presets x 32 zones over 64 samples of 20000
    frames (about 2.6 MB), from memory. */
void BM_SoundFontImport (benchmark::State& state)
{
    static const auto bytes = set_test::makeLargeSoundFont (128, 32, 64, 20000);

    for (auto _ : state)
    {
        SoundFontFormatReader reader (new juce::MemoryInputStream (bytes.data(), bytes.size(), false));
        benchmark::DoNotOptimize (reader.getNumMultiSamples());
    }

    state.SetBytesProcessed (state.iterations() * (std::int64_t) bytes.size());
}
BENCHMARK (BM_SoundFontImport)->Unit (benchmark::kMillisecond);

} // namespace
