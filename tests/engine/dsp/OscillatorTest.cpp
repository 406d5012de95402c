#include "DspTestSignals.h"

#include "engine/dsp/DspRandom.h"
#include "engine/dsp/PulseOscillator.h"
#include "engine/dsp/SimdDispatch.h"
#include "engine/dsp/SineOsc.h"
#include "engine/dsp/SuperWaveOscillator.h"
#include "engine/dsp/WaveOscillator.h"
#include "engine/dsp/WaveTableSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

using namespace dsp_test;

namespace
{

constexpr double rate = 48000.0;

const WaveTableSet& sawSet()
{
    static const WaveTableSet set = [] { WaveTableSet s; makeSawWaveTableSet (s); return s; }();
    return set;
}

const WaveTableSet& sineSet()
{
    static const WaveTableSet set = [] { WaveTableSet s; makeSineWaveTableSet (s); return s; }();
    return set;
}

template <typename Osc>
void start (Osc& osc, const WaveTableSet* set, float note, float startPhase = 0.25f)
{
    osc.prepare ((float) rate, 16);
    if constexpr (! std::is_same_v<Osc, Morvex::SineOsc>)
        osc.setWaveTableSet (set);
    osc.setMasterTune (440.0f);
    osc.setParameter (0, note);
    osc.setParameter (2, startPhase);
    osc.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
}

/** Share of the signal's power that lies on DC and multiples of f0 (up to the Nyquist frequency). */
double harmonicPowerShare (const std::vector<float>& x, double f0)
{
    double harmonic = std::pow (mean (x), 2.0);
    for (double f = f0; f < rate / 2; f += f0)
        harmonic += std::pow (amplitudeAt (x, f, rate), 2.0) / 2.0;
    const double total = std::pow (rms (x), 2.0);
    return harmonic / total;
}

/** The strongest component that is not a multiple of f0, relative to the fundamental, in dB. */
double worstInharmonicDb (const std::vector<float>& x, double f0)
{
    constexpr int order = 14;
    const auto spectrum = amplitudeSpectrum (x, order);
    const double binWidth = rate / (double) (1 << order);
    const double fundamental = amplitudeAt (x, f0, rate);
    double worst = 0.0;
    for (size_t k = 8; k < spectrum.size(); ++k)
    {
        const double h = (double) k * binWidth / f0;
        if (std::abs (h - std::round (h)) * f0 < 6.0 * binWidth) // clear of the harmonics' main lobes
            continue;
        worst = std::max (worst, spectrum[k]);
    }
    return toDecibels (worst / fundamental);
}

/** Power left after removing the best-fitting DC and sine of frequency f0 (a whole number of
    cycles long), relative to the whole power, in dB: THD+N. */
double distortionAndNoiseDb (const std::vector<float>& x, double f0)
{
    const auto n = (double) x.size();
    double dc = 0.0, s = 0.0, c = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double w = 2.0 * M_PI * f0 * (double) i / rate;
        dc += x[i] / n;
        s += 2.0 * x[i] * std::sin (w) / n;
        c += 2.0 * x[i] * std::cos (w) / n;
    }
    double residual = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double w = 2.0 * M_PI * f0 * (double) i / rate;
        residual += std::pow (x[i] - dc - s * std::sin (w) - c * std::cos (w), 2.0);
    }
    return 10.0 * std::log10 (residual / (n * std::pow (rms (x), 2.0)));
}

} // namespace

TEST (WaveOscillator, SawPlaysItsPitchWithSawHarmonics)
{
    Morvex::WaveOscillator osc;
    start (osc, &sawSet(), noteOf (375.0));
    const auto out = render (osc, 8192);
    // a falling saw from 1 to -1 has harmonics of amplitude 2 / (pi k)
    for (int k : { 1, 2, 3, 5, 10, 20 })
        EXPECT_NEAR (amplitudeAt (out, 375.0 * k, rate), 2.0 / (M_PI * k), 0.004) << "harmonic " << k;
    EXPECT_GT (harmonicPowerShare (out, 375.0), 0.9999);
}

TEST (WaveOscillator, HighSawKeepsAliasesBelowTheTableDesign)
{
    // Note 100 reads copy 16 (8 harmonics, the highest at 21.1 kHz): nothing folds back. What is
    // left off the harmonics comes from the interpolation and the 8-bit phase fraction.
    Morvex::WaveOscillator osc;
    start (osc, &sawSet(), 100.0f);
    const double f0 = 440.0 * std::pow (2.0, 31.0 / 12.0);
    const auto out = render (osc, 16384);
    EXPECT_LT (worstInharmonicDb (out, f0), -70.0);

    // The same pitch read from the full-band base cycle aliases audibly: the test can tell.
    WaveTableSet unlimited;
    unlimited.add (sawSet()[0]);
    Morvex::WaveOscillator naive;
    start (naive, &unlimited, 100.0f);
    EXPECT_GT (worstInharmonicDb (render (naive, 16384), f0), -40.0);
}

TEST (WaveOscillator, PitchIsLimitedToAQuarterOfTheSampleRate)
{
    Morvex::WaveOscillator osc;
    start (osc, &sineSet(), 140.0f);
    EXPECT_FLOAT_EQ (osc.getParameter (4), 0.5f);
    const auto out = render (osc, 8192);
    EXPECT_NEAR (amplitudeAt (out, rate / 4, rate), 1.0, 0.01);
}

TEST (WaveOscillator, StartPhaseSetsMasterAndProportionalSlave)
{
    Morvex::WaveOscillator osc;
    start (osc, &sawSet(), 60.0f, 0.5f);
    EXPECT_NEAR (osc.getPhase(), 1.0f, 1e-6f);
    EXPECT_EQ (osc.getPhase() * 1073741824.0f, (float) (1073741823u)); // 0.5 x 2147483647, truncated

    // Start phase 0 keeps the running phase through the note-on.
    render (osc, 100);
    const float running = osc.getPhase();
    osc.setParameter (2, 0.0f);
    osc.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    EXPECT_EQ (osc.getPhase(), running);
}

TEST (WaveOscillator, HardSyncLocksTheSlaveToTheMasterPeriod)
{
    Morvex::WaveOscillator osc;
    start (osc, &sineSet(), noteOf (375.0));
    osc.setParameter (5, 7.0f); // slave a fifth above: 1.498 x the master
    const auto out = render (osc, 16384);
    EXPECT_GT (harmonicPowerShare (out, 375.0), 0.999);
    EXPECT_LT (amplitudeAt (out, 375.0 * std::pow (2.0, 7.0 / 12.0), rate), 0.05);

    // Sync offset 0: the plain table cycle.
    Morvex::WaveOscillator plain;
    start (plain, &sineSet(), noteOf (375.0));
    plain.setParameter (5, 0.0f);
    EXPECT_NEAR (amplitudeAt (render (plain, 8192), 375.0, rate), 1.0, 1e-3);
}

TEST (WaveOscillator, LinearFrequencyModulationMakesBesselSidebands)
{
    // Carrier 1500 Hz, modulator 150 Hz with index 1: an input x shifts the frequency by
    // x * rate / 2, so the modulator amplitude is 2 * 150 / rate.
    const double fc = 1500.0, fm = 150.0;
    const auto modulator = sine (fm, rate, 16384, 2.0 * fm / rate);

    Morvex::WaveOscillator osc;
    start (osc, &sineSet(), noteOf (fc));
    osc.setParameter (5, 0.0f);
    osc.setParameter (1, 1.0f);
    const auto out = render (osc, modulator.size(), modulator.data());
    EXPECT_NEAR (amplitudeAt (out, fc, rate), 0.7652, 0.01);       // J0(1)
    EXPECT_NEAR (amplitudeAt (out, fc + fm, rate), 0.4401, 0.01);  // J1(1)
    EXPECT_NEAR (amplitudeAt (out, fc - fm, rate), 0.4401, 0.01);
    EXPECT_NEAR (amplitudeAt (out, fc + 2 * fm, rate), 0.1149, 0.01); // J2(1)

    // Depth 0, or no input at all, leaves the plain carrier.
    for (bool withInput : { true, false })
    {
        Morvex::WaveOscillator plain;
        start (plain, &sineSet(), noteOf (fc));
        plain.setParameter (5, 0.0f);
        plain.setParameter (1, withInput ? 0.0f : 1.0f);
        const auto y = render (plain, modulator.size(), withInput ? modulator.data() : nullptr);
        EXPECT_NEAR (amplitudeAt (y, fc, rate), 1.0, 1e-3);
        EXPECT_LT (amplitudeAt (y, fc + fm, rate), 1e-3);
    }
}

TEST (WaveOscillator, TuneTakesEffectOnlyAtTheNextRecompute)
{
    Morvex::WaveOscillator osc;
    start (osc, &sineSet(), 69.0f);
    const float increment = osc.getParameter (4);
    osc.setMasterTune (220.0f);
    render (osc, 64);
    EXPECT_EQ (osc.getParameter (4), increment);
    osc.setParameter (0, 69.0f); // any pitch write triggers the recompute
    render (osc, 16);
    EXPECT_FLOAT_EQ (osc.getParameter (4), increment / 2.0f);
}

TEST (PulseOscillator, WidthSetsTheDutyCycleAtZeroMean)
{
    const struct { float width; double highShare; } cases[] = { { 1.0f, 0.5 }, { 0.5f, 0.75 }, { 1.5f, 0.25 } };
    for (const auto& c : cases)
    {
        Morvex::PulseOscillator osc;
        start (osc, &sawSet(), noteOf (375.0));
        osc.setParameter (9, c.width);
        const auto out = render (osc, 128 * 64);
        EXPECT_NEAR (mean (out), 0.0, 0.01) << "width " << c.width;
        const auto high = std::count_if (out.begin(), out.end(), [] (float v) { return v > 0.0f; });
        EXPECT_NEAR ((double) high / (double) out.size(), c.highShare, 0.02) << "width " << c.width;
    }
    for (float silentWidth : { 0.0f, 2.0f })
    {
        Morvex::PulseOscillator osc;
        start (osc, &sawSet(), 60.0f);
        osc.setParameter (9, silentWidth);
        EXPECT_LT (rms (render (osc, 1024)), 1e-6) << "width " << silentWidth;
    }
    Morvex::PulseOscillator osc;
    EXPECT_EQ (osc.toValue (9, 3.0f), 2.0f);
    EXPECT_EQ (osc.toValue (9, -1.0f), 0.0f);
    EXPECT_EQ (osc.toValue (5, 0.5f), 30.0f);
}

TEST (Oscillators, HugeOrNonFiniteModulationEndsAndStaysFinite)
{
    // Each case must return (no wrapping loop) and leave a finite signal.
    const float inputs[] = { 1e30f, -1e30f, INFINITY, -INFINITY, NAN, 3e9f };
    for (float x : inputs)
    {
        std::vector<float> fm (256, x);
        Morvex::WaveOscillator wave;
        start (wave, &sawSet(), 60.0f);
        wave.setParameter (1, 1.0f);
        EXPECT_TRUE (allFinite (render (wave, fm.size(), fm.data()))) << x;

        Morvex::SuperWaveOscillator<> super;
        start (super, &sawSet(), 60.0f);
        super.setParameter (1, 1.0f);
        EXPECT_TRUE (allFinite (render (super, fm.size(), fm.data()))) << x;

        Morvex::SineOsc sineOsc;
        start (sineOsc, nullptr, 60.0f);
        sineOsc.setParameter (1, 1.0f);
        EXPECT_TRUE (allFinite (render (sineOsc, fm.size(), fm.data()))) << x;
        // and it still plays its pitch once the modulation is gone
        sineOsc.setParameter (8, 0.0f);
        const auto after = render (sineOsc, 8192);
        EXPECT_NEAR (amplitudeAt (after, 261.6256, rate), 1.0, 0.02) << x;
    }
}

TEST (SineOsc, AsymmetryMorphsFromTheSlaveFrequencyToTwiceIt)
{
    const struct { float asymmetry; double frequency; } cases[] = { { 0.0f, 375.0 }, { 1.0f, 750.0 } };
    for (const auto& c : cases)
    {
        Morvex::SineOsc osc;
        osc.setParameter (8, 0.0f);
        osc.setParameter (6, c.asymmetry);
        start (osc, nullptr, noteOf (375.0));
        const auto out = render (osc, 16384);
        EXPECT_NEAR (amplitudeAt (out, c.frequency, rate), 1.0, 0.01) << c.asymmetry;
        EXPECT_GT (harmonicPowerShare (out, c.frequency), 0.999) << c.asymmetry;
        EXPECT_NEAR (rms (out), std::sqrt (0.5), 0.01) << c.asymmetry; // a pure sine
    }

    // Pure at pitches whose cycles do not span whole samples too (4800 samples hold whole
    // cycles of both, so the fit is exact).
    for (double hz : { 440.0, 4400.0 })
    {
        Morvex::SineOsc osc;
        osc.setParameter (8, 0.0f);
        start (osc, nullptr, noteOf (hz));
        const auto out = render (osc, 4800);
        EXPECT_LT (distortionAndNoiseDb (out, hz), -50.0) << hz;
    }
}

TEST (SineOsc, SaturationDrivesLowNotesAndFadesWithPitch)
{
    Morvex::SineOsc low;
    low.setParameter (8, 0.0f);
    low.setParameter (7, 1.0f);
    start (low, nullptr, noteOf (100.0));
    const auto out = render (low, 9600);
    // x11 into the -1..1 limit: nearly a square wave
    const auto clipped = std::count_if (out.begin(), out.end(), [] (float v) { return std::abs (v) == 1.0f; });
    EXPECT_GT ((double) clipped / (double) out.size(), 0.9);

    // Once 7.5 x the slave increment reaches 1 the drive is gone (2 f / rate >= 1/7.5): full
    // saturation then sounds exactly like none.
    std::vector<float> renders[2];
    for (int saturated = 0; saturated < 2; ++saturated)
    {
        Morvex::SineOsc high;
        high.setParameter (8, 0.0f);
        high.setParameter (7, saturated ? 1.0f : 0.0f);
        start (high, nullptr, noteOf (4000.0));
        renders[saturated] = render (high, 1024);
    }
    EXPECT_EQ (renders[0], renders[1]);
    EXPECT_GT (rms (renders[0]), 0.5);
}

TEST (SineOsc, ReachesHalfTheSampleRateAndMapsItsControls)
{
    Morvex::SineOsc osc;
    start (osc, nullptr, 150.0f);
    EXPECT_EQ (osc.getParameter (4), 1.0f);
    EXPECT_EQ (osc.getParameter (9), 1.0f);
    EXPECT_FLOAT_EQ (osc.toValue (5, 1.0f), 3.14159265f);
    EXPECT_FLOAT_EQ (osc.toValue (5, 0.0f), -3.14159265f);
    EXPECT_FLOAT_EQ (osc.toValue (7, 0.75f), 0.125f);
    EXPECT_EQ (osc.toValue (6, -2.0f), 0.0f);
    EXPECT_EQ (osc.toValue (8, 0.5f), 30.0f);
    EXPECT_EQ (Morvex::SineOsc::toPhase (0.5), 1u << 29);
    EXPECT_EQ (Morvex::SineOsc::toPhase (-0.5), 0x7FFFFFFFu - (1u << 29) + 1u);
}

TEST (SineOsc, NoteOnSetsTheStartPhase)
{
    Morvex::SineOsc osc;
    osc.prepare ((float) rate, 16);
    osc.setParameter (0, 60.0f);
    osc.setParameter (2, 0.75f);
    osc.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    EXPECT_FLOAT_EQ (osc.getParameter (3), -0.5f); // 2 x 0.75 = 1.5, less 2
    osc.setParameter (2, 0.25f);
    osc.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    EXPECT_FLOAT_EQ (osc.getParameter (3), 0.5f);
}

TEST (SuperWaveOscillator, MixZeroEqualsASingleWaveOscillator)
{
    Morvex::SuperWaveOscillator<> super;
    Morvex::WaveOscillator single;
    start (super, &sawSet(), 60.0f);
    start (single, &sawSet(), 60.0f);
    super.setParameter (9, 1.0f);
    super.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    const auto a = render (super, 2048);
    const auto b = render (single, 2048);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1e-4) << i;
}

TEST (SuperWaveOscillator, MixBringsCopiesInOneAfterAnother)
{
    const float inv35 = 1.0f / std::sqrt (3.5f);
    const struct { float mix; float gains[11]; } cases[] = {
        { 0.0f, { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { 0.5f, { inv35, inv35, inv35, 0.5f * inv35, 0, 0, 0, 0, 0, 0, 0 } },
        { 1.0f, { 0.30151134f, 0.30151134f, 0.30151134f, 0.30151134f, 0.30151134f, 0.30151134f,
                  0.30151134f, 0.30151134f, 0.30151134f, 0.30151134f, 0.30151134f } },
    };
    for (const auto& c : cases)
    {
        Morvex::SuperWaveOscillator<> osc;
        osc.setParameter (8, c.mix);
        start (osc, &sawSet(), 60.0f);
        render (osc, 16);
        float sumOfSquares = 0.0f;
        for (int k = 0; k < 11; ++k)
        {
            EXPECT_NEAR (osc.getCopyGain (k), c.gains[k], 1e-6f) << "mix " << c.mix << " copy " << k;
            sumOfSquares += osc.getCopyGain (k) * osc.getCopyGain (k);
        }
        EXPECT_NEAR (sumOfSquares, 1.0f, 0.15f);
    }

    // From 0 to 1 the mix glides 0.1 per block: ten blocks.
    Morvex::SuperWaveOscillator<> osc;
    start (osc, &sawSet(), 60.0f);
    render (osc, 16);
    osc.setParameter (8, 1.0f);
    for (int block = 1; block <= 10; ++block)
    {
        render (osc, 16);
        EXPECT_EQ (osc.getCopyGain (10) == 0.30151134f, block == 10) << block;
    }
}

TEST (SuperWaveOscillator, StartPhaseMovesOnlyCopyZero)
{
    Morvex::SuperWaveOscillator<> osc;
    start (osc, &sawSet(), 60.0f, 0.0f);
    std::uint32_t before[11];
    for (int k = 0; k < 11; ++k)
        before[k] = osc.getMasterPhase (k);
    osc.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ (osc.getMasterPhase (k), before[k]);
    osc.setParameter (2, 0.25f);
    osc.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    EXPECT_EQ (osc.getMasterPhase (0), 1u << 29);
    for (int k = 1; k < 11; ++k)
        EXPECT_EQ (osc.getMasterPhase (k), before[k]);
}

TEST (SuperWaveOscillator, DetuneSpreadsTheCopiesAroundThePitch)
{
    Morvex::SuperWaveOscillator<> osc;
    osc.setParameter (8, 1.0f);
    osc.setParameter (9, 0.5f);
    start (osc, &sawSet(), noteOf (400.0));
    const auto out = render (osc, 48000);
    // copy 1 plays at (1 + 0.5 x 0.10745242) x 400 Hz, copy 2 at (1 - 0.5 x 0.11002313) x 400 Hz
    const double gain = 1.0 / std::sqrt (11.0), sawFundamental = 2.0 / M_PI;
    EXPECT_NEAR (amplitudeAt (out, 400.0 * (1 + 0.5 * 0.10745242), rate), gain * sawFundamental, 0.02);
    EXPECT_NEAR (amplitudeAt (out, 400.0 * (1 - 0.5 * 0.11002313), rate), gain * sawFundamental, 0.02);
}

namespace
{

/** count samples from consecutive 16-sample calls (the last one shorter) and from renderSteps of
    a twin started alike; with sync and, for the super wave, a mix that glides over the first
    steps. */
template <typename Osc>
void expectRunMatchesSteps (std::size_t count, const char* name)
{
    SCOPED_TRACE (testing::Message() << name << ", " << count << " samples");
    // Random start phases alike: each twin draws them from a generator seeded alike.
    const auto made = []
    {
        Morvex::DspRandom generator (Morvex::DspRandom::seedFor (11));
        const Morvex::DspRandom::Scope lent (generator);
        return std::make_unique<Osc>();
    };
    const auto steppedOne = made(), runOne = made();
    Osc& stepped = *steppedOne;
    Osc& run = *runOne;

    for (auto* osc : { &stepped, &run })
    {
        start (*osc, &sawSet(), 71.3f);
        osc->setParameter (5, 7.0f); // hard sync a fifth up
        if constexpr (std::is_same_v<Osc, Morvex::SuperWaveOscillator<>>)
        {
            osc->setParameter (9, 0.5f);
            osc->processChannel (nullptr, std::vector<float> (16).data(), 16); // settles the note-on mix
            osc->setParameter (8, 0.6f); // glides a tenth per call from here
        }
        if constexpr (std::is_same_v<Osc, Morvex::PulseOscillator>)
            osc->setParameter (9, 0.6f);
    }

    std::vector<float> expected (count), actual (count);
    for (std::size_t done = 0; done < count; done += 16)
        stepped.processChannel (nullptr, expected.data() + done, std::min<std::size_t> (16, count - done));
    run.renderSteps (nullptr, actual.data(), count, 16);

    EXPECT_TRUE (actual == expected);
    if (count >= 16)
    {
        EXPECT_GT (rms (actual), 0.1);
    }
}

} // namespace

TEST (Oscillators, RenderStepsGivesTheSamplesOfConsecutiveSteps)
{
    std::vector<Morvex::SimdDispatch::Level> levels { Morvex::SimdDispatch::Level::plain };
    if (Morvex::SimdDispatch::supported() == Morvex::SimdDispatch::Level::avx2)
        levels.push_back (Morvex::SimdDispatch::Level::avx2);
    for (const auto level : levels)
    {
        const Morvex::SimdDispatch::ScopedLevel scoped (level);
        for (const std::size_t count : { 1, 15, 16, 17, 1000 })
        {
            expectRunMatchesSteps<Morvex::WaveOscillator> (count, "saw");
            expectRunMatchesSteps<Morvex::PulseOscillator> (count, "pulse");
            expectRunMatchesSteps<Morvex::SineOsc> (count, "sine");
            expectRunMatchesSteps<Morvex::SuperWaveOscillator<>> (count, "super wave");
        }
    }
}
