/*
 * Checks noise and click sources in two ways: long renders are judged by level, spectrum and rate
 * of change, while the first sample after a note-on is compared with a fixed value. The noise
 * sources are rendered on their own; the spike and the sine click get a known signal through
 * filter, so what they add or subtract can be read off the output. Notes, tunings and rates are
 * picked to give known densities or cycles of 100 samples.
 */
#include "DspTestSignals.h"

#include "engine/dsp/PinkBurstNoise.h"
#include "engine/dsp/PinkNoise.h"
#include "engine/dsp/SineClick.h"
#include "engine/dsp/Spike.h"
#include "engine/dsp/WhiteBurstNoise.h"
#include "engine/dsp/WhiteNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace dsp_test;

namespace
{

constexpr double rate = 48000.0;

void noteOn (Morvex::AudioObject& block) { block.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0); }

/** Number of samples whose value differs from the one before. */
long changes (const std::vector<float>& x)
{
    long n = 0;
    for (size_t i = 1; i < x.size(); ++i)
        n += x[i] != x[i - 1];
    return n;
}

} // namespace

TEST (WhiteNoise, IsFlatBoundedAndStartsWithAClick)
{
    WhiteNoise noise;
    noise.prepare ((float) rate, 16);
    noteOn (noise);
    const auto out = render (noise, 1 << 18);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_LE (*std::max_element (out.begin(), out.end()), 1.0f);
    EXPECT_GE (*std::min_element (out.begin(), out.end()), -1.0f);
    EXPECT_NEAR (rms (out), 1.0 / std::sqrt (3.0), 0.01); // uniform in -1..1
    EXPECT_NEAR (mean (out), 0.0, 0.01);

    const auto power = powerSpectrum (out, 12);
    // Density is power per hertz, so white noise should read the same in each octave however wide
    // the band is.
    const double reference = bandDensityDb (power, 1000.0, 2000.0, rate);
    for (double low : { 50.0, 200.0, 4000.0, 12000.0 })
        EXPECT_NEAR (bandDensityDb (power, low, 2.0 * low, rate), reference, 0.5) << low << " Hz";

    // The 16-sample form gives the same kind of signal.
    std::vector<float> block (16);
    noteOn (noise);
    noise.processChannel16 (nullptr, block.data());
    EXPECT_EQ (block[0], 1.0f);
    // 16 samples have 15 neighbouring pairs, so this asks for a new value at each sample.
    EXPECT_EQ (changes (block), 15);
}

TEST (PinkNoise, FallsThreeDecibelsPerOctave)
{
    PinkNoise noise;
    noise.prepare ((float) rate, 16);
    noteOn (noise);
    const auto out = render (noise, 1 << 19);
    EXPECT_TRUE (allFinite (out));
    const auto power = powerSpectrum (out, 13);
    const double reference = bandDensityDb (power, 100.0, 200.0, rate);
    // The reference octave starts at 100 Hz, so octave 6 covers 6400 to 12800 Hz, still below the
    // 24 kHz Nyquist frequency, and must lie 18 dB lower.
    for (int octave = 1; octave <= 6; ++octave)
    {
        const double low = 100.0 * std::pow (2.0, octave);
        EXPECT_NEAR (bandDensityDb (power, low, 2.0 * low, rate) - reference, -3.0 * octave, 1.0)
            << low << " Hz";
    }
}

TEST (PinkNoise, NoteOnRestartsTheFilterFromItsClickValue)
{
    PinkNoise noise;
    // Leaves non-zero filter states behind, so the exact value below fails if the note-on does not
    // clear them.
    render (noise, 100);
    noteOn (noise);
    const auto out = render (noise, 1);
    // b1, b0, b2 from zero with w = 0.5, plus the direct term
    EXPECT_FLOAT_EQ (out[0], 0.5f * (0.2965164f + 0.099046f + 1.0526913f + 0.1848f));
}

TEST (BurstNoise, DensityGovernsHowOftenTheValueChanges)
{
    // A burst note at 44100 Hz or above: a new value every sample.
    WhiteBurstNoise continuous;
    continuous.prepare ((float) rate, 16);
    // The tuning is left unset here, so the reference is an octave up and 12 semitones come off to
    // land on 50 kHz again.
    continuous.setParameter (0, noteOf (50000.0) - 12.0f); // parameter 3 holds 2 x 440
    noteOn (continuous);
    const auto dense = render (continuous, 4096);
    EXPECT_EQ (continuous.getParameter (1), 1.0f);
    // 4096 samples have 4095 neighbouring pairs; the margin allows for a few equal draws in a row.
    EXPECT_GT (changes (dense), 4080);
    EXPECT_EQ (dense[0], 1.0f);

    // Density 0: the held value stays for the whole block.
    WhiteBurstNoise still;
    still.setParameter (0, -2000.0f);
    noteOn (still);
    const auto held = render (still, 64);
    EXPECT_EQ (changes (held), 0);
    EXPECT_EQ (held[0], 1.0f);

    // Density d: a new value on average every 2 / d samples.
    WhiteBurstNoise sparse;
    sparse.prepare ((float) rate, 16);
    // With the reference set to 440 the note needs no octave correction: 480 Hz at 48 kHz is
    // density 0.01.
    sparse.setMasterTune (440.0f);
    sparse.setParameter (0, noteOf (0.01 * rate));
    const auto out = render (sparse, 400000);
    EXPECT_NEAR (sparse.getParameter (1), 0.01f, 1e-5f);
    // About 2000 changes are expected, with a random spread near 45, or 2 percent; the tolerance
    // is 5 percent.
    EXPECT_NEAR (400000.0 / (double) changes (out), 200.0, 10.0);

    WhiteBurstNoise mapping;
    mapping.prepare ((float) rate, 16);
    // Mapped densities are held between one cycle per second, 1 / rate, and 1.
    EXPECT_EQ (mapping.toValue (1, 0.0f), 1.0f / (float) rate);
    EXPECT_EQ (mapping.toValue (1, 2.0f), 1.0f);
}

TEST (BurstNoise, PinkBurstsAreFilteredAndScaled)
{
    PinkBurstNoise noise;
    noise.prepare ((float) rate, 16);
    noise.setParameter (0, noteOf (50000.0) - 12.0f);
    // Puts the filter in an arbitrary state first, so the exact first sample also proves the
    // restart.
    render (noise, 64);
    noteOn (noise);
    const auto out = render (noise, 1 << 19);
    EXPECT_FLOAT_EQ (out[0], 0.2f * (0.2965164f + 0.099046f + 1.0526913f + 0.1848f));
    const auto power = powerSpectrum (out, 13);
    // From 200 to 3200 Hz is four octaves at -3 dB each.
    EXPECT_NEAR (bandDensityDb (power, 3200.0, 6400.0, rate) - bandDensityDb (power, 200.0, 400.0, rate), -12.0, 1.0);
}

TEST (Spike, AddsOneSpikePerCycleUpToTheEventCount)
{
    const double samplesPerCycle = 100.0;
    Spike spike;
    spike.prepare (44000.0f, 16);
    spike.setMasterTune (440.0f);
    spike.setParameter (0, 69.0f); // 440 Hz at 44 kHz: a cycle every 100 samples
    spike.setParameter (2, 0.5f);
    spike.setParameter (4, 1.0f); // two events
    EXPECT_FLOAT_EQ (spike.getParameter (3), 0.5f);

    const std::vector<float> silence (1000, 0.0f);
    EXPECT_EQ (filter (spike, silence), silence); // silent until a note-on
    noteOn (spike);
    // Over silent input, each non-zero output sample is a spike. 1000 samples have room for ten
    // cycles, so finding two shows that the event count stops them.
    const auto out = filter (spike, silence);
    std::vector<size_t> spikes;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != 0.0f)
            spikes.push_back (i);
    ASSERT_EQ (spikes.size(), 2u);
    EXPECT_EQ (spikes[0], 0u);
    EXPECT_NEAR ((double) spikes[1], samplesPerCycle, 1.0);
    EXPECT_EQ (out[0], 0.5f);

    // 100 events or more repeat without end.
    spike.setParameter (4, 99.0f);
    noteOn (spike);
    const auto endless = filter (spike, std::vector<float> (50000, 0.0f));
    // 50000 samples hold 500 cycles. A limit of 99 + 1 = 100 events taken literally would end
    // after 10000 samples.
    EXPECT_EQ (std::count (endless.begin(), endless.end(), 0.5f), 500);
}

TEST (SineClick, SubtractsFullCyclesAndAFadedLastOne)
{
    for (float events : { 1.0f, 3.0f })
    {
        SineClick click;
        click.prepare (44000.0f, 16);
        click.setMasterTune (440.0f);
        click.setParameter (1, 69.0f); // 100 samples a cycle
        click.setParameter (3, 0.5f);
        // The parameter holds the events beyond the first, so 0 still plays one cycle, which is
        // then the faded one.
        click.setParameter (5, events - 1.0f);
        noteOn (click);
        const std::vector<float> in (1000, 0.25f);
        const auto out = filter (click, in);
        const int cycles = (int) events;
        // a quarter into every full cycle: phase -0.5, so 0.25 - sin(-pi/2) x 0.5
        for (int c = 0; c < cycles - 1; ++c)
            EXPECT_NEAR (out[(size_t) (100 * c + 25)], 0.75f, 1e-3f) << events;
        // the last cycle fades: 1 - (e + 1) / 2 = 0.75 at phase -0.5
        EXPECT_NEAR (out[(size_t) (100 * (cycles - 1) + 25)], 0.25f + 0.5f * 0.75f, 1e-3f) << events;
        // The two samples skipped after the last cycle allow for rounding in the phase; from there
        // the input must pass through exactly.
        for (size_t i = (size_t) (100 * cycles + 2); i < in.size(); ++i)
            ASSERT_EQ (out[i], 0.25f) << events << " at " << i;
    }
    SineClick click;
    // The control spans 0 to 100 and is clamped at both ends.
    EXPECT_EQ (click.toValue (5, 0.5f), 50.0f);
    EXPECT_EQ (click.toValue (5, -0.5f), 0.0f);
    EXPECT_EQ (click.toValue (5, 2.0f), 100.0f);
}
