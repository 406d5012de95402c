#include "DspTestSignals.h"

#include "engine/dsp/StateVariableFilterOversample.h"
#include "engine/dsp/StateVariableFilterOversample24.h"
#include "engine/dsp/StereoStateVariableFilterOversample.h"
#include "engine/dsp/StereoStateVariableFilterOversample24.h"

#include "../LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dsp_test;

namespace
{

constexpr double rate = 48000.0;

template <typename Filter>
std::unique_ptr<Filter> makeFilter (int mode, double cutoffHz, float resonance = 0.0f)
{
    auto f = std::make_unique<Filter>();
    f->prepare ((float) rate, 16);
    f->setParameter (0, (float) (cutoffHz / rate));
    f->setParameter (1, resonance);
    f->setParameter (4, (float) mode);
    return f;
}

template <typename Filter>
double gainAt (int mode, double cutoffHz, double hz, float resonance = 0.0f)
{
    auto f = makeFilter<Filter> (mode, cutoffHz, resonance);
    return gainDb (*f, hz, rate);
}

using Svf12 = StateVariableFilterOversample;
using Svf24 = StateVariableFilterOversample24;

} // namespace

TEST (StateVariableFilter, ModesShapeAroundTheCutoff)
{
    const double fc = 1000.0;
    // Low-pass: unity at DC (three taps of gain 1/3); 12 dB per octave well above the cutoff.
    EXPECT_NEAR (gainAt<Svf12> (0, fc, 30.0), 0.0, 0.2);
    EXPECT_NEAR (gainAt<Svf12> (0, fc, 8 * fc) - gainAt<Svf12> (0, fc, 4 * fc), -12.0, 1.0);
    EXPECT_NEAR (gainAt<Svf24> (0, fc, 8 * fc) - gainAt<Svf24> (0, fc, 4 * fc), -24.0, 1.5);
    // Without resonance the damping is 2 (Q 0.5): about -6 dB at the cutoff for one stage.
    EXPECT_NEAR (gainAt<Svf12> (0, fc, fc), -6.0, 1.0);

    // High-pass: the mirror image.
    EXPECT_NEAR (gainAt<Svf12> (2, fc, 12000.0), 0.0, 1.5);
    EXPECT_NEAR (gainAt<Svf12> (2, fc, fc / 8) - gainAt<Svf12> (2, fc, fc / 4), -12.0, 1.0);
    EXPECT_NEAR (gainAt<Svf24> (2, fc, fc / 8) - gainAt<Svf24> (2, fc, fc / 4), -24.0, 1.5);

    // Band-pass: the peak at the cutoff, 6 dB per octave on both sides.
    const double peak = gainAt<Svf12> (1, fc, fc);
    EXPECT_NEAR (peak, 0.0, 1.5);
    EXPECT_LT (gainAt<Svf12> (1, fc, fc / 8), peak - 10.0);
    EXPECT_LT (gainAt<Svf12> (1, fc, fc * 8), peak - 10.0);

    // Notch: deep at the cutoff, near unity away from it.
    EXPECT_LT (gainAt<Svf12> (3, fc, fc), -30.0);
    EXPECT_NEAR (gainAt<Svf12> (3, fc, 50.0), 0.0, 1.5);
    EXPECT_NEAR (gainAt<Svf12> (3, fc, 15000.0), 0.0, 2.0);

    // Any other mode filters as low-pass.
    EXPECT_NEAR (gainAt<Svf12> (7, fc, 4 * fc), gainAt<Svf12> (0, fc, 4 * fc), 1e-6);
}

TEST (StateVariableFilter, ResonanceRaisesThePeakAtTheCutoff)
{
    const double fc = 1000.0;
    double previous = gainAt<Svf12> (0, fc, fc, 0.0f);
    for (float r : { 0.2f, 0.5f, 0.8f })
    {
        // damping 2 - 2 r^(1/4): Q = 1 / damping at the cutoff
        const double expected = 20.0 * std::log10 (1.0 / (2.0 - 2.0 * std::pow (r, 0.25)));
        const double gain = gainAt<Svf12> (0, fc, fc, r);
        EXPECT_NEAR (gain, expected, 1.5) << r;
        EXPECT_GT (gain, previous) << r;
        previous = gain;
    }
    // Resonance 1: damping 0, an oscillation that the +-1 band limit keeps bounded.
    auto f = makeFilter<Svf12> (1, fc, 1.0f);
    std::vector<float> impulse (48000, 0.0f);
    impulse[0] = 1.0f;
    const auto out = filter (*f, impulse);
    EXPECT_TRUE (allFinite (out));
    EXPECT_GT (rms (out, 40000), 0.1);
    for (float v : out)
        ASSERT_LE (std::abs (v), 3.0f);
}

TEST (StateVariableFilter, GlideCoefficientAndEdgeValues)
{
    Svf12 f;
    const struct { float rate; std::uint64_t block; float coefficient; } glides[] = {
        { 44100.0f, 16, 0.98953f }, { 48000.0f, 16, 0.98484f }, { 44100.0f, 256, 1.0f } };
    for (const auto& g : glides)
    {
        f.prepare (g.rate, g.block);
        EXPECT_NEAR (f.getParameter (5), g.coefficient, 1e-5f);
    }

    // Parameter 0 = 0: the stage holds; from a reset that is silence (but for the denormal offset).
    auto silent = makeFilter<Svf12> (0, 0.0);
    EXPECT_LT (rms (filter (*silent, sine (500.0, rate, 1024))), 1e-19);

    // Input level, modulation and non-finite values are mapped on entry.
    f.setParameter (2, 3.0f);
    EXPECT_EQ (f.getParameter (2), 1.0f);
    f.setParameter (1, NAN);
    EXPECT_EQ (f.getParameter (1), 0.0f);

    // n = 0 changes nothing, even right after a note-on.
    auto g = makeFilter<Svf12> (0, 1000.0);
    const auto in = sine (300.0, rate, 256);
    auto reference = makeFilter<Svf12> (0, 1000.0);
    std::vector<float> none;
    g->processChannel (in.data(), none.data(), 0);
    EXPECT_EQ (filter (*g, in), filter (*reference, in));
}

TEST (StateVariableFilter, NoteOnRestartsFromSilenceAtTheTargets)
{
    auto f = makeFilter<Svf24> (0, 2000.0);
    const auto in = sine (700.0, rate, 512);
    const auto first = filter (*f, in);
    f->setParameter (0, 0.3f); // would glide
    f->noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    auto fresh = makeFilter<Svf24> (0, 2000.0);
    fresh->setParameter (0, 0.3f);
    EXPECT_EQ (filter (*f, in), filter (*fresh, in));
    EXPECT_NE (first, filter (*fresh, in));
}

TEST (StateVariableFilter, FrequencyModulationFollowsTheSignal)
{
    // A loud input opens the cutoff: more of a high tone passes with FM than without.
    const auto in = sine (6000.0, rate, 9600, 0.5);
    auto plain = makeFilter<Svf12> (0, 500.0);
    auto modulated = makeFilter<Svf12> (0, 500.0);
    modulated->setParameter (3, 1.0f);
    EXPECT_GT (rms (filter (*modulated, in), 4800), 2.0 * rms (filter (*plain, in), 4800));
}

TEST (StateVariableFilter, NonFiniteInputIsReportedAndCleared)
{
    for (int which = 0; which < 2; ++which)
    {
        std::unique_ptr<Svf12> f = which == 0 ? makeFilter<Svf12> (0, 1000.0) : makeFilter<Svf24> (0, 1000.0);
        auto in = sine (300.0, rate, 32);
        in[20] = NAN;
        std::vector<float> out (16);
        f->processChannel (in.data(), out.data(), 16);
        f->processChannel (in.data() + 16, out.data(), 16);
        if (which == 1) // the 24 dB filter silences the block in which it happened
        {
            EXPECT_EQ (out, std::vector<float> (16, 0.0f));
        }
        const auto after = filter (*f, sine (300.0, rate, 4800));
        EXPECT_TRUE (allFinite (after)) << which;
        EXPECT_GT (rms (after, 2400), 0.3) << which;
    }
}

TEST (StateVariableFilter, NonFiniteCoefficientsAreCountedNotLoggedOnTheAudioThread)
{
    // Glided coefficients that turned non-finite are reset; the audio thread only counts them,
    // and the log line is written on a later tick of the reporters' timer.
    struct Poisoned : Svf24
    {
        void poison (int which)
        {
            (which == 0 ? cutoff : which == 1 ? damping : damping2) = NAN;
        }
    };

    const char* names[] { "SFilter Cutoff ", "SFilter Resonance ", "SFilter Resonance2 " };

    for (int which = 0; which < 3; ++which)
    {
        vantor_test::LogCapture log;
        Poisoned f;
        f.prepare ((float) rate, 16);
        f.setParameter (0, 0.05f);
        const auto in = sine (300.0, rate, 16);
        std::vector<float> out (16);
        f.processChannel (in.data(), out.data(), 16);
        f.poison (which);
        f.processChannel (in.data(), out.data(), 16);

        EXPECT_TRUE (allFinite (out)) << which;
        EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");

        vantor_test::tickNanReporters();
        EXPECT_EQ (log.linesStartingWith (names[which]).size(), 1) << which;
    }
}

TEST (StereoStateVariableFilter, BothChannelsFilterAlike)
{
    StereoStateVariableFilterOversample24 stereo;
    StereoStateVariableFilterOversample stereo12;
    for (Svf12* f : { (Svf12*) &stereo, (Svf12*) &stereo12 })
    {
        f->prepare ((float) rate, 16);
        f->setParameter (0, 0.02f);
        auto left = sine (4000.0, rate, 1024), right = left;
        float* channels[] = { left.data(), right.data() };
        f->process (channels, channels, left.size());
        EXPECT_EQ (left, right);
        EXPECT_LT (rms (left, 512), 0.1);
        EXPECT_EQ (f->getNumChannels(), 2);
    }
    EXPECT_EQ (stereo.right().getParameter (0), 0.02f);
}
