#pragma once

#include <complex>

namespace Morvex
{

/** A 4096-point transform used to band-limit single-cycle wavetables.

    Scaling: the forward transforms divide by 2048, so a cosine of amplitude A shows magnitude A in
    its bin and a constant c shows 2c in bin 0; the inverse transforms undo that scaling.
    Not real-time safe: meant for build-time work only.
*/
class FFT
{
public:
    virtual ~FFT() = default;

    /** Complex transform of 4096 real samples; writes bins 0..2047, scaled by 1/2048. */
    virtual void forwardTransform (const float* in, std::complex<float>* out) = 0;

    /** Real signal from bins 0..2047 (bins 2048..4095 taken as zero), undoing the forward scaling. */
    virtual void inverseTransform (const std::complex<float>* in, float* out) = 0;

    /** In place over 8192 floats: the first 4096 are the input; all 4096 bins come back
        interleaved (real, imaginary), scaled by 1/2048. */
    virtual void forwardTransformInPlace (float* data) = 0;

    /** In place over 8192 floats holding interleaved bins; bins 2048..4095 are rebuilt as the
        conjugates of bins 2048..1. The real signal comes back in the first 4096 floats. */
    virtual void inverseTransformInPlace (float* data) = 0;
};

} // namespace Morvex
