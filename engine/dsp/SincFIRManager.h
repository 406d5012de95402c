#pragma once

#include "engine/dsp/SincFIR.h"

#include <cstdint>
#include <memory>

namespace Morvex
{

/** The interpolation kernels of the sample players: windowed-sinc sets whose cut-off follows
    the read speed (source samples per output sample). Speeds up to 1 read with the full-band set
    (ratio 1, which passes integer positions unchanged); faster reading takes the set whose ratio
    is nearest the speed on a grid of 24 sets per octave up to ratio 1024, so the response moves
    in small steps as the speed glides. Built once by the synthesizer, read-only afterwards and
    shared by every voice without locks. */
class SincFIRManager
{
public:
    static constexpr int setsPerOctave = 24;
    static constexpr int numOctaves = 10;
    static constexpr int numSets = setsPerOctave * numOctaves + 1;
    static constexpr double maxRatio = 1024.0;

    SincFIRManager();
    virtual ~SincFIRManager() = default;

    SincFIRManager (const SincFIRManager&) = delete;
    SincFIRManager& operator= (const SincFIRManager&) = delete;

    /** The taps of the set for the speed at the phase trunc (fraction * 256) (0..1 fraction). */
    virtual const float* getKernel (double speed, double fraction) const noexcept;

    /** The set for the speed: ratio 1 up to speed 1, then the nearest ratio on the grid; the
        ratio-1024 set for speeds of 1024 or more, negative or not a number. */
    virtual const SincFIR* getKernelSet (double speed) const noexcept;

    const SincFIR& getSet (int index) const noexcept { return sets[(std::size_t) index]; }

private:
    std::unique_ptr<SincFIR[]> setStorage;
    SincFIR* sets;
};

} // namespace Morvex
