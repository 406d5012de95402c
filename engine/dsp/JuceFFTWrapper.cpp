/*
 * Wraps JUCE's FFT in two forms, between separate buffers and in place, with one convention:
 * forward results are divided by 2048. The separate form goes through the member scratch buffers,
 * so one object must not run two such transforms at once.
 */
#include "engine/dsp/JuceFFTWrapper.h"

JuceFFTWrapper::JuceFFTWrapper()
    : scratchIn ((size_t) size), scratchOut ((size_t) size)
{
}

std::unique_ptr<Morvex::FFT> JuceFFTWrapper::create()
{
    return std::make_unique<JuceFFTWrapper>();
}

void JuceFFTWrapper::scale (float* data, int count, float factor) noexcept
{
    if (factor != 1.0f)
        juce::FloatVectorOperations::multiply (data, factor, count);
}

// A sine of amplitude 1 with a whole number of cycles gives magnitude 1 in its bin. Bins 0 to 2047
// are written.
void JuceFFTWrapper::forwardTransform (const float* in, std::complex<float>* out)
{
    for (int i = 0; i < size; ++i)
        scratchIn[(size_t) i] = { in[i], 0.0f };

    fft.perform (scratchIn.data(), scratchOut.data(), false);

    for (int k = 0; k < halfSize; ++k)
        out[k] = scratchOut[(size_t) k] * forwardScale;
}

void JuceFFTWrapper::inverseTransform (const std::complex<float>* in, float* out)
{
    // With the upper half zero, the real part alone carries the signal; inverseScale undoes JUCE's
    // division by 4096.
    for (int k = 0; k < size; ++k)
        scratchIn[(size_t) k] = k < halfSize ? in[k] : std::complex<float> {};

    fft.perform (scratchIn.data(), scratchOut.data(), true);

    for (int i = 0; i < size; ++i)
        out[i] = scratchOut[(size_t) i].real() * inverseScale;
}

// The buffer must hold 8192 floats, as the spectrum comes back as interleaved complex pairs.
void JuceFFTWrapper::forwardTransformInPlace (float* data)
{
    fft.performRealOnlyForwardTransform (data);
    scale (data, 2 * size, forwardScale);
}

void JuceFFTWrapper::inverseTransformInPlace (float* data)
{
    fft.performRealOnlyInverseTransform (data);
    // JUCE divides by the size; the forward transform already divided by half of it.
    scale (data, 2 * size, (float) halfSize);
}
