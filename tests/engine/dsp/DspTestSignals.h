#pragma once

#include "engine/AudioObject.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace dsp_test
{

/** Renders `total` samples through processChannel in steps of `step` samples (16, as a voice does). */
inline std::vector<float> render (Morvex::AudioObject& block, std::size_t total, const float* input = nullptr,
                                  std::size_t step = 16)
{
    std::vector<float> out (total);
    for (std::size_t start = 0; start < total; start += step)
        block.processChannel (input != nullptr ? input + start : nullptr, out.data() + start, std::min (step, total - start));
    return out;
}

/** Filters `input` through processChannel in steps of `step` samples. */
inline std::vector<float> filter (Morvex::AudioObject& block, const std::vector<float>& input, std::size_t step = 16)
{
    return render (block, input.size(), input.data(), step);
}

inline std::vector<float> sine (double frequency, double sampleRate, std::size_t length, double amplitude = 1.0)
{
    std::vector<float> s (length);
    for (std::size_t i = 0; i < length; ++i)
        s[i] = (float) (amplitude * std::sin (2.0 * M_PI * frequency * (double) i / sampleRate));
    return s;
}

/** Amplitude of the component at `frequency`, from a Blackman-Harris-windowed single-bin DFT
    (a sine of amplitude A gives A; leakage of components further than 4 bins away is below -92 dB). */
inline double amplitudeAt (const std::vector<float>& x, double frequency, double sampleRate, std::size_t skip = 0)
{
    const std::size_t n = x.size() - skip;
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = 2.0 * M_PI * (double) i / (double) (n - 1);
        const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
        windowSum += w;
        sum += (double) x[skip + i] * w * std::polar (1.0, -2.0 * M_PI * frequency * (double) i / sampleRate);
    }
    return 2.0 * std::abs (sum) / windowSum;
}

/** Amplitude spectrum of the first 2^order samples (Blackman-Harris window, scaled so that a
    sine of amplitude A peaks near A); bin k is k * sampleRate / 2^order. */
inline std::vector<double> amplitudeSpectrum (const std::vector<float>& x, int order)
{
    const std::size_t n = (std::size_t) 1 << order;
    std::vector<float> data (2 * n, 0.0f);
    double windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = 2.0 * M_PI * (double) i / (double) (n - 1);
        const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
        windowSum += w;
        data[i] = (float) (x[i] * w);
    }
    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());
    std::vector<double> spectrum (n / 2);
    for (std::size_t k = 0; k < spectrum.size(); ++k)
        spectrum[k] = 2.0 * data[k] / windowSum;
    return spectrum;
}

/** Averaged power spectrum (Welch, Hann windows of 2^order samples, half overlap); bin k is
    k * sampleRate / 2^order. */
inline std::vector<double> powerSpectrum (const std::vector<float>& x, int order)
{
    const std::size_t n = (std::size_t) 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<double> power (n / 2, 0.0);
    std::vector<float> data (2 * n);
    int segments = 0;
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2, ++segments)
    {
        std::fill (data.begin(), data.end(), 0.0f);
        for (std::size_t i = 0; i < n; ++i)
            data[i] = x[start + i] * (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) n));
        fft.performFrequencyOnlyForwardTransform (data.data());
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] += (double) data[k] * data[k];
    }
    for (auto& p : power)
        p /= segments;
    return power;
}

/** Mean power per bin between two frequencies, in dB. */
inline double bandDensityDb (const std::vector<double>& power, double low, double high, double sampleRate)
{
    const double binWidth = sampleRate / (2.0 * (double) power.size());
    double sum = 0.0;
    int bins = 0;
    for (auto k = (std::size_t) std::ceil (low / binWidth); (double) k * binWidth < high; ++k, ++bins)
        sum += power[k];
    return 10.0 * std::log10 (sum / bins);
}

inline double toDecibels (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1e-30)); }

/** Gain in dB of a filter block for a sine at `frequency`, measured after it settled. */
inline double gainDb (Morvex::AudioObject& block, double frequency, double sampleRate, double amplitude = 0.1,
                      std::size_t length = 16384)
{
    const auto in = sine (frequency, sampleRate, length, amplitude);
    const auto out = filter (block, in);
    return toDecibels (amplitudeAt (out, frequency, sampleRate, length / 2) / amplitude);
}

inline double rms (const std::vector<float>& x, std::size_t skip = 0)
{
    double sum = 0.0;
    for (std::size_t i = skip; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (x.size() - skip));
}

inline double mean (const std::vector<float>& x, std::size_t skip = 0)
{
    double sum = 0.0;
    for (std::size_t i = skip; i < x.size(); ++i)
        sum += x[i];
    return sum / (double) (x.size() - skip);
}

inline bool allFinite (const std::vector<float>& x)
{
    for (float v : x)
        if (! std::isfinite (v))
            return false;
    return true;
}

/** Note number of a frequency with 440 Hz at note 69. */
inline float noteOf (double hz) { return (float) (69.0 + 12.0 * std::log2 (hz / 440.0)); }

} // namespace dsp_test
