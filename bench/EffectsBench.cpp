// Cost per stereo sample of each effect at 48 kHz, in 256-sample blocks, for a full-scale input
// and for an input in the denormal range (which must cost no more).

#include "engine/dsp/Chorus.h"
#include "engine/dsp/Convolution.h"
#include "engine/dsp/StereoConvolutionFilter.h"
#include "engine/dsp/GriesingerLargeHall.h"
#include "engine/dsp/GriesingerPlate.h"
#include "engine/dsp/NonlinearReverb.h"
#include "engine/dsp/Phaser.h"
#include "engine/dsp/ShortModDelay.h"
#include "engine/dsp/StereoCompressor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{

constexpr float rate = 48000.0f;
constexpr std::size_t block = 256;

// The order matters: the benchmarks cast their first argument straight to this type, so 0 must
// stay full scale and 1 denormal to match the argument name "denormal".
enum class Input { fullScale, denormal };

// The same seed gives the same samples on every run, so timings of different runs are taken on
// identical input.
std::vector<float> makeInput (std::size_t n, Input kind, std::uint32_t seed)
{
    std::vector<float> x (n);
    for (auto& v : x)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to -1 up to just below 1: 0 gives -1,
        // 8388608 gives 0.
        const float r = (float) (seed >> 8) * (2.0f / 16777216.0f) - 1.0f;
        // The magnitude stays within 64 times the smallest denormal, about 9e-44, far below the
        // smallest normal float of about 1.2e-38.
        v = kind == Input::fullScale ? r : r * std::numeric_limits<float>::denorm_min() * 64.0f;
    }
    return x;
}

/** Runs a prepared stereo effect over a looping input; reports the time per stereo sample. */
void runEffect (benchmark::State& state, Morvex::AudioObject& effect, Input kind)
{
    // 64 blocks, 16384 samples. Being a whole number of blocks, it lets the offset wrap to 0
    // exactly at the end, so no block reads past the input.
    constexpr std::size_t length = block * 64;
    // Different seeds keep the two channels from being identical.
    const auto left = makeInput (length, kind, 1), right = makeInput (length, kind, 2);
    std::vector<float> outL (block), outR (block);
    float* out[] { outL.data(), outR.data() };
    std::size_t offset = 0;
    for (auto _ : state)
    {
        const float* in[] { left.data() + offset, right.data() + offset };
        effect.process (in, out, block);
        // Using a sample of each output keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize (outL[block - 1]);
        benchmark::DoNotOptimize (outR[block - 1]);
        offset = (offset + block) % length;
    }
    state.SetItemsProcessed ((std::int64_t) state.iterations() * (std::int64_t) block);
    // The rate flag divides the sample count by the elapsed time and the invert flag turns that
    // into seconds per sample: 1000 iterations in 2.56 ms are 256000 samples, hence 10 ns each.
    state.counters["per_stereo_sample"] = benchmark::Counter ((double) state.iterations() * (double) block,
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Prepares the effect before the caller sets its parameters. The two convolution benchmarks do not
// use it, since they load a response before they prepare.
template <typename T>
std::unique_ptr<T> prepared()
{
    auto effect = std::make_unique<T>();
    effect->prepare (rate, block);
    return effect;
}

void Chorus (benchmark::State& state)
{
    // The Morvex qualifier is needed here and in the benchmarks below that share their effect's
    // name: unqualified, the name would mean the benchmark function.
    auto chorus = prepared<Morvex::Chorus>();
    chorus->setParameterNormalised (0, 0.5f);
    chorus->setParameterNormalised (1, 1.0f); // three voices
    chorus->setParameter (3, 1.0f / 48000.0f);
    chorus->setParameterNormalised (4, 0.3f);
    chorus->setParameterNormalised (5, 0.3f);
    chorus->setParameterNormalised (6, 0.5f);
    chorus->setParameterNormalised (7, 0.2f);
    chorus->setParameterNormalised (8, 0.7f);
    runEffect (state, *chorus, (Input) state.range (0));
}

void ShortModDelay (benchmark::State& state)
{
    auto delay = prepared<Morvex::ShortModDelay>();
    delay->setParameterNormalised (0, 0.5f);
    delay->setParameter (1, 0.3f);
    delay->setParameterNormalised (2, 0.8f);
    delay->setParameterNormalised (3, 0.3f);
    delay->setParameter (4, 0.5f / 48000.0f);
    delay->setParameterNormalised (5, 0.5f);
    delay->setParameter (7, 0.002f);
    delay->setParameter (10, 0.2f);
    runEffect (state, *delay, (Input) state.range (0));
}

void Phaser (benchmark::State& state)
{
    auto phaser = prepared<Morvex::Phaser>();
    phaser->setParameterNormalised (0, 0.5f);
    phaser->setParameterNormalised (1, 1.0f); // twelve sections
    phaser->setParameter (2, 1.0f / 48000.0f);
    phaser->setParameterNormalised (3, 0.5f);
    phaser->setParameterNormalised (6, 0.7f);
    phaser->setParameterNormalised (7, 0.5f);
    runEffect (state, *phaser, (Input) state.range (0));
}

void StereoCompressor (benchmark::State& state)
{
    auto compressor = prepared<Morvex::StereoCompressor>();
    compressor->setParameterNormalised (0, 0.6f);
    compressor->setParameterNormalised (1, 0.5f);
    compressor->setParameterNormalised (6, 0.2f);
    runEffect (state, *compressor, (Input) state.range (0));
}

// One set of raw parameter values serves all the reverb types registered below, so their indices
// 0, 1, 3 and 8 have to suit each of them.
template <typename ReverbType>
void Reverb (benchmark::State& state)
{
    auto reverb = prepared<ReverbType>();
    reverb->setParameter (0, 0.3f);
    reverb->setParameter (1, 0.02f);
    reverb->setParameter (3, 2.5f);
    reverb->setParameter (8, 0.001f);
    runEffect (state, *reverb, (Input) state.range (0));
}

/** A stereo WAV file in memory: `seconds` of decaying noise at 48 kHz. */
juce::MemoryBlock responseFile (double seconds)
{
    // 0.1 seconds gives 4800 frames, 1 second 48000.
    const int length = (int) (seconds * rate);
    juce::AudioBuffer<float> response (2, length);
    // Seeds 3 and 4 differ from the 1 and 2 of runEffect, so the response is not a copy of the
    // signal it is convolved with.
    const auto left = makeInput ((std::size_t) length, Input::fullScale, 3), right = makeInput ((std::size_t) length, Input::fullScale, 4);
    for (int i = 0; i < length; ++i)
    {
        // Falls from 1 to about 0.0025 (-52 dB) at the end, whatever the length, so short and long
        // responses have the same shape.
        const float decay = std::exp (-6.0f * (float) i / (float) length);
        response.setSample (0, i, left[(std::size_t) i] * decay);
        response.setSample (1, i, right[(std::size_t) i] * decay);
    }
    juce::MemoryBlock bytes;
    // The writer owns the stream, which writes into bytes without owning it; bytes therefore has
    // to outlive the writer.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (bytes, false), rate, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (response, 0, length);
    // Destroying the writer completes the WAV header and closes the stream, so this must come
    // before bytes is returned.
    writer.reset();
    return bytes;
}

/** Convolution with a response of state.range (1) milliseconds. */
void Convolution (benchmark::State& state)
{
    const auto bytes = responseFile ((double) state.range (1) / 1000.0);
    Morvex::Convolution convolution;
    convolution.setNumChannels (2);
    // The stream reads bytes without copying it (the false), so bytes stays in scope until the run
    // is over.
    convolution.loadImpulseResponseStream (std::make_unique<juce::MemoryInputStream> (bytes, false), "bench");
    convolution.prepare (rate, block);
    runEffect (state, convolution, (Input) state.range (0));
}

void StereoConvolutionFilter (benchmark::State& state)
{
    const auto bytes = responseFile ((double) state.range (1) / 1000.0);
    Morvex::StereoConvolutionFilter filter;
    filter.loadImpulseResponseData (bytes.getData(), bytes.getSize());
    filter.prepare (rate, block);
    filter.setParameterNormalised (0, 0.5f);
    filter.setParameterNormalised (2, 0.002f);
    filter.setParameterNormalised (3, 0.3f);
    runEffect (state, filter, (Input) state.range (0));
}

} // namespace

// The 1000 ms response runs with both inputs, so that pair shows any extra cost of denormals; the
// 100 ms one shows how cost grows with length.
BENCHMARK (Convolution)->ArgNames ({ "denormal", "ms" })->Args ({ 0, 100 })->Args ({ 0, 1000 })->Args ({ 1, 1000 });
BENCHMARK (StereoConvolutionFilter)->ArgNames ({ "denormal", "ms" })->Args ({ 0, 1000 })->Args ({ 1, 1000 });
BENCHMARK_TEMPLATE (Reverb, Morvex::GriesingerPlate)->ArgName ("denormal")->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (Reverb, Morvex::GriesingerLargeHall)->ArgName ("denormal")->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (Reverb, Morvex::NonlinearReverb)->ArgName ("denormal")->Arg (0)->Arg (1);
BENCHMARK (Chorus)->ArgName ("denormal")->Arg (0)->Arg (1);
BENCHMARK (ShortModDelay)->ArgName ("denormal")->Arg (0)->Arg (1);
BENCHMARK (Phaser)->ArgName ("denormal")->Arg (0)->Arg (1);
BENCHMARK (StereoCompressor)->ArgName ("denormal")->Arg (0)->Arg (1);
