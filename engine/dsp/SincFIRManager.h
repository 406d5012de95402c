#pragma once

#include "engine/dsp/SincFIR.h"

#include <cstdint>
#include <memory>

namespace Morvex
{

/** The interpolation kernels of the sample players: windowed-sinc sets whose cut-off follows
    the read speed (source samples per output sample). Speeds up to 1 read with the full-band set
    (ratio 1, which passes integer positions unchanged); faster reading takes the set whose ratio
    is nearest the speed on a grid of 24 sets per octave up to ratio 32, so the response moves in
    small steps as the speed glides. Past ratio 32 a 16-frame window holds less than a quarter of
    the sinc's main lobe and the kernels barely differ, so faster speeds share the last set.

    At speed s from 1 to 2 the cut-off sits at the output's Nyquist frequency: the response is
    flat within 0.1 dB up to (0.49 - 0.11 s) of the output rate, and whatever source content
    would fold into the output below (0.49 - 0.13 s) of its rate is at least 60 dB down (0.36 at
    the root, 0.23 at speed 2). Below speed 1: flat to 0.39 of the source rate, -1.6 dB at 0.45. 121 sets of 257 x 16 floats: 1.9 MB, built once by the synthesizer, read-only
    afterwards and shared by every voice without locks. */
class SincFIRManager
{
public:
    static constexpr int setsPerOctave = 24;
    static constexpr int numOctaves = 5;
    static constexpr int numSets = setsPerOctave * numOctaves + 1;
    static constexpr double maxRatio = 32.0;

    SincFIRManager();
    virtual ~SincFIRManager() = default;

    SincFIRManager (const SincFIRManager&) = delete;
    SincFIRManager& operator= (const SincFIRManager&) = delete;

    /** The taps of the set for the speed at the phase trunc (fraction * 256) (0..1 fraction). */
    virtual const float* getKernel (double speed, double fraction) const noexcept;

    /** The set for the speed: ratio 1 up to speed 1, then the nearest ratio on the grid; the
        ratio-32 set for speeds of 32 or more, negative or not a number. */
    virtual const SincFIR* getKernelSet (double speed) const noexcept;

    const SincFIR& getSet (int index) const noexcept { return sets[(std::size_t) index]; }

private:
    std::unique_ptr<SincFIR[]> setStorage;
    SincFIR* sets;
};

} // namespace Morvex
