// CPU per second of audio of a factory instrument playing up to 128 notes with 256 voices. The file also
// builds in a former tree (bench/compare-former.sh --with), whose test kit lies in another folder.

#if __has_include("tests/product/ProductTestKit.h")
    #include "tests/product/ProductTestKit.h"
#else
    #include "tests/engine/product/ProductTestKit.h"
#endif

#include "utilities/LibraryRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace product_test;

namespace
{
const juce::File factoryFolder { VANTOR_FACTORY_FOLDER };

constexpr int windowBlocks = 94; // half a second at 48 kHz in 256-sample blocks

/** The named factory instrument loaded, with its voice count at 256 and `threads` threads (1: the
    voice mixer off). */
std::unique_ptr<ProductRig> loadFactoryInstrument (const juce::String& name, int threads)
{
    static const bool samplesRegistered = []
    {
        brackvane_utilities::getLibraryRegistry().add ("public samples", factoryFolder.getChildFile ("Samples"), "Sample",
                                                       "wav", "*.wav");
        return true;
    }();
    juce::ignoreUnused (samplesRegistered);

    auto rig = std::make_unique<ProductRig>();
    juce::FileInputStream in (factoryFolder.getChildFile ("Instruments").getChildFile (name + ".vantor2inst"));

    if (! in.openedOk() || ! rig->document->readFromStream (in))
        return nullptr;

    rig->load();
    rig->set (instrumentPart, 0, CorvantSynthesizer::instrumentVoiceCountRow, 256.0f);
    rig->set (globalPart, 0, CorvantSynthesizer::globalMultiCpuRow, threads > 1 ? 1.0f : 0.0f);
    rig->synth->getVoiceMixer().setNumThreads (threads - 1, rate, blockSize);
    rig->render (1);
    return rig;
}

/** Stops every voice and renders until none plays (at most a second). */
void silence (ProductRig& rig)
{
    rig.synth->allSoundOff (-1);

    for (int b = 0; b < (int) rate / blockSize && rig.synth->getNumActiveVoices() > 0; ++b)
        rig.render (1);
}

/** One iteration is a phrase from silence: notes 0 up to 127 (args: threads, notes) start at velocity 0.8 in the first block
    and are held through a window of half a second; the silence between phrases is not timed, so
    the figure is about playing notes, also for sounds whose voices decay. The time is per window:
    cpuPerSecond gives CPU seconds per second of audio (with threads, of the whole process),
    activeVoices the mean number of voices playing over the window. */
void FactoryPhrase (benchmark::State& state, const char* name)
{
    const int threads = (int) state.range (0);
    const int notes = (int) state.range (1);
    auto rig = loadFactoryInstrument (name, threads);

    if (rig == nullptr)
    {
        state.SkipWithError ("the factory instrument does not load");
        return;
    }

    double voiceBlocks = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        silence (*rig);
        state.ResumeTiming();

        for (int note = 0; note < notes; ++note)
            rig->noteOn (note, 0.8f);

        for (int b = 0; b < windowBlocks; ++b)
        {
            rig->render (1);
            voiceBlocks += (double) rig->synth->getNumActiveVoices();
        }
    }

    const double windowSeconds = windowBlocks * blockSize / (double) rate;
    state.counters["activeVoices"] = voiceBlocks / ((double) state.iterations() * windowBlocks);
    state.counters["cpuPerSecond"] = benchmark::Counter (windowSeconds, benchmark::Counter::kIsIterationInvariantRate
                                                                            | benchmark::Counter::kInvert);
}
} // namespace

// With threads, the mixer shares a piece only where that pays: the process's CPU should stay near
// one thread's at every note count, and the wall time (real_time) at or below it.
BENCHMARK_CAPTURE (FactoryPhrase, Default, "Default")
    ->ArgNames ({ "threads", "notes" })
    ->ArgsProduct ({ { 1, 4 }, { 8, 32, 128 } })
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (FactoryPhrase, SamplePluck, "Sample Pluck")
    ->ArgNames ({ "threads", "notes" })
    ->ArgsProduct ({ { 1, 4 }, { 128 } })
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMillisecond);
