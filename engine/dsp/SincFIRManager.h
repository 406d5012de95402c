#pragma once

#include "engine/dsp/SincFIR.h"

#include <cstdint>
#include <memory>

namespace Morvex
{

/** The interpolation kernels of the sample players: windowed-sinc sets whose cut-off follows
    the read speed (source samples per output sample), on a grid of 24 sets per octave from
    ratio 1 to 32. A speed reads with the first set at or above it (speeds up to 1 with the
    ratio-1 set), so the cut-off never lies above the output's Nyquist frequency and the response
    moves in small steps as the speed glides. Past ratio 32 faster speeds share the last set.

    Up to speed 2 everything from the output's Nyquist frequency up is at least 60 dB down, so no
    alias lands in the output above that level; the passband is flat within 0.1 dB up to
    0.40 - 0.075 x (s - 1) of the output rate at speed s (1..2), and wherever it is within 1 dB
    of unity it changes by less than 1 dB from one set to the next. No set passes a source
    unchanged: at the root, frequencies from 0.42 of the rate up roll off to -60 dB at 0.5, as
    they do below speed 1.

    121 sets of 129 x 48 floats: 3.0 MB, designed once per process on the first manager's
    construction (thread-safe), read-only afterwards and shared by every manager and voice without
    locks. Each manager holds a reference to the sets, so they outlive the process-wide copy at
    static destruction. */
class SincFIRManager
{
public:
    static constexpr int setsPerOctave = 24;
    static constexpr int numOctaves = 5;
    static constexpr int numSets = setsPerOctave * numOctaves + 1;
    static constexpr double maxRatio = 32.0;

    SincFIRManager();
    virtual ~SincFIRManager() = default;

    /** A freshly designed table of the numSets sets (what the shared table holds). */
    static std::shared_ptr<const SincFIR[]> designSets();

    SincFIRManager (const SincFIRManager&) = delete;
    SincFIRManager& operator= (const SincFIRManager&) = delete;

    /** The taps of the set for the speed at the phase trunc (fraction * 128) (0..1 fraction). */
    virtual const float* getKernel (double speed, double fraction) const noexcept;

    /** The set for the speed: ratio 1 up to speed 1, then the first ratio on the grid at or
        above the speed; the ratio-32 set for speeds past 32, negative or not a number. */
    virtual const SincFIR* getKernelSet (double speed) const noexcept;

    const SincFIR& getSet (int index) const noexcept { return sets[(std::size_t) index]; }

private:
    std::shared_ptr<const SincFIR[]> setStorage;
    const SincFIR* sets;
};

} // namespace Morvex
