#pragma once

#include "engine/DotProduct8.h"

namespace Morvex
{

/** One set of 8-tap interpolation kernels for reading a source at fractional positions: 256
    phases for the fractions p / 256 (phase 256 repeats 255, so phase + 1 needs no bound check).

    Reading convention: a source s at position n + f is read as dotProduct8 (s + n - 3, taps of
    phase trunc (f * 256)), i.e. samples s[n - 3] .. s[n + 4]; tap 3 weighs s[n]. A designed set
    is a windowed sinc whose cut-off is the source's Nyquist frequency divided by the ratio, each
    phase normalised to the gain, so a constant passes unchanged at every fraction. */
class SincFIR
{
public:
    static constexpr int numPhases = 256;
    static constexpr int numTaps = 8;

    virtual ~SincFIR() = default;

    /** Windowed sinc kernels for reading at ratio (at least 1) source samples per output sample. */
    virtual void design (float ratio, float gain);

    /** Linear interpolation between taps 3 and 4: (1 - p/256) and p/256, times gain. */
    virtual void makeLinear (float gain);

    /** The 8 taps of a phase 0..256. */
    const float* getTaps (int phase) const noexcept { return taps[phase]; }
    float getRatio() const noexcept { return ratio; }

private:
    alignas (32) float taps[numPhases + 1][numTaps] {};
    float ratio = 1.0f;
    float inverseRatio = 1.0f;
};

/** The 8-tap product for a window that crosses a loop seam: taps 0..n-1 weigh before[0..n-1]
    (the samples up to the seam), taps n..7 weigh after[0..7-n] (the samples from the loop start
    on). n is 1..8. */
inline float dotProduct8Wrapped (const float* before, const float* after, int n, const float* taps) noexcept
{
    float sum = 0.0f;

    for (int k = 0; k < n; ++k)
        sum += before[k] * taps[k];

    for (int k = n; k < SincFIR::numTaps; ++k)
        sum += after[k - n] * taps[k];

    return sum;
}

} // namespace Morvex
