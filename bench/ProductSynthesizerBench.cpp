#include "bench/MixerDistributionAccess.h"
#include "tests/product/ProductTestKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

using namespace product_test;

namespace
{
/** Four super-wave oscillators, two filters, the drive, a chorus and a delay insert, four
    envelopes, two LFOs and eight modulation routes. */
void makeHeavy (ProductRig& rig)
{
    for (int k = 0; k < 4; ++k)
    {
        rig.setSound (101 + 23 * k, 1.0f);
        rig.setSound (102 + 23 * k, 8.0f); // super-wave
        rig.setSound (2411 + 23 * k, 0.7f);
        rig.setSound (2412 + 23 * k, 0.4f);
    }

    rig.setSound (194, 1.0f);
    rig.setSound (195, 6.0f);  // LP 24
    rig.setSound (213, 1.0f);
    rig.setSound (214, 13.0f); // ladder LP 12
    rig.setSound (203, 1.0f);
    rig.setSound (205, 0.5f);

    rig.setSound (1181, 1.0f); // chorus
    rig.setSound (1180, 1.0f);
    rig.setSound (1213, 5.0f); // delay
    rig.setSound (1212, 1.0f);
    rig.setSound (233, 0.5f);  // half of each voice through the inserts
    rig.setInstrument (CorvantSound::fxLevelRow, 1.0f);

    // LFO 1 and 2, envelopes 1 to 3, mod wheel and velocity into cutoffs, pitch, levels and pan.
    const float routes[][4] = { { 14, 1, 196, 0.3f }, { 15, 1, 215, 0.2f }, { 18, 1, 196, 0.5f }, { 19, 1, 103, 0.2f },
                                { 9, 1, 108, 0.1f },  { 3, 1, 230, 0.5f },  { 20, 1, 231, 0.3f }, { 14, 1, 197, 0.4f } };

    for (int a = 0; a < 8; ++a)
        for (int field = 0; field < 4; ++field)
            rig.setSound (CorvantSound::firstAssignmentRow + 4 * a + field, routes[a][field]);
}

/** Half of the sound into a delay on its bus, and modifier 1 delaying LFO 1 into the first
    filter's cutoff. */
void addDelays (ProductRig& rig)
{
    rig.setSound (CorvantSound::busEffectMixRow, 0.5f);
    rig.document->setRealValue (id (busPart, 0, 1), 1.0f); // slot 1 active
    rig.document->setRealValue (id (busPart, 0, 2), 5.0f); // delay
    rig.document->setValue (id (busPart, 0, 3), 1.0f);     // wet
    rig.document->setValue (id (busPart, 0, 4), 0.3f);     // time 90 ms
    rig.document->setValue (id (busPart, 0, 12), 1.0f);    // high cut open

    rig.setSound (2108, 14.0f); // modifier 1: LFO 1 ...
    rig.setSound (2110, 0.5f);
    rig.setSound (2111, 23.0f); // ... delayed by a quarter second
    const float route[4] = { 26, 1, 196, 0.3f };

    for (int field = 0; field < 4; ++field)
        rig.setSound (CorvantSound::firstAssignmentRow + 4 * 8 + field, route[field]);
}

/** A loaded rig holding `voices` notes, rendering with `threads` threads (1: the voice mixer off),
    with the mixer's former distribution when asked. */
std::unique_ptr<ProductRig> makeRig (bool heavy, int threads, int voices, bool delays = false, bool former = false)
{
    auto rig = std::make_unique<ProductRig>();

    if (former)
        Morvex::MultiCPU::MixerDistributionAccess::useFormer (rig->synth->getVoiceMixer());

    if (heavy)
        makeHeavy (*rig);
    else
        rig->setSound (101, 1.0f); // the default sound: one oscillator

    if (delays)
        addDelays (*rig);

    rig->load();
    rig->set (instrumentPart, 0, CorvantSynthesizer::instrumentVoiceCountRow, 256.0f);
    rig->set (globalPart, 0, CorvantSynthesizer::globalMultiCpuRow, threads > 1 ? 1.0f : 0.0f);
    rig->synth->getVoiceMixer().setNumThreads (threads - 1, rate, blockSize);
    rig->render (1);

    for (int v = 0; v < voices; ++v)
        rig->noteOn (24 + v % 96, 0.8f);

    rig->render (4);
    return rig;
}

/** A rig holding 128 notes (channel by channel, so no note repeats) of two saws into LP 24, or
    of the heavy sound, at a voice count of 256 on one thread, its voices rendered up to
    `together` side by side (1: every voice alone, the former path). */
std::unique_ptr<ProductRig> makeSideBySideRig (bool heavy, int together)
{
    auto rig = std::make_unique<ProductRig>();

    if (heavy)
    {
        makeHeavy (*rig);
    }
    else
    {
        for (int k = 0; k < 2; ++k)
        {
            rig->setSound (101 + 23 * k, 1.0f);
            rig->setSound (102 + 23 * k, 4.0f); // saw
        }

        rig->setSound (194, 1.0f);
        rig->setSound (195, 6.0f); // LP 24
    }

    rig->load();
    rig->set (instrumentPart, 0, CorvantSynthesizer::instrumentVoiceCountRow, 256.0f);
    rig->set (globalPart, 0, CorvantSynthesizer::globalMultiCpuRow, 0.0f);
    rig->synth->setVoicesSideBySide (together);
    rig->render (1);

    for (int n = 0; n < 128; ++n)
        rig->noteOn (36 + n % 64, 0.8f, n / 64);

    rig->render (4);
    return rig;
}

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** Renders `blocks` blocks and answers the thread's CPU seconds they took. */
double cpuForBlocks (ProductRig& rig, int blocks)
{
    const double start = threadSeconds();
    rig.render (blocks);
    return threadSeconds() - start;
}

/** The 128 notes (argument 1: of the heavy sound) with eight voices of the sound side by side
    and their filters in SIMD lanes, against the former path (every voice alone), in turns of 8
    blocks within one run: CPU ns per voice and sample of both and their ratio (new / former). */
void voicesSideBySide (benchmark::State& state)
{
    const bool heavy = state.range (0) == 1;
    auto former = makeSideBySideRig (heavy, 1);
    auto together = makeSideBySideRig (heavy, 8);
    double formerSeconds = 0.0, togetherSeconds = 0.0;
    int blocks = 0;

    for (auto _ : state)
    {
        formerSeconds += cpuForBlocks (*former, 8);
        togetherSeconds += cpuForBlocks (*together, 8);
        blocks += 8;
    }

    const double voiceSamples = (double) blocks * blockSize * 128.0;
    state.counters["activeVoices"] = (double) together->synth->getNumActiveVoices();
    state.counters["former_ns"] = formerSeconds / voiceSamples * 1.0e9;
    state.counters["together_ns"] = togetherSeconds / voiceSamples * 1.0e9;
    state.counters["ratio"] = togetherSeconds / formerSeconds;
}

/** CPU time of a 256-sample block at 48 kHz with 32 held voices, per voice. */
void renderVoices (benchmark::State& state, bool heavy, bool delays = false)
{
    const int threads = (int) state.range (0);
    constexpr int voices = 32;
    auto rig = makeRig (heavy, threads, voices, delays);

    for (auto _ : state)
        rig->render (1);

    state.counters["activeVoices"] = (double) rig->synth->getNumActiveVoices();
    // Seconds of work per voice and block.
    state.counters["perVoice"] = benchmark::Counter ((double) voices, benchmark::Counter::kIsIterationInvariantRate
                                                                          | benchmark::Counter::kInvert);
}

/** Renders `blocks` blocks and appends each block's wall time in seconds. */
void timeBlocks (ProductRig& rig, int blocks, std::vector<double>& times)
{
    for (int b = 0; b < blocks; ++b)
    {
        const auto start = std::chrono::steady_clock::now();
        rig.render (1);
        times.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}

double percentile99 (std::vector<double> times)
{
    std::sort (times.begin(), times.end());
    return times.empty() ? 0.0 : times[times.size() * 99 / 100];
}

double mean (const std::vector<double>& times)
{
    double sum = 0.0;

    for (double t : times)
        sum += t;

    return times.empty() ? 0.0 : sum / (double) times.size();
}

/** Heavy voices (args: voices, threads) against the same voices on one thread, in turns of 16
    blocks within one run: wall time per block of both, the speed-up, the speed-up per thread,
    the p99 block time and its share of the block's real-time budget (5.33 ms); and the speed-up
    per thread of the mixer's former distribution (one voice per atomic take), in the same turns. */
void heavyVoiceScaling (benchmark::State& state)
{
    const int voices = (int) state.range (0), threads = (int) state.range (1);
    const double budget = (double) blockSize / rate;
    auto single = makeRig (true, 1, voices);
    auto shared = threads > 1 ? makeRig (true, threads, voices) : nullptr;
    auto former = threads > 1 ? makeRig (true, threads, voices, false, true) : nullptr;
    std::vector<double> singleTimes, sharedTimes, formerTimes;
    singleTimes.reserve (1 << 16);
    sharedTimes.reserve (1 << 16);
    formerTimes.reserve (1 << 16);

    for (auto _ : state)
    {
        timeBlocks (*single, 16, singleTimes);

        if (shared != nullptr)
        {
            timeBlocks (*shared, 16, sharedTimes);
            timeBlocks (*former, 16, formerTimes);
        }
    }

    const auto& times = shared != nullptr ? sharedTimes : singleTimes;
    const auto& formers = former != nullptr ? formerTimes : singleTimes;
    const double p99 = percentile99 (times);
    state.counters["activeVoices"] = (double) (shared != nullptr ? shared : single)->synth->getNumActiveVoices();
    state.counters["block_ms"] = mean (times) * 1.0e3;
    state.counters["single_ms"] = mean (singleTimes) * 1.0e3;
    state.counters["speedup"] = mean (singleTimes) / mean (times);
    state.counters["perThread"] = mean (singleTimes) / mean (times) / threads;
    state.counters["formerPerThread"] = mean (singleTimes) / mean (formers) / threads;
    state.counters["p99_ms"] = p99 * 1.0e3;
    state.counters["p99/budget"] = p99 / budget;
    state.counters["onTime"] = (double) std::count_if (times.begin(), times.end(), [budget] (double t) { return t <= budget; })
                               / (double) times.size();
}

/** The most heavy voices that render on two threads with 99 % of the blocks on time. */
void heavyVoicesInRealTime (benchmark::State& state)
{
    const double blockSeconds = (double) blockSize / rate;
    int best = 0;

    for (auto _ : state)
    {
        for (int voices = 8; voices <= 256; voices += 8)
        {
            auto rig = makeRig (true, 2, voices);
            std::vector<double> times;
            times.reserve (400);
            timeBlocks (*rig, 400, times);

            const double p99 = percentile99 (times);
            state.counters["p99At" + std::to_string (voices)] = p99;

            if (p99 > blockSeconds)
                break;

            best = voices;
        }
    }

    state.counters["realTimeVoices"] = best;
}
} // namespace

static void ProductSynthDefaultSound (benchmark::State& state) { renderVoices (state, false); }
static void ProductSynthHeavySound (benchmark::State& state) { renderVoices (state, true); }
static void ProductSynthHeavySoundWithDelays (benchmark::State& state) { renderVoices (state, true, true); }

BENCHMARK (voicesSideBySide)->ArgName ("heavy")->Arg (0)->Arg (1)->Iterations (60)->Unit (benchmark::kMillisecond);
BENCHMARK (ProductSynthDefaultSound)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->UseRealTime();
BENCHMARK (ProductSynthHeavySound)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->UseRealTime();
BENCHMARK (ProductSynthHeavySoundWithDelays)->Arg (1)->Arg (2)->UseRealTime();
BENCHMARK (heavyVoicesInRealTime)->Iterations (1)->UseRealTime();
BENCHMARK (heavyVoiceScaling)
    ->ArgNames ({ "voices", "threads" })
    ->ArgsProduct ({ { 64, 256 }, { 1, 2, 3, 4, 8 } })
    ->Iterations (40)
    ->UseRealTime()
    ->Unit (benchmark::kMillisecond);
