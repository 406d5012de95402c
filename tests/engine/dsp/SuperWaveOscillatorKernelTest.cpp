/*
 * Holds the oscillator's plain and AVX2 kernels to bit-exact equality with a former reference loop
 * and with each other, and checks the switch that picks the kernel. Each case is applied by the
 * same setUp to both oscillators, the reference then takes over the product's phases, and both
 * render the same blocks while samples and phases are compared. The kernel-against-kernel test has
 * no reference to copy phases from, so it restores the thread's random state before each pass
 * instead.
 */
#include "engine/dsp/SimdDispatch.h"
#include "engine/dsp/SuperWaveOscillator.h"
#include "engine/dsp/WaveTableSet.h"
#include "reference/FormerSuperWaveOscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

namespace
{

using Level = Morvex::SimdDispatch::Level;
using ScopedLevel = Morvex::SimdDispatch::ScopedLevel;

const WaveTableSet& sawSet()
{
    // Built on the first call and kept until the program ends. The oscillators are handed its
    // address, so the set has to outlive them.
    static const WaveTableSet set = [] { WaveTableSet s; makeSawWaveTableSet (s); return s; }();
    return set;
}

struct Case
{
    const char* name;
    float note, detune, mix, syncOffset, fmDepth;
    // Samples per processChannel call. setUp prepares for 16, so 100 and 150 are oversized and 7
    // and 13 are partial. It must not be 0, or the render loops would never advance.
    std::size_t step;
    bool wildInput = false; // modulation input with huge and non-finite samples
    bool syncOffLater = false; // the sync offset returns to 0 mid-note: slaves catch up at their next wrap
};

// Pitches from sub-audio to past the Nyquist clamp, detune beyond the point where increments
// turn negative, hard sync up and down, partial and oversized blocks, and modulation depths whose
// offsets leave the fast truncation range.
const Case cases[] = {
    { "220 Hz",                  57.0f,   0.5f, 1.0f,   0.0f,   0.0f,  16 },
    { "3.5 kHz",                 105.0f,  0.5f, 1.0f,   0.0f,   0.0f,  16 },
    { "clamped at Nyquist",      140.0f,  1.0f, 1.0f,   0.0f,   0.0f,  16 },
    { "sub-audio",               -30.0f,  0.3f, 1.0f,   0.0f,   0.0f,  16 },
    { "sync two octaves up",     60.0f,   0.5f, 1.0f,   0.4f,   0.0f,  16 },
    { "sync down",               80.0f,   0.5f, 1.0f,  -0.2f,   0.0f,  16 },
    { "sync at a high pitch",    100.0f,  0.2f, 1.0f,   0.5f,   0.0f,  16 },
    { "half mix",                64.0f,   0.5f, 0.5f,   0.1f,   0.0f,  16 },
    { "mix 0",                   64.0f,   0.5f, 0.0f,   0.0f,   0.0f,  16 },
    { "negative increments",     70.0f,   20.0f, 1.0f,  0.1f,   0.0f,  16 },
    { "odd block",               90.0f,   0.5f, 1.0f,   0.2f,   0.0f,  7 },
    { "one sample",              90.0f,   0.5f, 1.0f,   0.2f,   0.0f,  1 },
    { "long block",              95.0f,   0.5f, 1.0f,   0.3f,   0.0f,  150 },
    { "FM light",                57.0f,   0.5f, 1.0f,   0.0f,   0.01f, 16 },
    { "FM deep with sync",       80.0f,   0.5f, 1.0f,   0.3f,   1.0f,  16 },
    { "FM high pitch odd block", 105.0f,  0.5f, 1.0f,   0.1f,   0.5f,  13 },
    { "FM beyond the fast range", 60.0f,  0.5f, 1.0f,   0.0f,   40.0f, 100 },
    { "FM wild input",           60.0f,   0.5f, 1.0f,   0.2f,   1.0f,  16, true },
    { "sync switched off",       93.0f,   0.5f, 1.0f,   0.2f,   0.0f,  16, false, true },
    { "sync switched off, FM",   81.0f,   0.5f, 1.0f,   0.3f,   0.2f,  13, false, true },
};

// Starts from 0, so an empty vector answers 0.
float peak (const std::vector<float>& x)
{
    float p = 0.0f;
    for (const float v : x)
        p = std::max (p, std::abs (v));
    return p;
}

std::vector<float> modulation (std::size_t n, bool wild)
{
    std::vector<float> x (n);
    // The two sines add up to at most 0.95, so the ordinary input stays within -1 to 1.
    for (std::size_t i = 0; i < n; ++i)
        x[i] = (float) (0.8 * std::sin (0.013 * (double) i) + 0.15 * std::sin (0.41 * (double) i));
    // The spacing of 37 leaves remainder 1 modulo 3, so the three kinds take turns: sample 5 is
    // minus infinity, 42 is NaN, 79 is 3e30, 116 is minus infinity again. In blocks of 16 they
    // also land in different places: 5, 10, 15.
    if (wild)
        for (std::size_t i = 5; i < n; i += 37)
            x[i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : (i % 3 == 1 ? 3.0e30f : -std::numeric_limits<float>::infinity());
    return x;
}

template <typename Osc>
void setUp (Osc& osc, const Case& c)
{
    osc.prepare (48000.0f, 16);
    osc.setWaveTableSet (&sawSet());
    osc.setMasterTune (440.0f);
    osc.setParameter (0, c.note);
    osc.setParameter (1, c.fmDepth);
    // The case's offset goes through the oscillator's own toValue first; the other parameters are
    // set as they stand in the table.
    osc.setParameter (5, osc.toValue (5, c.syncOffset));
    osc.setParameter (8, c.mix);
    osc.setParameter (9, c.detune);
    osc.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
}

/** Renders the case on the product oscillator and on the former per-copy loop from the same phases
    and answers the largest sample difference; the phases must agree exactly after every step. */
double largestDifference (const Case& c)
{
    Morvex::SuperWaveOscillator<> product;
    Morvex::reference::FormerSuperWaveOscillator<> former;
    setUp (product, c);
    setUp (former, c);
    // Has to follow both setUp calls: start phases are random, so without the copy the two would
    // part from the first sample.
    former.copyPhasesFrom (product);

    // With blocks of 16 this makes 150 steps: the mix changes at sample 320 and the sync offset at
    // 480. The 150-sample case has only 16 steps, so it ends before either change.
    const std::size_t total = 2400;
    const auto fm = modulation (total, c.wildInput);
    std::vector<float> a (total), b (total);
    double worst = 0.0;
    for (std::size_t start = 0, stepNumber = 0; start < total; start += c.step, ++stepNumber)
    {
        if (stepNumber == 20) // a mix change glides over the next blocks
        {
            product.setParameter (8, 1.0f - c.mix);
            former.setParameter (8, 1.0f - c.mix);
        }
        if (stepNumber == 30 && c.syncOffLater)
        {
            product.setParameter (5, 0.0f);
            former.setParameter (5, 0.0f);
        }
        // The last block may be short: with steps of 7, 342 full blocks cover 2394 samples and 6
        // remain.
        const std::size_t n = std::min (c.step, total - start);
        // A depth of 0 passes no input at all, so the path without modulation is covered too.
        const float* in = c.fmDepth != 0.0f ? fm.data() + start : nullptr;
        product.processChannel (in, a.data() + start, n);
        former.processChannel (in, b.data() + start, n);
        for (std::size_t i = start; i < start + n; ++i)
            worst = std::max (worst, (double) std::abs (a[i] - b[i]));
        for (int k = 0; k < 11; ++k)
        {
            // Compared exactly, since a tiny phase error would grow over the note. A NaN phase
            // fails as well, because it differs from itself. The first mismatch ends the case, as
            // everything after it would differ too.
            if (product.getMasterPhase (k) != former.getMasterPhase (k) || product.getSlavePhase (k) != former.getSlavePhase (k))
            {
                ADD_FAILURE() << c.name << ": copy " << k << " phases part at sample " << start + n;
                return worst;
            }
        }
    }
    // Two silent renders would match perfectly, so the case must also prove that it sounds.
    EXPECT_GT (peak (a), 0.05f) << c.name << ": rendered silence";
    return worst;
}

} // namespace

TEST (SuperWaveOscillatorKernel, EveryInstructionSetMatchesTheFormerLoop)
{
    std::vector<Level> levels { Level::plain };
    if (Morvex::SimdDispatch::supported() != Level::plain)
        levels.push_back (Morvex::SimdDispatch::supported());
    else
        std::cout << "[ NOTE     ] no AVX2 here: only the plain kernel is compared\n";

    for (const Level level : levels)
    {
        const ScopedLevel scoped (level);
        // Stops the test if the level was not taken; otherwise the comparison would run on another
        // kernel than the one reported.
        ASSERT_EQ (Morvex::SimdDispatch::level(), level);
        // The same operations in the same order: the same samples, to the bit.
        for (const auto& c : cases)
            EXPECT_EQ (largestDifference (c), 0.0) << c.name << " at level " << (int) level;
    }
}

TEST (SuperWaveOscillatorKernel, PlainAndVectorKernelsAgree)
{
    if (Morvex::SimdDispatch::supported() == Level::plain)
        GTEST_SKIP() << "no AVX2 on this processor";

    // Both passes draw the same random start phases.
    const Morvex::DspRandom seed = Morvex::DspRandom::forThisThread();
    for (const auto& c : cases)
    {
        std::vector<float> out[2];
        for (int pass = 0; pass < 2; ++pass)
        {
            const ScopedLevel scoped (pass == 0 ? Level::plain : Level::avx2);
            // Must come before the oscillator is built and started, so that both passes draw from
            // the same random state.
            Morvex::DspRandom::forThisThread() = seed;
            Morvex::SuperWaveOscillator<> osc;
            setUp (osc, c);
            out[pass].resize (1200);
            const auto fm = modulation (out[pass].size(), c.wildInput);
            // Renders 1200 samples without the mid-note changes of mix and sync that
            // largestDifference makes.
            for (std::size_t start = 0; start < out[pass].size(); start += c.step)
                osc.processChannel (c.fmDepth != 0.0f ? fm.data() + start : nullptr, out[pass].data() + start,
                                    std::min (c.step, out[pass].size() - start));
        }
        double worst = 0.0;
        for (std::size_t i = 0; i < out[0].size(); ++i)
            worst = std::max (worst, (double) std::abs (out[0][i] - out[1][i]));
        EXPECT_EQ (worst, 0.0) << c.name;
        EXPECT_GT (peak (out[1]), 0.05f) << c.name << ": rendered silence";
    }
}

TEST (SimdDispatch, NeverUsesMoreThanTheProcessorHas)
{
    // Requests AVX2 whatever the processor is. Without it, the level in force must come out as
    // plain.
    const ScopedLevel scoped (Level::avx2);
    EXPECT_EQ (Morvex::SimdDispatch::level(), Morvex::SimdDispatch::supported());
    EXPECT_EQ (Morvex::SimdDispatch::setLevel (Level::plain), Level::plain);
    EXPECT_FALSE (Morvex::SimdDispatch::useAvx2());
}
