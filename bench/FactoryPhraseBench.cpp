// CPU per second of audio of a factory instrument playing up to 128 notes with 256 voices. The file also
// builds in a former tree (bench/compare-former.sh --with), whose test kit lies in another folder.

#if __has_include("tests/product/ProductTestKit.h")
    #include "tests/product/ProductTestKit.h"
#else
    #include "tests/engine/product/ProductTestKit.h"
#endif

#include "utilities/LibraryRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

using namespace product_test;

namespace
{
const juce::File factoryFolder { VANTOR_FACTORY_FOLDER };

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

/** Renders one block of `length` samples (at most the prepared block size). */
void renderBlock (ProductRig& rig, std::vector<float>& left, std::vector<float>& right, int length)
{
    std::fill (left.begin(), left.begin() + length, 0.0f);
    std::fill (right.begin(), right.begin() + length, 0.0f);
    float* outputs[2] = { left.data(), right.data() };
    rig.synth->processWithMIDI (nullptr, outputs, (std::size_t) length, nullptr, nullptr);
}

/** One iteration is a phrase from silence: notes 0 up to notes - 1 start at velocity 0.8 in the
    first block and are held through a window of half a second in blocks of `block` samples; the
    silence between phrases is not timed, so the figure is about playing notes, also for sounds
    whose voices decay. The time is per window: cpuPerSecond gives CPU seconds per second of audio
    (with threads, of the whole process), activeVoices the mean number of voices playing over the
    window. */
void playPhrases (benchmark::State& state, const char* name, int threads, int notes, int block)
{
    auto rig = loadFactoryInstrument (name, threads);

    if (rig == nullptr)
    {
        state.SkipWithError ("the factory instrument does not load");
        return;
    }

    if (block != blockSize)
    {
        rig->synth->prepare (rate, block);
        rig->synth->getVoiceMixer().setNumThreads (threads - 1, rate, (std::uint64_t) block);
    }

    std::vector<float> left ((std::size_t) block), right ((std::size_t) block);
    const int windowLength = (int) rate / 2;
    const int blocks = (windowLength + block - 1) / block;
    double voiceBlocks = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        silence (*rig);
        state.ResumeTiming();

        for (int note = 0; note < notes; ++note)
            rig->noteOn (note, 0.8f);

        for (int b = 0; b < blocks; ++b)
        {
            if (block == blockSize)
                rig->render (1);
            else
                renderBlock (*rig, left, right, block);

            voiceBlocks += (double) rig->synth->getNumActiveVoices();
        }
    }

    const double windowSeconds = blocks * block / (double) rate;
    state.counters["activeVoices"] = voiceBlocks / ((double) state.iterations() * blocks);
    state.counters["cpuPerSecond"] = benchmark::Counter (windowSeconds, benchmark::Counter::kIsIterationInvariantRate
                                                                            | benchmark::Counter::kInvert);
}

/** Process processor time and wall time, in nanoseconds. */
struct Clocks
{
    static Clocks now()
    {
        timespec cpu {};
        ::clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &cpu);
        const auto wall = std::chrono::steady_clock::now().time_since_epoch();
        return { (double) cpu.tv_sec * 1.0e9 + (double) cpu.tv_nsec, (double) std::chrono::duration_cast<std::chrono::nanoseconds> (wall).count() };
    }

    double cpu = 0.0, wall = 0.0;
};

/** One thread against four on the same phrases, alternated phrase by phrase so that both see the
    same load on a shared machine (args: notes, block size). cpuRatio and wallRatio are four
    threads' process time and wall time over one thread's. */
void FactoryPhraseThreads (benchmark::State& state, const char* name)
{
    const int notes = (int) state.range (0), block = (int) state.range (1), threads = 4;
    std::unique_ptr<ProductRig> rigs[2] { loadFactoryInstrument (name, 1), loadFactoryInstrument (name, threads) };

    if (rigs[0] == nullptr || rigs[1] == nullptr)
    {
        state.SkipWithError ("the factory instrument does not load");
        return;
    }

    for (auto& rig : rigs)
    {
        rig->synth->prepare (rate, block); // makes as many workers as the machine has processors, less one
        rig->synth->getVoiceMixer().setNumThreads (rig.get() == rigs[0].get() ? 0 : threads - 1, rate, (std::uint64_t) block);
    }

    std::vector<float> left ((std::size_t) block), right ((std::size_t) block);
    const int blocks = ((int) rate / 2 + block - 1) / block;
    Clocks spent[2];

    for (auto _ : state)
    {
        for (int r = 0; r < 2; ++r)
        {
            auto& rig = *rigs[r];
            silence (rig);
            const auto start = Clocks::now();

            for (int note = 0; note < notes; ++note)
                rig.noteOn (note, 0.8f);

            for (int b = 0; b < blocks; ++b)
                renderBlock (rig, left, right, block);

            const auto end = Clocks::now();
            spent[r].cpu += end.cpu - start.cpu;
            spent[r].wall += end.wall - start.wall;
        }
    }

    state.counters["cpuRatio"] = spent[1].cpu / spent[0].cpu;
    state.counters["wallRatio"] = spent[1].wall / spent[0].wall;
}

/** args: threads, notes (a window of 94 blocks of 256 samples). */
void FactoryPhrase (benchmark::State& state, const char* name)
{
    playPhrases (state, name, (int) state.range (0), (int) state.range (1), blockSize);
}

/** args: threads, notes, block size. */
void FactoryPhraseBlocks (benchmark::State& state, const char* name)
{
    playPhrases (state, name, (int) state.range (0), (int) state.range (1), (int) state.range (2));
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

// The same at voice counts between and at other block sizes.
BENCHMARK_CAPTURE (FactoryPhraseBlocks, Default, "Default")
    ->ArgNames ({ "threads", "notes", "block" })
    ->ArgsProduct ({ { 1, 4 }, { 16, 48, 64, 96, 128 }, { 64, 256, 1000 } })
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (FactoryPhraseBlocks, SamplePluck, "Sample Pluck")
    ->ArgNames ({ "threads", "notes", "block" })
    ->ArgsProduct ({ { 1, 4 }, { 16, 48, 64, 96, 128 }, { 64, 256, 1000 } })
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMillisecond);

BENCHMARK_CAPTURE (FactoryPhraseThreads, Default, "Default")
    ->ArgNames ({ "notes", "block" })
    ->ArgsProduct ({ { 8, 16, 32, 48, 64, 96, 128 }, { 64, 256, 1000 } })
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (FactoryPhraseThreads, SamplePluck, "Sample Pluck")
    ->ArgNames ({ "notes", "block" })
    ->ArgsProduct ({ { 8, 16, 32, 48, 64, 96, 128 }, { 64, 256, 1000 } })
    ->Unit (benchmark::kMillisecond);
