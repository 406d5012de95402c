#pragma once

#include "engine/DotProduct16.h"

namespace Morvex
{

/** One set of 16-tap interpolation kernels for reading a source at fractional positions: 257
    phases for the fractions p / 256, p = 0..256 (phase 256 is the kernel for fraction 1, i.e.
    phase 0 one frame later, so a reader blends phase p with p + 1 without a bound check).

    Reading convention: a source s at position n + f is read from the 16 frames s[n - 7] ..
    s[n + 8] (tap 7 weighs s[n]); `read` blends the kernels of the two phases around f linearly,
    so the read point moves continuously with f. A designed set is a sinc whose cut-off is the
    source's Nyquist frequency divided by the ratio, under a Kaiser window (beta 6.5) of half-width
    8 centred on the read point and vanishing at its ends; each phase is normalised to the gain,
    so a constant passes unchanged at every fraction. Ratio 1 passes whole positions unchanged. */
class SincFIR
{
public:
    static constexpr int numPhases = 256;
    static constexpr int numTaps = 16;
    /** Frames read before the frame at or below the read point. */
    static constexpr int tapsBefore = 7;

    virtual ~SincFIR() = default;

    /** Windowed sinc kernels for reading at ratio (at least 1) source samples per output sample. */
    virtual void design (float ratio, float gain);

    /** Linear interpolation between taps 7 and 8: (1 - p/256) and p/256, times gain. */
    virtual void makeLinear (float gain);

    /** The 16 taps of a phase 0..256. */
    const float* getTaps (int phase) const noexcept { return taps[phase]; }
    float getRatio() const noexcept { return ratio; }

    /** The value at fraction f (0 <= f < 1) past frame n, `frames` pointing at frame n - 7. */
    float read (const float* frames, double fraction) const noexcept
    {
        const double t = fraction * numPhases;
        const int p = (int) t;
        return blendedProduct16 (frames, taps[p], taps[p + 1], (float) (t - (double) p));
    }

private:
    alignas (64) float taps[numPhases + 1][numTaps] {};
    float ratio = 1.0f;
    float inverseRatio = 1.0f;
};

} // namespace Morvex
