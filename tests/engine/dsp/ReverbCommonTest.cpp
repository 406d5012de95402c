// Behaviour the three reverbs share: wet gains and pan, pre-delay, the effect of size and
// pre-delay changes, the guard after each block and the first cutoff values.

#include "engine/dsp/GriesingerLargeHall.h"
#include "engine/dsp/GriesingerPlate.h"
#include "engine/dsp/NonlinearReverb.h"

#include "ReverbTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using namespace effect_test;

namespace
{

constexpr float rate = 48000.0f;

struct ReverbCase
{
    const char* name;
    std::function<std::unique_ptr<Morvex::AudioObject>()> make;
    int panIndex, highCutIndex;
    Morvex::NanReporter& (*report)();
    bool reportsLastSample; // which left sample the report watches
};

template <typename T>
std::unique_ptr<Morvex::AudioObject> make()
{
    auto reverb = std::make_unique<T>();
    reverb->prepare (rate, 256);
    return reverb;
}

std::vector<ReverbCase> reverbs()
{
    return {
        { "GriesingerPlate", make<Morvex::GriesingerPlate>, 11, 7, &Morvex::GriesingerPlate::nanReport, false },
        { "GriesingerLargeHall", make<Morvex::GriesingerLargeHall>, 11, 7, &Morvex::GriesingerLargeHall::nanReport, false },
        { "NonlinearReverb", make<Morvex::NonlinearReverb>, 10, 6, &Morvex::NonlinearReverb::nanReport, true },
    };
}

/** Index of the first sample whose magnitude exceeds 1e-6. */
std::size_t onset (const std::vector<float>& x)
{
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > 1.0e-6f)
            return i;
    return x.size();
}

} // namespace

TEST (Reverbs, WetGainsFollowMixAndPan)
{
    // out = (1 - a) in + a W per channel, where the wet signal W does not depend on mix or pan:
    // a = (1 - pan^2) mix on the left and (1 - (1 - pan)^2) mix on the right. The initial mix 0.2
    // and pan 0.5 give 0.15 on both sides; mix 0 passes the input exactly.
    struct Case { bool initial; float mix, pan, wetL, wetR; };
    const Case cases[] {
        { true, 0.2f, 0.5f, 0.15f, 0.15f },
        { false, 0.6f, 0.0f, 0.6f, 0.0f },
        { false, 0.6f, 1.0f, 0.0f, 0.6f },
        { false, 0.8f, 0.25f, 0.75f, 0.35f },
        { false, 0.0f, 0.3f, 0.0f, 0.0f },
    };
    const auto in = noise (12000, 61);

    for (const auto& r : reverbs())
    {
        SCOPED_TRACE (r.name);
        auto reference = r.make();
        reference->setParameter (0, 1.0f);
        reference->setParameter (r.panIndex, 0.5f);
        const auto full = render (*reference, in); // a = 0.75 on both sides

        for (const auto& c : cases)
        {
            auto reverb = r.make();
            if (! c.initial)
            {
                reverb->setParameter (0, c.mix);
                reverb->setParameter (r.panIndex, c.pan);
            }
            const auto out = render (*reverb, in);
            float worst = 0.0f;
            for (std::size_t i = 0; i < in.size(); ++i)
            {
                const float wetL = (full.left[i] - 0.25f * in.left[i]) / 0.75f;
                const float wetR = (full.right[i] - 0.25f * in.right[i]) / 0.75f;
                worst = std::max (worst, std::abs (out.left[i] - ((1.0f - c.wetL) * in.left[i] + c.wetL * wetL)));
                worst = std::max (worst, std::abs (out.right[i] - ((1.0f - c.wetR) * in.right[i] + c.wetR * wetR)));
            }
            EXPECT_LT (worst, 1.0e-5f) << "mix " << c.mix << " pan " << c.pan;
            if (c.wetR == 0.0f)
            {
                EXPECT_EQ (out.right, in.right);
            }
        }
    }
}

TEST (Reverbs, PreDelayShiftsTheWetSignal)
{
    for (const auto& r : reverbs())
    {
        SCOPED_TRACE (r.name);
        // Mix 1 and pan 0: the left output is the wet signal alone.
        auto direct = r.make();
        direct->setParameter (0, 1.0f);
        direct->setParameter (r.panIndex, 0.0f);
        const std::size_t base = onset (render (*direct, impulse (48000)).left);
        ASSERT_LT (base, 48000u);

        auto delayed = r.make();
        delayed->setParameter (0, 1.0f);
        delayed->setParameter (r.panIndex, 0.0f);
        delayed->setParameterNormalised (1, 0.1f);
        EXPECT_EQ (onset (render (*delayed, impulse (48000)).left), base + 4800);

        // 6 s at 48 kHz is past what the scratch channel holds: 262143 samples.
        auto longest = r.make();
        longest->setParameter (0, 1.0f);
        longest->setParameter (r.panIndex, 0.0f);
        longest->setParameter (1, 6.0f);
        EXPECT_EQ (onset (render (*longest, impulse (262143 + 48000)).left), base + 262143);
    }
}

TEST (Reverbs, SizeChangeClearsTheTailAndPreDelayChangeKeepsIt)
{
    // Only what the filters still hold after the clear leaks into the new network.
    for (const auto& r : reverbs())
    {
        SCOPED_TRACE (r.name);
        auto reverb = r.make();
        reverb->setParameter (0, 1.0f);
        render (*reverb, noise (24000, 63));

        reverb->setParameter (1, 0.01f);
        const double ringing = rms (render (*reverb, Stereo (24000)).left, 0, 24000);
        EXPECT_GT (ringing, 1.0e-3); // a pre-delay change keeps the network

        reverb->setParameter (2, 0.3f);
        const double cleared = rms (render (*reverb, Stereo (24000)).left, 0, 24000);
        EXPECT_LT (cleared, ringing * 1.0e-2);
    }
}

TEST (Reverbs, NonFiniteOutputIsReportedAndResetsTheReverb)
{
    for (const auto& r : reverbs())
    {
        SCOPED_TRACE (r.name);
        auto reverb = r.make();
        render (*reverb, noise (24000, 64));

        const int before = r.report().getCount();
        Stereo bad = noise (256, 65);
        bad.left[r.reportsLastSample ? 255 : 0] = std::numeric_limits<float>::quiet_NaN();
        bad.right[255] = 1.0e30f; // the last product overflows
        bad.left[255] = r.reportsLastSample ? bad.left[255] : 1.0e30f;
        const auto silenced = render (*reverb, bad);
        EXPECT_EQ (r.report().getCount(), before + 1);
        EXPECT_EQ (peak (silenced), 0.0f);

        // The network starts empty: silence in, silence out.
        EXPECT_EQ (peak (render (*reverb, Stereo (24000))), 0.0f);
        EXPECT_GT (peak (render (*reverb, noise (4096, 66))), 0.1f);
    }
}

TEST (Reverbs, FirstHighCutOfZeroLeavesTheFilterOpen)
{
    // The cutoffs start at 0 while their filters start open, so a first 0 changes nothing;
    // 0.0001 closes the high cut almost completely.
    const auto highBand = [] (const Stereo& out) {
        double sum = 0.0;
        for (std::size_t i = 1; i < out.size(); ++i)
        {
            const double d = (double) out.left[i] - out.left[i - 1];
            sum += d * d;
        }
        return sum;
    };

    for (const auto& r : reverbs())
    {
        SCOPED_TRACE (r.name);
        const auto in = noise (24000, 67);
        auto open = r.make();
        open->setParameter (0, 1.0f);
        open->setParameter (r.panIndex, 0.0f);
        open->setParameter (r.highCutIndex, 0.0f);
        const double openEnergy = highBand (render (*open, in));

        auto closed = r.make();
        closed->setParameter (0, 1.0f);
        closed->setParameter (r.panIndex, 0.0f);
        closed->setParameter (r.highCutIndex, 0.0001f);
        const double closedEnergy = highBand (render (*closed, in));

        EXPECT_GT (openEnergy, 1.0);
        EXPECT_LT (closedEnergy, openEnergy * 1.0e-4);
    }
}

TEST (Reverbs, DampingShortensTheTail)
{
    // The damping pairs act inside the tank: a low high-damp cutoff takes the highs of an impulse
    // out of every pass, a high low-damp cutoff the lows of a bass burst, so the late tail is
    // much quieter than with both open.
    auto burst = sine (150.0, rate, 96000);
    std::fill (burst.left.begin() + 2400, burst.left.end(), 0.0f);
    std::fill (burst.right.begin() + 2400, burst.right.end(), 0.0f);
    const struct { int index; float cutoff; Stereo in; } cases[] { { 9, 0.01f, impulse (96000) }, { 10, 0.02f, burst } };

    for (const auto& r : reverbs())
    {
        if (r.highCutIndex != 7)
            continue; // the reverbs with a tank: plate and hall
        SCOPED_TRACE (r.name);
        for (const auto& c : cases)
        {
            const auto tailDb = [&] (float cutoff) {
                auto reverb = r.make();
                reverb->setParameter (0, 1.0f);
                reverb->setParameter (3, 4.0f);
                reverb->setParameter (c.index, cutoff);
                return reverb_test::energyDb (render (*reverb, c.in).left, 48000, 96000);
            };
            EXPECT_LT (tailDb (c.cutoff), tailDb (0.0f) - 6.0) << c.index;
        }
    }
}

TEST (Reverbs, OneInputChannelReachesBothOutputs)
{
    for (const auto& r : reverbs())
    {
        SCOPED_TRACE (r.name);
        auto reverb = r.make();
        reverb->setParameter (0, 1.0f);
        const auto out = render (*reverb, impulse (48000, 1.0f, 0.0f));
        EXPECT_GT (peak (out.right, 1), 1.0e-3f);
        EXPECT_GT (peak (out.left, 1), 1.0e-3f);
    }
}

namespace
{
// A reverb whose network always has the full length.
template <typename Reverb>
struct FullNetwork : Reverb
{
    typename Reverb::NetworkShape networkShape() const noexcept override { return { nullptr, 0, nullptr, 0, 1.0e9f }; }
};

template <typename Reverb>
void expectNetworkLengthChangesNothing (const char* name)
{
    SCOPED_TRACE (name);
    const auto in = noise (150000, 7);

    for (const float sampleRate : { 22050.0f, 48000.0f, 96000.0f })
    {
        for (const float size : { 0.0f, 0.4f, 1.0f })
        {
            FullNetwork<Reverb> full;
            Reverb fitted, grown;
            full.prepare (sampleRate, 256);
            fitted.prepare (sampleRate, 256);
            grown.prepare (sampleRate * 0.25f, 256); // reallocated by the next prepare
            grown.prepare (sampleRate, 256);

            for (Morvex::AudioObject* reverb : { (Morvex::AudioObject*) &full, (Morvex::AudioObject*) &fitted, (Morvex::AudioObject*) &grown })
            {
                reverb->setParameter (0, 1.0f);
                reverb->setParameter (2, size);
                reverb->setParameterNormalised (1, 0.05f);
            }

            ASSERT_EQ (full.networkMask(), 262143u);
            ASSERT_LE (fitted.networkMask(), 262143u);
            if (sampleRate <= 48000.0f)
            {
                EXPECT_LE (fitted.networkMask(), 65535u) << sampleRate;
            }

            // Long enough for the positions to wrap the fitted network more than once.
            const auto expected = render (full, in);
            const auto out = render (fitted, in);
            EXPECT_TRUE (out.left == expected.left && out.right == expected.right) << sampleRate << " Hz, size " << size;
            const auto again = render (grown, in);
            EXPECT_TRUE (again.left == expected.left && again.right == expected.right) << sampleRate << " Hz, size " << size;
        }
    }
}
} // namespace

// The network holds the largest layout at its rate: a shorter one than the full buffer gives the
// same output, also after a new rate reallocated it.
TEST (Reverbs, NetworkLengthNeverChangesTheOutput)
{
    expectNetworkLengthChangesNothing<Morvex::GriesingerLargeHall> ("GriesingerLargeHall");
    expectNetworkLengthChangesNothing<Morvex::GriesingerPlate> ("GriesingerPlate");
    expectNetworkLengthChangesNothing<Morvex::NonlinearReverb> ("NonlinearReverb");
}
