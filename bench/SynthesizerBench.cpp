#include "engine/Synthesizer.h"

#include <benchmark/benchmark.h>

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
            phase += increment;
            phase -= phase > 6.2831853f ? 6.2831853f : 0.0f;
            state += 0.2f * (std::sin (phase) * velocity - state);
            outputs[0][i] += state;
            outputs[1][i] += state * 0.5f;
        }
    }

    static constexpr float sampleRateHz = 48000.0f;

private:
    float phase = 0.0f, increment = 0.0f, state = 0.0f;
};

constexpr std::size_t blockSamples = 256;

/** Renders `voices` held notes in 256-sample blocks at 48 kHz, on one core or with the voice
    mixer; reports voices rendered in real time per core (voices x real-time factor / cores). */
void renderVoices (benchmark::State& state, bool threaded)
{
    const int voices = (int) state.range (0);
    Morvex::Synthesizer synth;

    for (int i = 0; i < voices; ++i)
        synth.addVoice (new BenchVoice (&synth));

    synth.addBus (new Morvex::Bus (&synth));
    synth.prepare (BenchVoice::sampleRateHz, blockSamples);
    auto* sound = new Morvex::Sound (&synth);
    synth.addSound (sound);
    sound->setChannel (-1);
    sound->decReferenceCount();
    synth.setMultiCPU (threaded);

    for (int i = 0; i < voices; ++i)
        synth.noteOn (0, i / 128, 20 + i % 100, 0.0f, 0.5f, -1, 0);

    std::vector<float> left (blockSamples), right (blockSamples);
    float* outputs[] { left.data(), right.data() };

    for (auto _ : state)
    {
        synth.processWithMIDI (nullptr, outputs, blockSamples, nullptr, nullptr);
        benchmark::DoNotOptimize (left.data());
    }

    const double cores = threaded ? synth.getVoiceMixer().getNumThreads() + 1.0 : 1.0;
    const double blockSeconds = (double) blockSamples / BenchVoice::sampleRateHz;
    state.counters["cores"] = cores;
    state.counters["realtimeVoicesPerCore"] = benchmark::Counter (
        (double) voices * blockSeconds / cores * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void BM_SynthesizerSingleThread (benchmark::State& state) { renderVoices (state, false); }
void BM_SynthesizerVoiceMixer (benchmark::State& state) { renderVoices (state, true); }

} // namespace

BENCHMARK (BM_SynthesizerSingleThread)->Arg (16)->Arg (64)->Arg (256)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SynthesizerVoiceMixer)->Arg (16)->Arg (64)->Arg (256)->UseRealTime()->Unit (benchmark::kMicrosecond);
