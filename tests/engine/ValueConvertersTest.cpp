/*
 * Checks how control positions map to engine values by comparing toValue with worked numbers.
 * Fixed formulas and lookup tables are called directly, the rate converters are first prepared
 * with a sample rate and block size, and the tempo converters follow the engine they point to.
 * Out-of-range inputs are included because converters treat them differently: some hold an end
 * value, while the FM curve drops to zero.
 */
#include "engine/ValueConverters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Morvex;

TEST (ValueConverters, FixedFormulas)
{
    struct Case
    {
        const AudioObject& converter;
        float x, expected;
    };

    // The table below holds references, so these two must be declared before it.
    const ConverterReverbTime reverbTime;
    const ConverterDelayTime delayTime;

    // The arpLength rows fit 0.25 * 16^x, and uniPower3 limits x to 0..1 before cubing, so 2 gives
    // 1 and 0.5 gives 0.125.
    const Case cases[] {
        { SharedConverters::arpLength, 0.5f, 1.0f },
        { SharedConverters::arpLength, 1.0f, 4.0f },
        { SharedConverters::arpLength, 0.0f, 0.25f },
        { reverbTime, 1.0f, 120.0f },
        { reverbTime, -0.5f, 0.0f },
        { delayTime, 0.5f, 0.25f },
        { delayTime, -0.5f, 0.0f },
        { SharedConverters::uniPower3, 2.0f, 1.0f },
        { SharedConverters::uniPower3, -1.0f, 0.0f },
        { SharedConverters::uniPower3, 0.5f, 0.125f },
        { SharedConverters::pitch, 0.5f, 156.0f },
        { SharedConverters::noiseDensity, 0.5f, 182.0f },
        { SharedConverters::size, 3.0f, 4.0f },
        { SharedConverters::arpMaxInputNotes, 15.0f, 16.0f },
    };

    for (auto& c : cases)
        EXPECT_FLOAT_EQ (c.converter.toValue (0, c.x), c.expected) << typeid (c.converter).name() << " " << c.x;
}

TEST (ValueConverters, TableConverters)
{
    struct Case
    {
        const AudioObject& converter;
        float x, expected;
    };

    // lfoType drops the fraction, so 1.9 reads row 1. Inputs past the last row hold its value, and
    // NaN gives the same result as 0.
    const Case cases[] {
        { SharedConverters::lfoClock, 0.0f, 1536.0f },
        { SharedConverters::lfoClock, 0.5f, 18.0f },
        { SharedConverters::lfoClock, 1.0f, 0.5f },
        { SharedConverters::lfoClock, -3.0f, 1536.0f },
        { SharedConverters::arpClock, 8.5f / 36.0f, 1.0f }, // row 8: a sixteenth note, 6 clocks
        { SharedConverters::lfoType, 0.0f, 1.0f },
        { SharedConverters::lfoType, 1.9f, 0.0f },
        { SharedConverters::lfoType, 11.0f, 9.0f },
        { SharedConverters::lfoType, 40.0f, 9.0f },
        { SharedConverters::lfoType, std::nanf (""), 1.0f },
        { SharedConverters::eqLowType, 2.0f, 5.0f },
        { SharedConverters::eqHighType, 0.0f, 1.0f },
        { SharedConverters::eqHighType, 2.0f, 3.0f },
    };

    for (auto& c : cases)
        EXPECT_EQ (c.converter.toValue (0, c.x), c.expected) << typeid (c.converter).name() << " " << c.x;
}

TEST (ValueConverters, RatesUseTheirPreparedTiming)
{
    ConverterFXModRate fxRate;
    fxRate.prepare (48000.0f, 256);
    EXPECT_FLOAT_EQ (fxRate.toValue (0, 0.0f), 0.01f / 48000.0f);
    EXPECT_FLOAT_EQ (fxRate.toValue (0, 1.0f), 100.0f / 48000.0f);
    EXPECT_FLOAT_EQ (fxRate.toValue (0, 0.5f), 1.0f / 48000.0f);

    // The LFO advances once per block: 48000 / 16 is 3000 blocks per second, so 500 Hz becomes 500
    // / 3000 cycles per block. The base is about 500 / 0.002, where neighbouring floats lie 1/64
    // apart, hence the wide tolerance.
    ConverterLFORate lfoRate;
    lfoRate.prepare (48000.0f, 16);
    EXPECT_NEAR (lfoRate.getBase(), 249999.984f, 0.05f);
    EXPECT_FLOAT_EQ (lfoRate.toValue (0, 1.0f), 500.0f / 3000.0f);
    EXPECT_FLOAT_EQ (lfoRate.toValue (0, 0.0f), 0.002f / 3000.0f);

    ConverterModifierCutoff cutoff;
    cutoff.prepare (44100.0f, 16);
    EXPECT_FLOAT_EQ (cutoff.toValue (0, 0.5f), 880.0f / 44100.0f * std::pow (2.0f, 4.0f / 12.0f));
    EXPECT_EQ (cutoff.toValue (0, 1.0f), 1.0f);

    // The result is a step per block. Full scale is 60 s, or 60 * 3000 = 180000 blocks, with
    // either sign. Zero finishes in one block, yet 1e-3 gives 2, so a step may exceed 1.
    ConverterModifierRamp ramp;
    ramp.prepare (48000.0f, 16);
    EXPECT_EQ (ramp.toValue (0, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (ramp.toValue (0, 1.0f), 1.0f / 180000.0f);
    EXPECT_FLOAT_EQ (ramp.toValue (0, -1.0f), 1.0f / 180000.0f);
    EXPECT_EQ (ramp.toValue (0, 1e-3f), 2.0f);
}

TEST (ValueConverters, TempoConvertersReadTheHostTempo)
{
    Engine engine;
    ConverterPPQ ppq (&engine);
    ConverterClockedDelayTime delay (&engine);
    // Aiming at the middle of a row keeps float rounding from picking its neighbour.
    const float quarter = 17.5f / 24.0f;  // row 17: 24 clocks
    const float whole = 23.5f / 24.0f;    // row 23: 96 clocks

    engine.setHostTempo (120.0);
    EXPECT_FLOAT_EQ (ppq.toValue (0, quarter), 0.5f);

    engine.setHostTempo (5.0); // below 10: 120 is used
    EXPECT_FLOAT_EQ (ppq.toValue (0, quarter), 0.5f);

    engine.setHostTempo (60.0);
    EXPECT_FLOAT_EQ (ppq.toValue (0, whole), 4.0f);
    // A whole note lasts 4 s at this tempo, but the delay stops at 1; the quarter note reaches
    // exactly that limit.
    EXPECT_FLOAT_EQ (delay.toValue (0, whole), 1.0f);
    EXPECT_FLOAT_EQ (delay.toValue (0, quarter), 1.0f);

    engine.setHostTempo (180.0);
    EXPECT_FLOAT_EQ (delay.toValue (0, quarter), 1.0f / 3.0f);
}

TEST (ValueConverters, FMLevelCurve)
{
    // Inputs outside 0..1 give silence instead of the nearest end value.
    const auto& fm = SharedConverters::fmLevel;
    EXPECT_EQ (fm.toValue (0, -0.1f), 0.0f);
    EXPECT_EQ (fm.toValue (0, 1.5f), 0.0f);
    EXPECT_EQ (fm.toValue (0, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (fm.toValue (0, 1.0f), 1.0f);
    EXPECT_NEAR (fm.toValue (0, 50.0f / 99.0f), std::pow (0.00933033f, 49.0f / 99.0f), 1e-6f);

    // Halfway between two table points: the mean of the two.
    const float a = std::pow (0.00933033f, 1.0f - 10.0f / 99.0f), b = std::pow (0.00933033f, 1.0f - 11.0f / 99.0f);
    // Exponential interpolation would differ by about 4e-6 here, so the 1e-6 tolerance proves that
    // it is linear.
    EXPECT_NEAR (fm.toValue (0, 10.5f / 99.0f), 0.5f * (a + b), 1e-6f);
}

TEST (ValueConverters, NormalisingIsTheIdentity)
{
    EXPECT_EQ (SharedConverters::lfoClock.toNormalised (0, 0.7f), 0.7f);
    EXPECT_EQ (SharedConverters::fmLevel.toNormalised (3, 0.2f), 0.2f);
}
