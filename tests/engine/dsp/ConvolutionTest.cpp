/*
 * Checks the convolution block and the stereo convolution filter by rendering known signals
 * through them and comparing the output with the input, with a direct convolution or with an
 * expected level. Helpers at the top synthesise decaying random responses, encode them as WAV
 * bytes and write them to temporary files, which the tests then load by path or from memory. Apart
 * from the test that swaps a response while running, a response is loaded before prepare, so the
 * render that follows does not have to wait for a crossfade. Refused responses must leave the
 * convolution silent but still able to run.
 */
#include "engine/dsp/Convolution.h"
#include "engine/dsp/ImpulseResponseReader.h"
#include "engine/dsp/StereoConvolutionFilter.h"

#include "StereoEffectKit.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <random>
#include <thread>
#include <unistd.h>

using Morvex::Convolution;
using Morvex::StereoConvolutionFilter;
using namespace effect_test;

namespace
{

// The response files compared sample by sample are written at this same rate, so file samples and
// processed samples line up one to one; a file at another rate could not be compared with a plain
// convolution of its samples.
constexpr float rate = 48000.0f;

/** A response of one or two channels of random values that decay. */
juce::AudioBuffer<float> makeResponse (int channels, int length, unsigned seed)
{
    juce::AudioBuffer<float> response (channels, length);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    // Channel 0 is drawn completely before channel 1 from the one generator, so the two channels
    // differ, while the same seed gives the same response on each run. The decay factor starts at
    // 1 and ends near exp(-3), about 0.05; a response of length 1 is a single undecayed value.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            response.setSample (c, i, uniform (random) * std::exp (-3.0f * (float) i / (float) length));
    return response;
}

/** The bytes of a 32-bit float WAV file holding the buffer. */
juce::MemoryBlock wavBytes (const juce::AudioBuffer<float>& samples, double sampleRate)
{
    juce::MemoryBlock block;
    {
        // The writer takes ownership of this stream and deletes it. The inner scope matters: the
        // WAV header is completed and the block trimmed to its final size only when writer and
        // stream are destroyed, which must happen before the block is returned.
        auto* stream = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream, sampleRate, (unsigned) samples.getNumChannels(), 32, {}, 0));
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }
    return block;
}

juce::File writeFile (const juce::String& name, const juce::MemoryBlock& bytes)
{
    auto file = vantor_test::makeTempFolder().getChildFile (name);
    // JUCE's replaceWithData deletes the file when given zero bytes, so an empty file has to be
    // made with create() instead.
    if (bytes.isEmpty())
        file.create();
    else
        file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

/** y[n] = sum h[k] x[n - k] in double precision. */
std::vector<double> convolve (const std::vector<float>& x, const float* h, int length)
{
    // The result is as long as the input, so the tail after the last input sample is dropped. The
    // test k <= n treats samples before the start as zero and keeps the unsigned index from
    // wrapping. With x = {1, 2} and h = {3, 4}, y is {3, 2 x 3 + 1 x 4} = {3, 10}.
    std::vector<double> y (x.size(), 0.0);
    for (std::size_t n = 0; n < x.size(); ++n)
        for (int k = 0; k < length && (std::size_t) k <= n; ++k)
            y[n] += (double) h[k] * x[n - (std::size_t) k];
    return y;
}

/** The least-squares gain from `reference` to `measured` and the largest deviation left. */
std::pair<double, double> fit (const std::vector<float>& measured, const std::vector<double>& reference)
{
    double dot = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < measured.size(); ++i)
    {
        dot += measured[i] * reference[i];
        energy += reference[i] * reference[i];
    }
    // This quotient minimises the summed squared error. Measured {2, 4} against reference {1, 2}
    // gives 10 / 5 = 2 with no deviation left. The reference must not be all zero, or this divides
    // zero by zero.
    const double gain = dot / energy;
    // An all-zero measurement fits perfectly with gain 0, and a NaN in it makes the gain NaN while
    // this maximum stays 0, so a caller has to check the gain as well as the deviation.
    double worst = 0.0;
    for (std::size_t i = 0; i < measured.size(); ++i)
        worst = std::max (worst, std::abs (measured[i] - gain * reference[i]));
    return { gain, worst };
}

template <typename Block>
void prepareStereo (Block& block, std::uint64_t blockSize = 256)
{
    block.setNumChannels (2);
    block.prepare (rate, blockSize);
}

} // namespace

TEST (Convolution, UnitImpulsePassesTheInputUnchanged)
{
    Convolution stereo;
    stereo.loadUnitImpulse();
    prepareStereo (stereo);
    const auto in = noise (2000, 71);
    const auto out = render (stereo, in, 100);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_NEAR (out.left[i], in.left[i], 1.0e-6f) << i;
        ASSERT_NEAR (out.right[i], in.right[i], 1.0e-6f) << i;
    }

    Convolution mono;
    mono.loadUnitImpulse();
    mono.prepare (rate, 64);
    std::vector<float> x (in.left), y (x.size());
    // The chunks of 50 stay below the 64 samples announced to prepare; the min shortens the last
    // one if the length is not a multiple of 50.
    for (std::size_t start = 0; start < x.size(); start += 50)
        mono.processChannel (x.data() + start, y.data() + start, std::min<std::size_t> (50, x.size() - start));
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (y[i], x[i], 1.0e-6f) << i;
}

TEST (Convolution, ShortResponsesMatchADirectConvolution)
{
    // The file's response is normalised: one gain for both channels, so the output is a direct
    // convolution with the file's samples up to that gain. Blocks of varied length, in place too.
    struct Case { int channels, length; bool inPlace; };
    for (const auto& c : { Case { 2, 1, false }, Case { 2, 5, false }, Case { 2, 37, true }, Case { 2, 300, false }, Case { 1, 64, true } })
    {
        SCOPED_TRACE (c.length);
        const auto response = makeResponse (c.channels, c.length, (unsigned) c.length);
        const auto file = writeFile ("response.wav", wavBytes (response, rate));

        Convolution convolution;
        ASSERT_TRUE (convolution.loadImpulseResponseFile (file.getFullPathName()).wasOk());
        prepareStereo (convolution);

        const auto in = noise (3000, 72);
        const auto out = c.inPlace ? renderInPlace (convolution, in, 97) : render (convolution, in, 97);
        // A one-channel response feeds both outputs: with 1 channel this index is 0, so the right
        // output is compared with the same samples as the left; with 2 channels it is 1.
        const int right = c.channels - 1;
        const auto [gainL, worstL] = fit (out.left, convolve (in.left, response.getReadPointer (0), c.length));
        const auto [gainR, worstR] = fit (out.right, convolve (in.right, response.getReadPointer (right), c.length));
        // Silence would pass the deviation checks below with a gain of 0, so the gain must be
        // clearly positive. The two gains are fitted independently and must then agree to one part
        // in 100000, which shows that normalising keeps the balance between the channels.
        EXPECT_GT (gainL, 0.01);
        EXPECT_NEAR (gainR, gainL, 1.0e-5 * gainL);
        EXPECT_LT (worstL, 1.0e-5);
        EXPECT_LT (worstR, 1.0e-5);
    }
}

TEST (Convolution, EmptyFolderOrMissingPathsLoadTheUnitImpulse)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto response = writeFile ("long.wav", wavBytes (makeResponse (2, 500, 3), rate));
    const juce::String paths[] { "", folder.getFullPathName(), folder.getChildFile ("missing.wav").getFullPathName(),
                                 "relative/response.wav" };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        Convolution convolution;
        // A real response goes in first, so an output equal to the input proves that the second
        // load replaced it and did not merely leave an untouched default in place.
        ASSERT_TRUE (convolution.loadImpulseResponseFile (response.getFullPathName()).wasOk());
        EXPECT_TRUE (convolution.loadImpulseResponseFile (path).wasOk());
        prepareStereo (convolution);
        const auto in = noise (1000, 73);
        const auto out = render (convolution, in);
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out.left[i], in.left[i], 1.0e-6f);
    }
}

TEST (Convolution, UnusableFilesAreRefusedWithAMessageAndLeaveItSilent)
{
    // With a cap of 10 seconds this is 80000 + 800 frames, or 10.1 seconds at the 8000 Hz the file
    // is written with. The low rate keeps the file small while still passing the limit on
    // duration.
    const auto tooLong = makeResponse (1, (int) (Morvex::ImpulseResponseReader::maxSeconds * 8000.0) + 800, 5);
    juce::MemoryBlock noSamples = wavBytes (juce::AudioBuffer<float> (2, 0), rate);
    juce::MemoryBlock truncated = wavBytes (makeResponse (2, 100, 6), rate);
    truncated.setSize (40); // the header claims data that is not there
    juce::AudioBuffer<float> notNumbers = makeResponse (2, 10, 7);
    // One bad value in the second channel is enough, so a check that looked at the first channel
    // alone would miss it.
    notNumbers.setSample (1, 3, std::numeric_limits<float>::quiet_NaN());
    // Values near 1 become about 1e20, which a float holds, but their squares are about 1e40,
    // beyond the float limit of roughly 3.4e38.
    juce::AudioBuffer<float> huge = makeResponse (2, 10, 7);
    huge.applyGain (1.0e20f); // finite, but its energy overflows a float

    struct Case { const char* name; juce::MemoryBlock bytes; const char* problem; };
    const Case cases[] {
        { "text.wav", juce::MemoryBlock ("not a sound at all", 18), "is not an audio file" },
        { "zero.wav", juce::MemoryBlock(), "is empty" },
        { "nosamples.wav", noSamples, "is empty" },
        { "long.wav", wavBytes (tooLong, 8000.0), "is too long" },
        { "truncated.wav", truncated, "" },
        { "nan.wav", wavBytes (notNumbers, rate), "not numbers" },
        { "huge.wav", wavBytes (huge, rate), "too large" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeFile (c.name, c.bytes);
        Convolution convolution;
        const auto result = convolution.loadImpulseResponseFile (file.getFullPathName());
        prepareStereo (convolution);
        const auto out = render (convolution, noise (1000, 74));
        EXPECT_TRUE (allFinite (out));

        // Both outcomes are allowed here. A refusal must name the file and the problem and give
        // exact silence; a success is accepted only for the case without an expected problem text,
        // the truncated file. Finite output is required either way.
        if (result.failed())
        {
            EXPECT_TRUE (result.getErrorMessage().contains (c.name)) << result.getErrorMessage();
            EXPECT_TRUE (result.getErrorMessage().contains (c.problem)) << result.getErrorMessage();
            EXPECT_EQ (peak (out), 0.0f);
        }
        else
        {
            EXPECT_STREQ (c.problem, ""); // only a cut-off file may still be readable in part
        }
    }
}

// What a path names is checked before it is read: a FIFO (also behind a link) or a device is
// refused at once, never opened for a read that blocks; a file over the size cap is not opened,
// and a response holding more values than the cap is refused before it is decoded.
TEST (Convolution, FifosDevicesAndOversizedFilesAreRefusedAtOnce)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto fifo = vantor_test::makeFifo (folder, "pipe.wav");
    // Without a real FIFO the cases below would test nothing, so the test stops here if making it
    // failed.
    ASSERT_NE (fifo, juce::File());
    ASSERT_TRUE (fifo.createSymbolicLink (folder.getChildFile ("link.wav"), true));

    const auto oversized = folder.getChildFile ("oversized.wav");
    // Only the first 100 bytes of a valid WAV file are written; truncate then extends the file to
    // one byte over the cap with zeros, so no large buffer has to be built. The start is real WAV
    // data, so the size is what sets this file apart.
    ASSERT_TRUE (oversized.replaceWithData (wavBytes (makeResponse (2, 100, 8), rate).getData(), 100));
    ASSERT_EQ (::truncate (oversized.getFullPathName().toRawUTF8(), (off_t) Morvex::ImpulseResponseReader::maxFileBytes + 1), 0);

    // Within the time cap (10 s) at 1 MHz, but one value past the cap on values.
    const int frames = (int) (Morvex::ImpulseResponseReader::maxValues / 2) + 1;
    // Two channels double the frame count: a cap of 10 values would give 6 frames and so 12
    // values. The 1 MHz rate keeps the duration short, so the limit on time cannot be what refuses
    // the file.
    const auto manyValues = writeFile ("values.wav", wavBytes (makeResponse (2, frames, 9), 1.0e6));

    struct Case { juce::File file; const char* problem; };
    const Case cases[] {
        { fifo, "cannot be opened" },
        { folder.getChildFile ("link.wav"), "cannot be opened" },
        { juce::File ("/dev/zero"), "cannot be opened" },
        { oversized, "cannot be opened" },
        { manyValues, "is too long" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        // The watchdog is armed just before the load and stopped right after it, so it covers the
        // load alone. A true result from stop() is reported as a blocked load.
        vantor_test::FifoWatchdog watchdog (fifo, std::chrono::seconds (10));
        Convolution convolution;
        const auto result = convolution.loadImpulseResponseFile (c.file.getFullPathName());
        EXPECT_FALSE (watchdog.stop()) << "blocked";
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.problem)) << result.getErrorMessage();
        prepareStereo (convolution);
        EXPECT_EQ (peak (render (convolution, noise (1000, 75))), 0.0f);
    }
}

TEST (Convolution, ANonFiniteInputSilencesItsBlockOnly)
{
    const auto file = writeFile ("response.wav", wavBytes (makeResponse (2, 300, 11), rate));
    for (float poison : { NAN, INFINITY })
    {
        Convolution convolution;
        ASSERT_TRUE (convolution.loadImpulseResponseFile (file.getFullPathName()).wasOk());
        prepareStereo (convolution);
        // Fills the convolution's history with ordinary signal before the bad sample arrives.
        render (convolution, noise (1024, 79));

        auto spoilt = noise (256, 80);
        // Only the left channel gets the bad value, in the middle of a block of the prepared
        // length, 256.
        spoilt.left[100] = poison;
        const auto block = render (convolution, spoilt);
        EXPECT_TRUE (allFinite (block)) << poison;

        // A bad value kept in the history would keep coming back through the 300-sample response,
        // so this longer run must be finite. The peak check rules out the opposite error, an
        // output that stays muted after the spoilt block.
        const auto after = render (convolution, noise (2048, 81));
        EXPECT_TRUE (allFinite (after)) << poison;
        EXPECT_GT (peak (after), 0.01f) << poison;
    }
}

TEST (Convolution, ResponseLoadedWhileRunningTakesOverWithoutPrepare)
{
    Convolution convolution;
    prepareStereo (convolution);
    const auto in = noise (256, 75);
    render (convolution, in);

    // A one-sample response is a plain gain without delay, so its arrival shows up as a changed
    // level at the sample compared below.
    const auto file = writeFile ("delay.wav", wavBytes (makeResponse (2, 1, 8), rate));
    ASSERT_TRUE (convolution.loadImpulseResponseFile (file.getFullPathName()).wasOk());

    // The engine builds the response on its own thread and crossfades to it over 50 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    bool changed = false;
    // Rendering must go on while waiting, because the crossfade advances with the processed audio:
    // 50 ms are 2400 samples, about ten renders of 256. The sleep leaves time for the loading
    // thread, and the deadline ends the loop if the change never comes.
    while (! changed && std::chrono::steady_clock::now() < deadline)
    {
        const auto out = render (convolution, in);
        changed = std::abs (out.left[200] - in.left[200]) > 1.0e-3f;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    EXPECT_TRUE (changed);
}

TEST (Convolution, ProcessingAllocatesNothing)
{
    const auto file = writeFile ("response.wav", wavBytes (makeResponse (2, 4000, 9), rate));
    Convolution convolution;
    ASSERT_TRUE (convolution.loadImpulseResponseFile (file.getFullPathName()).wasOk());
    prepareStereo (convolution);
    StereoConvolutionFilter filter;
    ASSERT_TRUE (filter.loadImpulseResponseFile (file.getFullPathName()).wasOk());
    filter.prepare (rate, 256);

    const auto in = noise (256, 76);
    Stereo out (256);
    const float* inputs[] { in.left.data(), in.right.data() };
    float* outputs[] { out.left.data(), out.right.data() };
    // One run of each before the counter exists keeps any first-call set-up out of the count.
    convolution.process (inputs, outputs, 256);
    filter.process (inputs, outputs, 256);

    vantor_test::AllocationCounter counter;
    for (int b = 0; b < 100; ++b)
    {
        // The lengths vary between 1 and 256, never zero and never above the prepared size; b = 7
        // gives 1 + 259 % 256 = 4. The filter's parameters 0 to 3 change in turn between blocks,
        // so parameter updates are counted too.
        convolution.process (inputs, outputs, 1 + (std::size_t) (b * 37) % 256);
        filter.setParameterNormalised (b % 4, (float) (b % 10) / 10.0f);
        filter.process (inputs, outputs, 1 + (std::size_t) (b * 53) % 256);
    }
    convolution.reset();
    filter.reset();
    filter.process (inputs, outputs, 256);
    EXPECT_EQ (counter.count(), 0);
}

TEST (StereoConvolutionFilter, StartsAsTheResponseAloneAtUnity)
{
    StereoConvolutionFilter filter;
    filter.prepare (rate, 256);
    const auto in = sine (1000.0, rate, 9600, 0.5f);
    const auto out = render (filter, in);
    // The first 4800 samples, 100 ms, are left out so that start-up does not count. The remaining
    // 4800 hold exactly 100 periods of 1000 Hz, so the rms is not skewed by a partial cycle.
    EXPECT_NEAR (rms (out.left, 4800, 9600) / rms (in.left, 4800, 9600), 1.0, 0.01);
    EXPECT_NEAR (rms (out.right, 4800, 9600) / rms (in.right, 4800, 9600), 1.0, 0.01);
}

TEST (StereoConvolutionFilter, DefaultsPassTheUnitResponseCleanly)
{
    // Filter stages at their open ends leave no tail and no offset behind an impulse.
    StereoConvolutionFilter filter;
    filter.prepare (rate, 256);
    const auto in = impulse (9600, 1.0f, -0.5f, 100);
    const auto out = render (filter, in);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_NEAR (out.left[i], in.left[i], 1.0e-6f) << i;
        ASSERT_NEAR (out.right[i], in.right[i], 1.0e-6f) << i;
    }

    // Moved off their ends, the stages filter again, and back at the ends they pass again.
    filter.setParameterNormalised (2, 0.1f);
    const auto tone = sine (200.0, rate, 9600, 0.5f);
    // The high-pass now sits at 4800 Hz, far above this 200 Hz tone. Once parameter 2 is back at 0
    // and the low-pass is at 960 Hz, the same tone must pass again, at about 0.5 / sqrt 2 = 0.35,
    // while 12 kHz is removed.
    EXPECT_LT (rms (render (filter, tone).left, 4800, 9600), 0.01);
    filter.setParameterNormalised (2, 0.0f);
    filter.setParameterNormalised (3, 0.02f);
    EXPECT_GT (rms (render (filter, tone).left, 4800, 9600), 0.3);
    EXPECT_LT (rms (render (filter, sine (12000.0, rate, 9600, 0.5f)).left, 4800, 9600), 0.01);
    filter.setParameterNormalised (3, 0.7f);
    const auto again = render (filter, in);
    EXPECT_NEAR (again.left[100], 1.0f, 1.0e-6f);
    EXPECT_NEAR (again.left[101], 0.0f, 1.0e-6f);
}

TEST (StereoConvolutionFilter, ParametersReachTheirStages)
{
    // index, normalised value, probe frequency, expected output/input level
    struct Case { int index; float x; double hz; double level; };
    // The expected level follows 25^g x g x 0.04 with g = 1.4 times the normalised value. At g = 1
    // this is 25 x 0.04 = 1, unity; at g = 1.4 it is about 5.07, and at g = 0.5 it is 5 x 0.5 x
    // 0.04 = 0.1.
    const double fullGain = std::pow (25.0, 1.4) * 1.4 * 0.04;
    const Case cases[] {
        { 1, 1.0f, 1000.0, fullGain },       // gain at 1.4 x
        { 1, 0.5f / 1.4f, 1000.0, std::pow (25.0, 0.5) * 0.5 * 0.04 },
        { 2, 0.1f, 200.0, 0.01 },            // high-pass at 4800 Hz, far above the probe
        { 3, 0.02f, 12000.0, 0.01 },         // low-pass at 960 Hz, far below the probe
        { 0, 0.0f, 1000.0, 1.0 },            // dry only
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        StereoConvolutionFilter filter;
        filter.prepare (rate, 256);
        filter.setParameterNormalised (c.index, c.x);
        EXPECT_EQ (filter.getParameter (c.index), c.x);
        // The small amplitude leaves headroom: even at the highest gain of about 5.07 the peak
        // stays near 0.25.
        const auto in = sine (c.hz, rate, 19200, 0.05f);
        const auto out = render (filter, in);
        const double level = rms (out.left, 9600, 19200) / rms (in.left, 9600, 19200);
        // The two filter cases give an upper bound for a tone that should vanish; the other levels
        // are targets to be met within 1 percent.
        if (c.level < 0.05)
            EXPECT_LT (level, c.level);
        else
            EXPECT_NEAR (level, c.level, 0.01 * c.level);
    }

    // Mix 0 with a silent response: the input comes out exactly.
    StereoConvolutionFilter dry;
    // The failed load leaves the convolved part silent, so with the mix at 0 the exact comparison
    // shows that the dry path has a gain of exactly 1. Rendering in place also requires the dry
    // input to survive being overwritten.
    EXPECT_TRUE (dry.loadImpulseResponseData ("garbage", 7).failed());
    dry.prepare (rate, 256);
    dry.setParameterNormalised (0, 0.0f);
    const auto in = noise (2048, 77);
    EXPECT_EQ (renderInPlace (dry, in).left, in.left);
}

TEST (StereoConvolutionFilter, ResponseFromMemoryEqualsTheSameFile)
{
    const auto bytes = wavBytes (makeResponse (2, 120, 10), rate);
    const auto file = writeFile ("response.wav", bytes);

    StereoConvolutionFilter fromFile, fromMemory, unit;
    ASSERT_TRUE (fromFile.loadImpulseResponseFile (file.getFullPathName()).wasOk());
    ASSERT_TRUE (fromMemory.loadImpulseResponseData (bytes.getData(), bytes.getSize()).wasOk());
    // Null data of size zero is accepted as a request for the unit impulse, unlike the seven
    // unreadable bytes in the test above, which are refused.
    EXPECT_TRUE (unit.loadImpulseResponseData (nullptr, 0).wasOk());
    for (auto* f : { &fromFile, &fromMemory, &unit })
        f->prepare (rate, 128);

    const auto in = noise (2000, 78);
    const auto a = render (fromFile, in);
    const auto b = render (fromMemory, in);
    // Exact equality is expected because both filters get identical bytes and differ only in how
    // they are loaded. The peak check afterwards rules out two silent outputs that would also be
    // equal.
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_GT (peak (a), 0.01f);

    // In place gives the same as out of place, with the dry signal kept for the mix stage.
    StereoConvolutionFilter inPlace, outOfPlace;
    for (auto* f : { &inPlace, &outOfPlace })
    {
        f->loadImpulseResponseData (bytes.getData(), bytes.getSize());
        f->prepare (rate, 128);
        // Half mix makes the output depend on both the dry and the convolved signal, so a dry
        // input lost during in-place processing would show as a difference.
        f->setParameterNormalised (0, 0.5f);
    }
    const auto expected = render (outOfPlace, in);
    const auto got = renderInPlace (inPlace, in);
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (got.left[i], expected.left[i], 1.0e-6f) << i;

    // The unit impulse passes a low-band signal through unchanged.
    const auto tone = sine (500.0, rate, 9600, 0.3f);
    const auto passed = render (unit, tone);
    // The tone's rms is 0.3 / sqrt 2, about 0.212, so the tolerance allows a change of roughly 1.4
    // percent.
    EXPECT_NEAR (rms (passed.left, 4800, 9600), rms (tone.left, 4800, 9600), 0.003);
}

TEST (StereoConvolutionFilter, MonoProcessingLeavesTheOutputUntouched)
{
    StereoConvolutionFilter filter;
    filter.prepare (rate, 64);
    // The output is filled with 7, a value that neither silence nor a copy of the 0.5 input would
    // produce, so any write by the mono call shows up.
    std::vector<float> in (64, 0.5f), out (64, 7.0f);
    filter.processChannel (in.data(), out.data(), 64);
    for (float v : out)
        ASSERT_EQ (v, 7.0f);
}
