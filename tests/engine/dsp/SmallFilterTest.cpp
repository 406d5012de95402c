#include "DspTestSignals.h"

#include "engine/dsp/CombFilter.h"
#include "engine/dsp/DCFilter.h"
#include "engine/dsp/FormantFilter.h"
#include "engine/dsp/OnePole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dsp_test;

namespace
{

constexpr double rate = 48000.0;

std::unique_ptr<OnePole> onePole (double cutoff, float mode)
{
    auto f = std::make_unique<OnePole>();
    f->prepare ((float) rate, 16);
    f->setParameter (1, mode);
    f->setParameter (0, (float) cutoff);
    return f;
}

} // namespace

TEST (OnePole, LowAndHighPassAroundTheCutoff)
{
    const double fc = 1000.0, b = std::exp (-2.0 * M_PI * fc / rate);
    auto magnitude = [b] (double hz, bool high) {
        const auto z = std::polar (1.0, -2.0 * M_PI * hz / rate);
        const auto num = high ? (1.0 + b) / 2.0 * (1.0 - z) : std::complex<double> (1.0 - b);
        return toDecibels (std::abs (num / (1.0 - b * z)));
    };
    for (double hz : { 50.0, 500.0, 1000.0, 4000.0, 15000.0 })
    {
        auto low = onePole (fc / rate, 0.0f);
        auto high = onePole (fc / rate, 1.0f);
        EXPECT_NEAR (gainDb (*low, hz, rate), magnitude (hz, false), 0.05) << hz;
        EXPECT_NEAR (gainDb (*high, hz, rate), magnitude (hz, true), 0.1) << hz;
    }
    EXPECT_NEAR (gainDb (*onePole (fc / rate, 0.0f), 20.0, rate), 0.0, 0.05);
    // mode 2 (anything but 1) filters as low-pass
    auto two = onePole (fc / rate, 2.0f), zero = onePole (fc / rate, 0.0f);
    const auto in = sine (3000.0, rate, 256);
    EXPECT_EQ (filter (*two, in), filter (*zero, in));
}

TEST (OnePole, SilentUntilItsCutoffIsSetAndClampedAtHalfTheRate)
{
    OnePole fresh;
    EXPECT_EQ (rms (filter (fresh, sine (100.0, rate, 256))), 0.0);

    // cutoff >= 0.5: b = e^-pi; a step settles at once to within 1 - b
    auto open = onePole (0.7, 0.0f);
    const float y = open->processSample (1.0f);
    EXPECT_NEAR (y, 1.0f - std::exp (-3.14159265f), 1e-6f);

    // a non-finite sample is reported and does not stay in the recursion
    open->processSample (NAN);
    EXPECT_TRUE (std::isfinite (open->processSample (1.0f)));
    std::vector<float> bad (16, INFINITY);
    filter (*open, bad);
    EXPECT_TRUE (allFinite (filter (*open, sine (100.0, rate, 64))));
}

TEST (DCFilter, RemovesAConstantAndRecoversFromNaN)
{
    DCFilter f;
    f.setParameterNormalised (0, 5.0f / (float) rate);
    EXPECT_FLOAT_EQ (f.getParameter (0), std::exp (-2.0f * 3.14159265f * 5.0f / (float) rate));
    std::vector<float> offset (48000);
    const auto tone = sine (440.0, rate, offset.size(), 0.5);
    for (size_t i = 0; i < offset.size(); ++i)
        offset[i] = tone[i] + 0.5f;
    const auto out = filter (f, offset);
    EXPECT_NEAR (mean (out, 24000), 0.0, 1e-3);
    EXPECT_NEAR (amplitudeAt (out, 440.0, rate, 24000), 0.5, 0.01);

    // R = 0: a plain difference
    DCFilter difference;
    const std::vector<float> in { 1.0f, 3.0f, 2.0f, 2.0f };
    EXPECT_EQ (filter (difference, in), (std::vector<float> { 1.0f, 2.0f, -1.0f, 0.0f }));

    // NaN: this block carries it, the next starts from zero states
    std::vector<float> withNan { 1.0f, NAN, 1.0f, 1.0f };
    const auto bad = filter (difference, withNan);
    EXPECT_TRUE (std::isnan (bad[1]));
    EXPECT_EQ (filter (difference, in), (std::vector<float> { 1.0f, 2.0f, -1.0f, 0.0f }));

    // A corner below 0 (or none at all) would put the pole outside the unit circle: it stops at 1.
    for (float corner : { -0.01f, -1.0f, NAN })
    {
        DCFilter clamped;
        clamped.setParameterNormalised (0, corner);
        EXPECT_EQ (clamped.getParameter (0), 1.0f) << corner;
        const auto held = filter (clamped, std::vector<float> (4800, 0.25f));
        EXPECT_FLOAT_EQ (held.back(), 0.25f) << corner;
    }
}

TEST (CombFilter, DelayAndFeedbackFollowTheirLaws)
{
    // Feedback control: 0.5 none, 0 gives -1, 1 gives +1, 0.25 gives -0.9375.
    const struct { float control; float feedback; } laws[] = { { 0.5f, 0.0f }, { 0.0f, -1.0f }, { 1.0f, 1.0f }, { 0.25f, -0.9375f } };
    for (const auto& law : laws)
    {
        CombFilter comb;
        comb.setParameter (0, 0.01f); // 200 samples
        comb.setParameter (1, law.control);
        // the response peak at the comb's tooth is 1 + 1 / (1 - g) for g < 1
        comb.getResponse (0.0f);
        std::vector<float> impulse (1000, 0.0f), out;
        impulse[0] = 0.25f;
        comb.processChannel (impulse.data(), impulse.data(), 0); // compute and settle
        for (int i = 0; i < 200; ++i)
            comb.processChannel (impulse.data(), impulse.data(), 0);
        out = filter (comb, impulse);
        // the first echo after 200 samples is the impulse; the second is it times the feedback
        EXPECT_NEAR (out[200], 0.25f, 1e-3f) << law.control;
        EXPECT_NEAR (out[400], 0.25f * law.feedback, 2e-3f) << law.control;
    }
}

TEST (CombFilter, ABorrowedLineIsClearedAndWithoutOneTheInputPasses)
{
    // A comb given a line that holds leftovers, before or after its note-on, filters as one that
    // owns its line; given none (or its line taken back) it passes its input through.
    std::vector<float> input (4000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * (float) std::sin (0.03 * (double) i) + (i % 97 == 0 ? 0.4f : 0.0f);

    auto setUp = [] (CombFilter& comb) {
        comb.prepare ((float) rate, 16);
        comb.setParameter (0, 0.013f);
        comb.setParameter (1, 0.9f);
    };
    CombFilter owned;
    setUp (owned);
    owned.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    const auto expected = filter (owned, input);

    for (const bool lineFirst : { true, false })
    {
        std::vector<float> leftovers (CombFilter::bufferSize, 0.3f);
        CombFilter borrowed (CombFilter::Line::borrowed);
        setUp (borrowed);
        if (lineFirst)
            borrowed.useLine (leftovers.data());
        borrowed.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
        if (! lineFirst)
            borrowed.useLine (leftovers.data());
        EXPECT_EQ (filter (borrowed, input), expected) << lineFirst;

        borrowed.useLine (nullptr);
        EXPECT_FALSE (borrowed.hasLine());
        EXPECT_EQ (filter (borrowed, input), input);
    }
}

TEST (CombFilter, DelayRangeAndResponse)
{
    // Frequency 0 gives the longest delay, 16383 samples; 1 or more gives 2 samples.
    const struct { float frequency; size_t echo; } delays[] = { { 0.0f, 16383 }, { 1.0f, 2 }, { 4.0f, 2 }, { 0.1f, 20 } };
    for (const auto& d : delays)
    {
        CombFilter comb;
        comb.setParameter (0, d.frequency);
        std::vector<float> impulse (20000, 0.0f);
        impulse[0] = 0.5f;
        const auto out = filter (comb, impulse);
        EXPECT_NEAR (out[d.echo], 0.5f, 1e-3f) << d.frequency;
        for (size_t i = 1; i < d.echo - 1; ++i)
            ASSERT_NEAR (out[i], 0.0f, 1e-3f) << d.frequency << " at " << i;
    }

    // A fractional delay, 2 / 0.0095 = 210.53 samples: the all-pass read has that delay at low
    // frequencies, so the first moment of the echo lies there.
    CombFilter fractional;
    fractional.setParameter (0, 0.0095f);
    std::vector<float> impulse (600, 0.0f);
    impulse[0] = 1.0f;
    const auto out = filter (fractional, impulse);
    double moment = 0.0, area = 0.0;
    for (size_t i = 150; i < 400; ++i)
    {
        moment += (double) i * out[i];
        area += out[i];
    }
    EXPECT_NEAR (area, 1.0, 1e-3);
    EXPECT_NEAR (moment / area, 2.0 / 0.0095, 0.02);

    CombFilter comb;
    comb.setParameter (0, 0.01f);
    comb.setParameter (1, 0.75f);
    std::vector<float> none;
    comb.processChannel (none.data(), none.data(), 0);
    const float g = 1.0f - std::pow (1.0f - 0.5f, 4.0f);
    EXPECT_NEAR (comb.getResponse (0.0f).real(), 1.0f + 1.0f / (1.0f - g), 1e-3f);   // on a tooth
    EXPECT_NEAR (comb.getResponse (1.0f / 400.0f).real(), 1.0f - 1.0f / (1.0f + g), 1e-3f); // between
    EXPECT_EQ (comb.getResponse (0.3f).imag(), 0.0f);
}

TEST (CombFilter, GlideNoteOnAndNaN)
{
    // A silent line passes the input unchanged.
    CombFilter comb;
    comb.setParameter (0, 0.01f);
    const auto in = sine (300.0, rate, 150);
    EXPECT_EQ (filter (comb, in), in);

    // A note-on followed by a block of 0 samples clears the line.
    comb.setParameter (1, 0.9f);
    filter (comb, sine (300.0, rate, 4000));
    comb.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    std::vector<float> none;
    comb.processChannel (none.data(), none.data(), 0);
    const std::vector<float> silence (512, 0.0f);
    EXPECT_EQ (filter (comb, silence), silence);

    // A non-finite input is reported and cleared instead of circulating in the line.
    auto bad = sine (300.0, rate, 32);
    bad[3] = NAN;
    filter (comb, bad);
    EXPECT_TRUE (allFinite (filter (comb, sine (300.0, rate, 4000))));
}

TEST (FormantFilter, VowelsPassThroughAndCrossfade)
{
    FormantFilter f;
    f.setParameter (0, 5.0f);
    f.setParameter (2, 0.0f);
    const auto in = sine (300.0, rate, 256);
    EXPECT_EQ (filter (f, in), in);
    EXPECT_EQ (f.toValue (0, 0.95f), 5.0f);
    EXPECT_EQ (f.toValue (1, -1.0f), 0.0f);
    EXPECT_EQ (f.toValue (2, 1.5f), 1.0f);

    // Each vowel is a resonant filter: its spectrum is far from flat; with m = 1 vowel b plays alone.
    for (int vowel = 0; vowel < 5; ++vowel)
    {
        FormantFilter a, crossed;
        a.setParameter (0, (float) vowel);
        crossed.setParameter (0, 5.0f);
        crossed.setParameter (1, (float) vowel);
        crossed.setParameter (2, 1.0f);
        const auto noise = [] {
            std::vector<float> x (1 << 15);
            unsigned s = 1;
            for (auto& v : x) { s = s * 1664525u + 1013904223u; v = 0.1f * ((float) (s >> 9) / 8388608.0f - 1.0f); }
            return x;
        }();
        const auto out = filter (a, noise);
        EXPECT_EQ (out, filter (crossed, noise)) << vowel;
        EXPECT_TRUE (allFinite (out));
        const auto power = powerSpectrum (out, 11);
        const double formant = bandDensityDb (power, 500.0, 1500.0, 44100.0);
        EXPECT_GT (formant - bandDensityDb (power, 8000.0, 16000.0, 44100.0), 20.0) << vowel;
    }

    // vowels beyond the table stay on its last row
    FormantFilter out;
    out.setParameter (0, 9.0f);
    EXPECT_EQ (filter (out, in), in);
}
