/*
 * Checks the conversion from notes to frequency, both as the parameter mapping of a converter
 * object and as the free functions beside it. The converter's result is cycles per sample, so it
 * depends on the sample rate as well as on the scale and offset parameters. The fast polynomial
 * form is held against a double-precision power, and the flush of tiny values is tested on both
 * sides of its threshold.
 */
#include "engine/dsp/NoteToPitch.h"
#include "engine/dsp/DspMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST (NoteToPitch, MapsNotesToCyclesPerSampleAndBack)
{
    NoteToPitch converter;
    converter.setParameter (1, 1.0f);
    // No prepare has run yet, so the rate in effect is 44100 Hz.
    EXPECT_FLOAT_EQ (converter.toValue (0, 69.0f), 440.0f / 44100.0f);
    EXPECT_NEAR (converter.toNormalised (0, 440.0f / 44100.0f), 69.0f, 1e-4f);
    EXPECT_NEAR (converter.toValue (0, 81.0f), 880.0f / 44100.0f, 1e-7f); // single-precision semitone ratio
    // Non-finite notes are treated as note 0, which keeps the result finite.
    EXPECT_FLOAT_EQ (converter.toValue (0, NAN), converter.toValue (0, 0.0f));
    EXPECT_FLOAT_EQ (converter.toValue (0, INFINITY), converter.toValue (0, 0.0f));

    // The phaser's setting: scale 128, offset 0, at 48 kHz.
    converter.setParameter (1, 128.0f);
    converter.setParameter (2, 9.0f);
    converter.prepare (48000.0f, 16);
    const float f = converter.toValue (0, 0.5f);
    // 0.5 x 128 - 9 = note 55, 14 semitones below 69: about 196 Hz, or 0.00408 cycles per sample.
    EXPECT_NEAR (f, 440.0f * std::pow (2.0f, (64.0f - 9.0f - 69.0f) / 12.0f) / 48000.0f, 1e-8f);
    EXPECT_NEAR (converter.toNormalised (0, f), 0.5f, 1e-5f);

    EXPECT_EQ (converter.toValue (3, 0.5f), 450.0f);
    EXPECT_EQ (converter.toNormalised (3, 450.0f), 0.5f);
    EXPECT_EQ (converter.toValue (2, 0.3f), 0.3f);
}

TEST (PitchLaw, PolynomialNoteToFrequencyStaysWithinATenthOfACent)
{
    // Every quarter semitone over the whole range a cutoff or its modulation reaches, and far
    // outside it: the exact power in double against the polynomial form.
    constexpr double tenthOfACent = 5.7780e-5; // 2^(0.1 / 1200) - 1
    double worst = 0.0;
    // Quarters are exact in single precision, so the loop adds up no rounding error and reaches
    // 600 itself.
    for (float note = -600.0f; note <= 600.0f; note += 0.25f)
    {
        const double exact = 0.01 * std::pow (2.0, ((double) note - 69.0) / 12.0);
        // The error is relative, so very low and very high notes count alike.
        worst = std::max (worst, std::abs (Morvex::noteToFrequencyFast (note, 0.01f) / exact - 1.0));
    }
    EXPECT_LT (worst, 1.0e-6);
    EXPECT_LT (worst, tenthOfACent);
    // Whole octaves from note 69 must be exact, with no polynomial error left in the factor.
    EXPECT_EQ (Morvex::noteToFrequencyFast (69.0f, 0.25f), 0.25f);
    EXPECT_EQ (Morvex::noteToFrequencyFast (81.0f, 0.25f), 0.5f);
    EXPECT_EQ (Morvex::noteToFrequencyFast (-1.0e9f, 0.25f), 0.0f); // the octave held: a tiny number
    EXPECT_TRUE (std::isinf (Morvex::noteToFrequencyFast (1.0e9f, 0.25f)));
}

TEST (PitchLaw, NoteToFrequencyAndTinyValueFlush)
{
    EXPECT_FLOAT_EQ (Morvex::noteToFrequency (69.0f, 440.0f), 440.0f);
    EXPECT_NEAR (Morvex::noteToFrequency (57.0f, 440.0f), 220.0f, 1e-3f);
    // Doubling the reference doubles middle C, and dividing it by the rate gives cycles per
    // sample.
    EXPECT_NEAR (Morvex::noteToFrequency (60.0f, 880.0f / 48000.0f), 2.0f * 261.6256f / 48000.0f, 1e-7f);

    EXPECT_EQ (Morvex::flushTiny (1e-37f), 0.0f); // exponent field 4
    EXPECT_EQ (Morvex::flushTiny (-1e-40f), 0.0f); // denormal
    EXPECT_EQ (Morvex::flushTiny (std::ldexp (1.0f, -119)), std::ldexp (1.0f, -119)); // exponent field 8
    EXPECT_EQ (Morvex::flushTiny (-0.5f), -0.5f);
}
