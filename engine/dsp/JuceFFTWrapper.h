#pragma once

#include "engine/dsp/FFT.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

/** The 4096-point transform of Morvex::FFT over JUCE's FFT (order 12).

    Allocates its scratch space at construction; the transforms themselves do not allocate, but
    JUCE's FFT takes a spin lock, so they are for build-time use only.
*/
class JuceFFTWrapper : public Morvex::FFT
{
public:
    JuceFFTWrapper();

    /** Allocates a new wrapper; the caller owns it. */
    static std::unique_ptr<Morvex::FFT> create();

    void forwardTransform (const float* in, std::complex<float>* out) override;
    void inverseTransform (const std::complex<float>* in, float* out) override;
    void forwardTransformInPlace (float* data) override;
    void inverseTransformInPlace (float* data) override;

    static constexpr int order = 12;
    static constexpr int size = 1 << order;
    static constexpr int halfSize = size / 2;
    static constexpr float forwardScale = 1.0f / (float) halfSize;
    static constexpr float inverseScale = (float) size;

private:
    static void scale (float* data, int count, float factor) noexcept;

    juce::dsp::FFT fft { order };
    std::vector<std::complex<float>> scratchIn, scratchOut;
};
