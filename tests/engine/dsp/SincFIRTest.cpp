#include "engine/dsp/SimdDispatch.h"
#include "engine/dsp/SincFIRManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <random>
#include <vector>

using namespace Morvex;

namespace
{
const SincFIRManager& manager()
{
    static const SincFIRManager instance;
    return instance;
}

/** The response in dB at frequency f (cycles per source frame) of the continuous kernel that a
    set's phases sample: the gain a source sine of that frequency is read with. The phases taken
    together are the kernel sampled every 1/128 frame, from offset -24 to 24. */
double responseDb (const SincFIR& set, double f)
{
    constexpr int phases = SincFIR::numPhases, half = SincFIR::numTaps / 2;
    const std::complex<double> step = std::polar (1.0, 2.0 * M_PI * f / phases);
    std::complex<double> sum = 0.0, turn = std::polar (1.0, 2.0 * M_PI * f * (1.0 / phases - half));

    // Offset j / 128 frames from the read point is tap 23 + ceil (j / 128) of phase 128 x that - j.
    for (int j = 1 - half * phases; j <= half * phases; ++j, turn *= step)
    {
        const int whole = j >= 0 ? (j + phases - 1) / phases : -(-j / phases);
        sum += (double) set.getTaps (whole * phases - j)[SincFIR::tapsBefore + whole] * turn;
    }

    return 20.0 * std::log10 (std::abs (sum) / phases + 1.0e-30);
}

double ratioOf (int set) { return std::exp2 ((double) set / SincFIRManager::setsPerOctave); }

/** Where the response is flat within 0.1 dB, in cycles per output sample, at speed s (1..2). */
double flatBand (double s) { return 0.40 - 0.075 * (s - 1.0); }

/** count frames uniform in -1..1. */
std::vector<float> randomFrames (std::size_t count, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> frames (count);
    for (auto& f : frames)
        f = value (random);
    return frames;
}

using Level = SimdDispatch::Level;
using ScopedLevel = SimdDispatch::ScopedLevel;
} // namespace

TEST (SincFIRManager, ASpeedTakesTheFirstSetAtOrAboveIt)
{
    const double cent = std::exp2 (1.0 / 1200.0);
    struct Case { double speed; int set; };
    for (const auto& c : { Case { 0.0, 0 }, Case { 0.5, 0 }, Case { 1.0 / cent, 0 }, Case { 1.0, 0 }, Case { cent, 1 },
                           Case { ratioOf (1), 1 }, Case { ratioOf (1) * 1.0001, 2 }, Case { 2.0, 24 }, Case { 2.0001, 25 },
                           Case { 2.9, 37 }, Case { 32.0, 120 }, Case { 32.01, 120 }, Case { 1000.0, 120 }, Case { -1.0, 120 },
                           Case { std::nan (""), 120 }, Case { HUGE_VAL, 120 } })
        EXPECT_EQ (manager().getKernelSet (c.speed), &manager().getSet (c.set)) << c.speed;

    // So the cut-off never lies above the output's Nyquist frequency, and never a whole set below.
    for (double speed = 1.001; speed < 32.0; speed *= 1.0123)
    {
        const double ratio = manager().getKernelSet (speed)->getRatio();
        EXPECT_GE (ratio, speed * (1.0 - 1.0e-6)) << speed;
        EXPECT_LT (ratio, speed * std::exp2 (1.0 / SincFIRManager::setsPerOctave)) << speed;
    }

    EXPECT_EQ (manager().getKernel (2.0, 0.5), manager().getSet (SincFIRManager::setsPerOctave).getTaps (64));
    EXPECT_EQ (manager().getKernel (2.0, 0.999), manager().getSet (SincFIRManager::setsPerOctave).getTaps (127));
}

TEST (SincFIRManager, NothingAboveTheOutputNyquistComesThroughUpToSpeed2)
{
    // Each set up to ratio 2 serves the speeds from just above the previous ratio up to its own
    // (set 0 every speed up to 1). Source content from the output's Nyquist frequency up,
    // 0.5 / speed cycles per source frame, would alias: it is hardest to stop at the fastest
    // speed served. The flat band is narrowest, in output terms, at the slowest.
    for (int i = 0; i <= SincFIRManager::setsPerOctave; ++i)
    {
        const auto& set = manager().getSet (i);
        const double slowest = i == 0 ? 1.0 : ratioOf (i - 1), fastest = ratioOf (i);
        double worstStop = -200.0, worstFlat = 0.0;

        for (double f = 0.5 / fastest; f <= 2.5; f += 0.002)
            worstStop = std::max (worstStop, responseDb (set, f));
        for (double f = 0.0; f <= flatBand (slowest) / slowest; f += 0.002)
            worstFlat = std::max (worstFlat, std::abs (responseDb (set, f)));

        EXPECT_LT (worstStop, -60.0) << fastest;
        EXPECT_LT (worstFlat, 0.1) << slowest;
    }

    // The root is no exception: it is low-passed like its neighbours.
    EXPECT_LT (responseDb (manager().getSet (0), 0.5), -60.0);
    EXPECT_GT (responseDb (manager().getSet (0), 0.42), -0.1);
}

TEST (SincFIRManager, BrightnessMovesSmoothlyWithTheSpeed)
{
    // Speeds a hair either side of a hand-over between kernel sets read every frequency of the
    // passband (where the faster one is within 1 dB of unity) within 1 dB of each other; one
    // cent either side of the root is such a hand-over.
    const double cent = std::exp2 (1.0 / 1200.0);
    ASSERT_EQ (manager().getKernelSet (1.0 / cent), &manager().getSet (0));
    ASSERT_EQ (manager().getKernelSet (cent), &manager().getSet (1));

    double worst = 0.0, worstSpeed = 0.0;
    for (int i = 0; i < 2 * SincFIRManager::setsPerOctave; ++i)
    {
        const auto& below = manager().getSet (i);
        const auto& above = manager().getSet (i + 1);
        const double handOver = ratioOf (i);

        for (double f = 0.0; f < 0.5 / handOver; f += 0.002 / handOver)
        {
            const double faster = responseDb (above, f);
            if (faster < -1.0)
                break;
            const double step = std::abs (responseDb (below, f) - faster);
            if (step > worst)
                worst = step, worstSpeed = handOver;
        }
    }
    EXPECT_LT (worst, 1.0) << worstSpeed;
    EXPECT_GT (worst, 0.05); // the sets do differ
}

TEST (SincFIRManager, EveryPhasePassesAConstantWithUnitGain)
{
    for (int s = 0; s < SincFIRManager::numSets; ++s)
    {
        const auto& set = manager().getSet (s);

        for (int p = 0; p <= SincFIR::numPhases; ++p)
        {
            const auto* taps = set.getTaps (p);
            EXPECT_NEAR (std::accumulate (taps, taps + SincFIR::numTaps, 0.0), 1.0, 1.0e-5) << s << " " << p;
        }
    }
}

TEST (SincFIRManager, KernelsAreCentredOnTheReadPointAndContinuousAcrossFrames)
{
    for (double speed : { 1.0, 1.5, 2.0, 8.0 })
    {
        const auto& set = *manager().getKernelSet (speed);
        constexpr int last = SincFIR::numTaps - 1, centre = SincFIR::tapsBefore;

        // A whole position weighs its own frame most, and frames either side alike.
        const auto* whole = set.getTaps (0);
        EXPECT_EQ (std::max_element (whole, whole + SincFIR::numTaps) - whole, centre) << speed;
        for (int k = 1; k <= centre; ++k)
            EXPECT_NEAR (whole[centre - k], whole[centre + k], 1.0e-6f) << speed << " " << k;
        EXPECT_EQ (whole[last], 0.0f);

        // Phase 128 (fraction 1) is phase 0 one frame on, so blending across a frame is seamless.
        EXPECT_EQ (set.getTaps (SincFIR::numPhases)[0], 0.0f);
        for (int k = 1; k < SincFIR::numTaps; ++k)
            EXPECT_NEAR (set.getTaps (SincFIR::numPhases)[k], whole[k - 1], 1.0e-6f) << speed << " " << k;

        // Half a frame on the kernel is symmetric about the read point between taps 23 and 24;
        // fractions f and 1 - f are mirror images.
        const auto* half = set.getTaps (SincFIR::numPhases / 2);
        const auto* early = set.getTaps (20);
        const auto* late = set.getTaps (SincFIR::numPhases - 20);
        for (int k = 0; k < SincFIR::numTaps; ++k)
        {
            EXPECT_NEAR (half[k], half[last - k], 1.0e-6f) << speed << " " << k;
            EXPECT_NEAR (early[k], late[last - k], 1.0e-6f) << speed << " " << k;
        }
    }
}

TEST (SincFIR, ReadBlendsNeighbouringPhases)
{
    SincFIR linear;
    linear.makeLinear (1.0f);
    float window[SincFIR::numTaps];
    std::fill (window, window + SincFIR::numTaps, 9.0f);
    window[SincFIR::tapsBefore] = 2.0f;
    window[SincFIR::tapsBefore + 1] = 6.0f;
    EXPECT_FLOAT_EQ (linear.read (window, 0.25), 0.75f * 2.0f + 0.25f * 6.0f);
    // Between phases 32 and 33 the taps are blended, not rounded to a phase.
    EXPECT_FLOAT_EQ (linear.read (window, 32.5 / 128.0), 2.0f + 4.0f * 32.5f / 128.0f);
}

TEST (SincFIR, PlainAndAvx2ProductsAgreeBitForBit)
{
    // Random frames and fractions on a designed set; both paths against a double-precision sum.
    const auto frames = randomFrames (4096, 7);

    const auto& set = *manager().getKernelSet (1.37);
    std::vector<float> results[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        const ScopedLevel scoped (pass == 0 ? Level::plain : Level::avx2);
        std::mt19937 positions (11);
        for (int i = 0; i < 2000; ++i)
        {
            const auto at = positions() % (frames.size() - SincFIR::numTaps);
            const double fraction = (positions() % 100000) / 100000.0;
            results[pass].push_back (set.read (frames.data() + at, fraction));

            const double t = fraction * SincFIR::numPhases, blend = t - std::floor (t);
            const auto* a = set.getTaps ((int) t);
            const auto* b = set.getTaps ((int) t + 1);
            double exact = 0.0;
            for (int k = 0; k < SincFIR::numTaps; ++k)
                exact += (double) frames[at + (std::size_t) k] * ((1.0 - blend) * a[k] + blend * b[k]);
            ASSERT_NEAR (results[pass].back(), exact, 2.0e-6) << pass << " " << i;
        }
    }

    if (SimdDispatch::supported() == Level::plain)
        GTEST_SKIP() << "no AVX2 on this processor";

    for (std::size_t i = 0; i < results[0].size(); ++i)
        ASSERT_EQ (results[0][i], results[1][i]) << i;
}

TEST (SincFIR, ARunReadsWhatSingleReadsGiveBitForBit)
{
    // Runs of every remainder after groups of four, from starts on and between phases, at
    // speeds below, at and above one frame per value (one landing on the last phase).
    const auto frames = randomFrames (1024, 5);

    struct Case
    {
        double start, step;
        std::size_t count;
    };
    const Case cases[] = { { 30.0, 1.0, 16 },          { 30.0 + 127.0 / 128.0, 0.5, 17 }, { 41.3, 0.731, 18 },
                           { 25.999999, 2.617, 19 },    { 60.25, 1.0 / 3.0, 3 },            { 30.0, 7.9, 1 },
                           { 33.0 + 1.0 / 256.0, 1.25, 64 } };
    const auto& set = *manager().getKernelSet (1.37);

    for (const auto level : { Level::plain, Level::avx2 })
    {
        const ScopedLevel scoped (level);

        for (const auto& c : cases)
        {
            std::vector<float> run (c.count);
            const double end = set.readRun (frames.data(), c.start, c.step, run.data(), c.count);
            double x = c.start;

            for (std::size_t i = 0; i < c.count; ++i, x += c.step)
            {
                const auto g = (std::int64_t) x;
                ASSERT_EQ (run[i], set.read (frames.data() + g, x - (double) g)) << (int) level << " " << c.start << " " << i;
            }

            EXPECT_EQ (end, x);
        }
    }
}
