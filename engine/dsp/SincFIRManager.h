#pragma once

#include "engine/dsp/SincFIR.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Morvex
{

/** The interpolation kernels of the sample players: 20 kernel sets and a lookup from the integer
    part of the read speed (source samples per output sample) to the set for it. Speeds below 1
    interpolate linearly; faster reading uses a lower cut-off (sets for ratios 2, 3, 4, 6, 8, ...,
    512, 768). Built once by the synthesizer, read-only afterwards and shared by every voice
    without locks. */
class SincFIRManager
{
public:
    static constexpr std::uint64_t lookupSize = 1024;
    static constexpr int numSets = 20;

    SincFIRManager();
    virtual ~SincFIRManager() = default;

    SincFIRManager (const SincFIRManager&) = delete;
    SincFIRManager& operator= (const SincFIRManager&) = delete;

    /** The taps of the set for the speed at the phase trunc (fraction * 256) (0..1 fraction). */
    virtual const float* getKernel (double speed, double fraction) const noexcept;

    /** The set for trunc (speed); the ratio-768 set for speeds of 1024 or more, negative or not
        a number. */
    virtual const SincFIR* getKernelSet (double speed) const noexcept;

    const SincFIR& getSet (int index) const noexcept { return sets[(std::size_t) index]; }

private:
    std::array<const SincFIR*, lookupSize> lookup {};
    std::unique_ptr<SincFIR[]> setStorage;
    SincFIR* sets;
};

} // namespace Morvex
