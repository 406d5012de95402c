#pragma once

#include <cstddef>

namespace Morvex
{

/** One set of 48-tap interpolation kernels for reading a source at fractional positions: 129
    phases for the fractions p / 128, p = 0..128 (phase 128 is the kernel for fraction 1, i.e.
    phase 0 one frame later, so a reader blends phase p with p + 1 without a bound check).

    Reading convention: a source s at position n + f is read from the 48 frames s[n - 23] ..
    s[n + 24] (tap 23 weighs s[n]); `read` blends the kernels of the two phases around f linearly,
    so the read point moves continuously with f. A designed set is a sinc under a Kaiser window
    (beta 6.5) of half-width 24 centred on the read point and vanishing at its ends; each phase is
    normalised to the gain, so a constant passes unchanged at every fraction.

    The cut-off is chosen for reading at `ratio` source frames per output frame. Up to ratio 2
    it lies (0.5 - 0.0425 x ratio) / ratio cycles per source frame, so the window's transition
    band (0.085 of the source rate wide) ends at the output's Nyquist frequency and everything
    from there up is at least 60 dB down. Past ratio 2 it stays at 0.415 of the output rate. */
class SincFIR
{
public:
    static constexpr int numPhases = 128;
    static constexpr int numTaps = 48;
    /** Frames read before the frame at or below the read point. */
    static constexpr int tapsBefore = 23;

    virtual ~SincFIR() = default;

    /** Windowed sinc kernels for reading at ratio (at least 1) source samples per output sample. */
    virtual void design (float ratio, float gain);

    /** Linear interpolation between taps 23 and 24: (1 - p/128) and p/128, times gain. */
    virtual void makeLinear (float gain);

    /** The cut-off of the set designed for a ratio, in cycles per source frame. */
    static double cutOffFor (double ratio) noexcept;

    /** The 48 taps of a phase 0..128. */
    const float* getTaps (int phase) const noexcept { return taps[phase]; }
    float getRatio() const noexcept { return ratio; }

    /** The value at fraction f (0 <= f < 1) past frame n, `frames` pointing at frame n - 23. */
    float read (const float* frames, double fraction) const noexcept
    {
        const auto phase = phaseAt (fraction);
        return blendedProduct (frames, phase.tapsA, phase.tapsB, phase.blend);
    }

    /** read at x, x + step, ... (count values, x advanced by repeated addition) with `frames`
        pointing 23 frames before frame 0; answers the position after the last. The values are
        read's, bit for bit; with AVX2 several reads run interleaved. */
    double readRun (const float* frames, double x, double step, float* output, std::size_t count) const noexcept;

    /** (1 - blend) x (frames . tapsA) + blend x (frames . tapsB) over 48 taps, with AVX2 when
        the processor has it (see SimdDispatch); both paths round alike, so they agree bit for
        bit. */
    static float blendedProduct (const float* frames, const float* tapsA, const float* tapsB, float blend) noexcept;

private:
    /** The two phases around a fraction of a frame, and the blend between them. */
    struct Phase
    {
        const float* tapsA;
        const float* tapsB;
        float blend;
    };

    Phase phaseAt (double fraction) const noexcept
    {
        const double t = fraction * numPhases;
        const int p = (int) t;
        return { taps[p], taps[p + 1], (float) (t - (double) p) };
    }

    alignas (64) float taps[numPhases + 1][numTaps] {};
    float ratio = 1.0f;
};

} // namespace Morvex
