#include "bench/MixerDistributionAccess.h"
#include "engine/Synthesizer.h"
#include "utilities/platform/ThreadScheduling.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{

/** A voice of moderate cost: a sine through a one-pole low-pass, per sample, two channels. */
class BenchVoice : public Morvex::Voice
{
public:
    using Voice::Voice;

    float getLevel() override { return isPlaying() ? velocity : 0.0f; }

    void start (int channel, int note, float offset, float glide, float noteVelocity, bool legatoStart, int unison,
                Voice* linked, Voice* previous, int number, Morvex::Sound* sound) override
    {
        Voice::start (channel, note, offset, glide, noteVelocity, legatoStart, unison, linked, previous, number, sound);
        increment = 2.0f * 3.1415927f * 110.0f * std::pow (2.0f, (float) (note - 45) / 12.0f) / sampleRateHz;
    }

    void process (const float* const*, float* const* outputs, std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            for (int r = 0; r < weight; ++r)
            {
                phase += increment;
                phase -= phase > 6.2831853f ? 6.2831853f : 0.0f;
                state += 0.2f * (std::sin (phase) * velocity - state);
            }

            outputs[0][i] += state;
            outputs[1][i] += state * 0.5f;
        }
    }

    int weight = 1; // times the per-sample work is repeated: 1 light, 16 about a heavy product voice

    static constexpr float sampleRateHz = 48000.0f;

private:
    float phase = 0.0f, increment = 0.0f, state = 0.0f;
};

constexpr std::size_t blockSamples = 256;

/** One synthesizer of `voices` held notes, rendering blocks of blockSize with eventsPerBlock
    note events spread over each block (each splits the block into another piece). */
struct MixerRig
{
    MixerRig (int voices, int weight, std::size_t blockSize, bool threaded, bool former = false) : samples (blockSize)
    {
        if (former)
            Morvex::MultiCPU::MixerDistributionAccess::useFormer (synth.getVoiceMixer());

        for (int i = 0; i < voices + 8; ++i)
        {
            auto* voice = new BenchVoice (&synth);
            voice->weight = weight;
            synth.addVoice (voice);
        }

        synth.addBus (new Morvex::Bus (&synth));
        synth.prepare (BenchVoice::sampleRateHz, blockSize);
        auto* sound = new Morvex::Sound (&synth);
        synth.addSound (sound);
        sound->setChannel (-1);
        sound->decReferenceCount();
        synth.setMultiCPU (threaded);

        for (int i = 0; i < voices; ++i)
            synth.noteOn (0, i / 128, 20 + i % 100, 0.0f, 0.5f, -1, 0);

        left.resize (blockSize);
        right.resize (blockSize);
    }

    void renderBlock (int eventsPerBlock)
    {
        float* outputs[] { left.data(), right.data() };
        std::size_t position = 0;

        // Events at even distances: a short note on a spare key, each event a piece boundary.
        for (int e = 0; e < eventsPerBlock; ++e)
        {
            const auto at = samples * (std::size_t) (e + 1) / (std::size_t) (eventsPerBlock + 1);
            float* part[] { left.data() + position, right.data() + position };
            synth.processWithMIDI (nullptr, part, at - position, nullptr, nullptr);
            (e % 2 == 0) ? synth.noteOn (0, 3, 120, 0.0f, 0.5f, -1, 0) : synth.noteOff (0, 3, 120, 0.0f, 0);
            position = at;
        }

        float* rest[] { left.data() + position, right.data() + position };
        synth.processWithMIDI (nullptr, rest, samples - position, nullptr, nullptr);
        benchmark::DoNotOptimize (outputs[0]);
    }

    Morvex::Synthesizer synth;
    std::size_t samples;
    std::vector<float> left, right;
};

/** Renders `voices` held notes in 256-sample blocks at 48 kHz, on one core or with the voice
    mixer; reports voices rendered in real time per core (voices x real-time factor / cores). */
void renderVoices (benchmark::State& state, bool threaded)
{
    const int voices = (int) state.range (0);
    MixerRig rig (voices, 1, blockSamples, threaded);

    for (auto _ : state)
        rig.renderBlock (0);

    const double cores = threaded ? rig.synth.getVoiceMixer().getNumThreads() + 1.0 : 1.0;
    const double blockSeconds = (double) blockSamples / BenchVoice::sampleRateHz;
    state.counters["cores"] = cores;
    state.counters["realtimeVoicesPerCore"] = benchmark::Counter (
        (double) voices * blockSeconds / cores * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void BM_SynthesizerSingleThread (benchmark::State& state) { renderVoices (state, false); }
void BM_SynthesizerVoiceMixer (benchmark::State& state) { renderVoices (state, true); }

/** One thread against the voice mixer, block for block in the same run: reports the mixer's
    time as a fraction of one thread's ("mixer/single", below 1 when the mixer is faster, never
    meant to be above 1), and the same for the former distribution (one voice per atomic take)
    ("former/single"). Run it at real-time priority (chrt) to measure it the way a host renders:
    "realtime" tells whether it was. Args: voices, voice weight, block size, events per block. */
void BM_VoiceMixerAgainstOneThread (benchmark::State& state)
{
    const int voices = (int) state.range (0);
    const int weight = (int) state.range (1);
    const auto blockSize = (std::size_t) state.range (2);
    const int events = (int) state.range (3);
    MixerRig single (voices, weight, blockSize, false), mixer (voices, weight, blockSize, true),
        former (voices, weight, blockSize, true, true);
    double singleSeconds = 0.0, mixerSeconds = 0.0, formerSeconds = 0.0;

    const auto timed = [events] (MixerRig& rig, double& seconds)
    {
        const auto t0 = std::chrono::steady_clock::now();
        rig.renderBlock (events);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
    };

    for (auto _ : state)
    {
        timed (single, singleSeconds);
        timed (mixer, mixerSeconds);
        timed (former, formerSeconds);
    }

    state.counters["mixer/single"] = mixerSeconds / singleSeconds;
    state.counters["former/single"] = formerSeconds / singleSeconds;
    state.counters["single_us"] = singleSeconds * 1.0e6 / (double) state.iterations();
    state.counters["mixer_us"] = mixerSeconds * 1.0e6 / (double) state.iterations();
    state.counters["threads"] = mixer.synth.getVoiceMixer().getNumThreads() + 1.0;
    state.counters["realtime"] = brackvane_utilities::ThreadScheduling::ofCurrentThread().isRealtime() ? 1.0 : 0.0;
}

} // namespace

BENCHMARK (BM_VoiceMixerAgainstOneThread)
    ->ArgNames ({ "voices", "weight", "block", "events" })
    ->ArgsProduct ({ { 4, 16, 64, 256 }, { 1, 16 }, { 16, 256 }, { 0, 16 } })
    ->UseRealTime()
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (BM_SynthesizerSingleThread)->Arg (16)->Arg (64)->Arg (256)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SynthesizerVoiceMixer)->Arg (16)->Arg (64)->Arg (256)->UseRealTime()->Unit (benchmark::kMicrosecond);
