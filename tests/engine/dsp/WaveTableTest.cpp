/*
 * Checks the wave table generators, the choice of a copy by pitch, the band limiting and the FFT
 * wrapper used to measure it. In a full set, copy 0 is the unlimited cycle and copies 1 to 22 hold
 * fewer and fewer harmonics. Tests either read table samples directly or pass a cycle through
 * harmonicsOf, whose magnitudes rely on the amplitude scaling that the FFT test confirms.
 */
#include "engine/dsp/JuceFFTWrapper.h"
#include "engine/dsp/WaveTableSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{

std::vector<float> cycleOf (const WaveTable& table)
{
    // Takes the 4096 samples of the cycle and leaves out the guards on both sides.
    return { table.getSamples(), table.getSamples() + WaveTable::size };
}

/** Harmonic magnitudes of one table cycle (bin k = harmonic k). */
std::vector<float> harmonicsOf (const WaveTable& table)
{
    JuceFFTWrapper fft;
    // A cycle of 4096 real samples gives 2048 bins, starting with the constant part at bin 0.
    std::vector<std::complex<float>> bins (2048);
    fft.forwardTransform (table.getSamples(), bins.data());
    std::vector<float> magnitudes (2048);
    for (size_t k = 0; k < bins.size(); ++k)
        magnitudes[k] = std::abs (bins[k]);
    return magnitudes;
}

} // namespace

TEST (WaveTable, GuardsRepeatTheOtherEndOfTheCycle)
{
    WaveTableSet saw;
    makeSawWaveTableSet (saw);
    const float* s = saw[0].getSamples();
    // The saw falls by 2 / 4096 per sample, so the last one is 1 - 2 * 4095 / 4096 =
    // -0.99951171875, and the guard after it starts again at 1.
    EXPECT_FLOAT_EQ (s[4095], -0.99951171875f);
    EXPECT_FLOAT_EQ (s[4096], 1.0f);
    for (int i = 0; i < 4; ++i)
    {
        // Four guards on each side let a reader run past either end without wrapping its index:
        // s[4096] equals s[0] and s[-1] equals s[4095].
        EXPECT_EQ (s[4096 + i], s[i]);
        EXPECT_EQ (s[-4 + i], s[4092 + i]);
    }
    EXPECT_EQ (WaveTable::getSize(), 4096u);
    EXPECT_EQ (WaveTable::getSizeExponent(), 12);
}

TEST (WaveTable, TriangleCycleHitsItsCorners)
{
    WaveTableSet triangle;
    makeTriangleWaveTableSet (triangle);
    const float* s = triangle[0].getSamples();
    EXPECT_EQ (s[0], 0.0f);
    // The first quarter rises by 1 / 1024 per sample and peaks at sample 1024.
    EXPECT_FLOAT_EQ (s[1023], 1023.0f / 1024.0f);
    EXPECT_EQ (s[1024], 1.0f);
    EXPECT_EQ (s[2048], 0.0f);
    EXPECT_EQ (s[3072], -1.0f);
    EXPECT_EQ (triangle.size(), 23u);
}

TEST (WaveTableSet, SelectMapsPitchToTheCopyThatFits)
{
    WaveTableSet saw;
    makeSawWaveTableSet (saw);
    ASSERT_EQ (saw.size(), 23u);
    // The expected index is 2x rounded down and held within 0 to 22: 10.5 / 12 = 0.875 gives 1.75,
    // so copy 1. NaN must land on copy 0 and not on an arbitrary index.
    const struct { double x; size_t expected; } cases[] = {
        { -0.5, 0 }, { 0.0, 0 }, { 0.49, 0 }, { 10.5 / 12.0, 1 }, { 0.5, 1 }, { 5.0, 10 },
        { 11.0, 22 }, { 11.49, 22 }, { 100.0, 22 }, { std::nan (""), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (&saw.select (c.x), &saw[c.expected]) << "x = " << c.x;
}

TEST (WaveTableSet, BandLimitedCopiesKeepExactlyTheirHarmonics)
{
    WaveTableSet saw;
    makeSawWaveTableSet (saw);
    const auto base = harmonicsOf (saw[0]);
    // A falling saw from 1 to -1 has harmonics of amplitude 2 / (pi k).
    EXPECT_NEAR (base[1], 2.0 / M_PI, 1e-3);
    EXPECT_NEAR (base[10], 2.0 / (10.0 * M_PI), 1e-3);

    for (size_t index = 1; index <= WaveTableSet::numBandLimitedCopies; ++index)
    {
        const int limit = WaveTableSet::highestHarmonic (index);
        const auto h = harmonicsOf (saw[index]);
        // The highest harmonic a copy may hold must still have its full strength; the loop below
        // then checks that everything above it is gone.
        EXPECT_NEAR (h[(size_t) limit], base[(size_t) limit], 1e-4) << "copy " << index;
        EXPECT_NEAR (h[1], base[1], 1e-4) << "copy " << index;
        float above = 0.0f;
        for (size_t k = (size_t) limit + 1; k < h.size(); ++k)
            above = std::max (above, h[k]);
        EXPECT_LT (above, 1e-5f) << "copy " << index;
    }
    // Each limit is 2048 / 2^(index / 2) rounded down, so it halves every two copies: index 1
    // gives 1448, index 2 gives 1024, index 22 gives 1.
    const int expectedLimits[] = { 1448, 1024, 724, 512, 362, 256, 181, 128, 90, 64, 45,
                                   32, 22, 16, 11, 8, 5, 4, 2, 2, 1, 1 };
    for (size_t index = 1; index <= 22; ++index)
        EXPECT_EQ (WaveTableSet::highestHarmonic (index), expectedLimits[index - 1]);
}

TEST (WaveTableSet, BandLimitingASineLeavesItUnchanged)
{
    WaveTableSet sine;
    makeSineWaveTableSet (sine);
    ASSERT_EQ (sine.size(), 1u);
    // Adds the 22 limited copies. A sine has only harmonic 1 and the lowest limit is 1, so no copy
    // may lose anything.
    sine.buildBandLimited();
    ASSERT_EQ (sine.size(), 23u);
    const auto reference = cycleOf (sine[0]);
    for (size_t index = 1; index < sine.size(); ++index)
    {
        const auto copy = cycleOf (sine[index]);
        for (size_t i = 0; i < copy.size(); i += 7)
            ASSERT_NEAR (copy[i], reference[i], 1e-5) << "copy " << index << " sample " << i;
    }
}

TEST (JuceFFTWrapper, TransformsRoundTripAndScaleToAmplitude)
{
    JuceFFTWrapper fft;
    std::vector<float> signal (4096);
    // Five cosine cycles and 300 sine cycles per table fall exactly on bins 5 and 300, so nothing
    // leaks into bin 6.
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.75f * (float) std::cos (2.0 * M_PI * 5.0 * (double) i / 4096.0)
                    + 0.25f * (float) std::sin (2.0 * M_PI * 300.0 * (double) i / 4096.0);

    std::vector<std::complex<float>> bins (2048);
    fft.forwardTransform (signal.data(), bins.data());
    EXPECT_NEAR (std::abs (bins[5]), 0.75f, 1e-5);
    EXPECT_NEAR (std::abs (bins[300]), 0.25f, 1e-5);
    EXPECT_NEAR (std::abs (bins[6]), 0.0f, 1e-5);

    std::vector<float> back (4096);
    fft.inverseTransform (bins.data(), back.data());
    for (size_t i = 0; i < back.size(); i += 13)
        ASSERT_NEAR (back[i], signal[i], 1e-5);

    // The in-place transform works on twice the signal length. Its bins are interleaved real and
    // imaginary parts, so bin 5 sits in data[10] and data[11].
    std::vector<float> data (8192, 0.0f);
    for (size_t i = 0; i < signal.size(); ++i)
        data[i] = signal[i] + 0.5f; // a constant part survives the in-place pair
    fft.forwardTransformInPlace (data.data());
    EXPECT_NEAR (data[0], 1.0f, 1e-5); // a constant c shows as 2c
    EXPECT_NEAR (std::hypot (data[10], data[11]), 0.75f, 1e-5);
    fft.inverseTransformInPlace (data.data());
    for (size_t i = 0; i < 4096; i += 13)
        ASSERT_NEAR (data[i], signal[i] + 0.5f, 1e-5);
}
