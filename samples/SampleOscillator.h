#pragma once

#include "engine/OscillatorBase.h"
#include "engine/dsp/SincFIRManager.h"
#include "samples/Sample.h"
#include "samples/SamplePlayback.h"

namespace Morvex
{

/** The "Sample" source of an oscillator slot: plays one channel of an in-memory sample at a
    speed set by the pitch, through the sample's loops (play counts, per-loop tunes, crossfades),
    with fade-in and fade-out ramps, optional linear FM of the speed, and a note-off trigger mode
    in which the sample starts only when the key is released. Reads with the 48-tap kernels whose
    cut-off follows the speed.

    Parameters (real values): 0 pitch (note), 1 tune (Hz of note 69, 440), 2 fixed-mode rate,
    3 FM depth, 4 start (fraction of the length), 5 / 6 loop start / end offsets (samples),
    7 end (fraction, 1), 8 / 9 fade-in / fade-out length (samples), 10 fixed rate (>= 0.5: the
    pitch does not set the speed), 12 note-off trigger (>= 0.5). Non-finite values count as 0.

    Reads stay inside the sample and its silent pads whatever the parameters: the end is at most
    the sample's length, speeds are finite and bounded, and every produced value outside -2..2
    becomes 0. Processing allocates nothing and takes no lock. */
class SampleOscillator : public OscillatorBase
{
public:
    SampleOscillator();

    void setMasterTune (float hz) override { setParameter (1, hz); }
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;
    void processChannel (const float* fmInput, float* output, std::size_t count) override;

    /** The shared kernel table (not owned); starts with its linear set. */
    virtual void setInterpolator (const SincFIRManager* manager);

    /** The sample to play (not owned; the sound keeps it alive) and its channel (0 when the
        sample has no such channel); null plays silence. */
    virtual void setSample (const Sample* sample, int channel);

    /** True until the first note-on and after a play without loop passed the end. */
    virtual bool isFinished() const { return finished; }

    double getPosition() const { return position; }
    double getSpeed() const { return currentSpeed; }
    const SincFIR* getKernelSet() const { return kernelSet; }

private:
    void updatePitch();
    void updateRange();
    void setupLoop();
    void refreshKernel();
    bool loopActive() const { return loopLength > 0.0; }
    /** After a wrap the window of the loop's first frames reaches back into its last ones. */
    bool nearWrappedLoopStart() const
    {
        return repeatCounter > 0 && loopActive() && position < (double) (loopStartInt + SincFIR::tapsBefore);
    }
    float read (double x) const noexcept;
    float readSeam (double x) const noexcept;
    float fadeGain (double x) const noexcept;
    float readFaded (double x) const noexcept;
    float loopSample (double fmOffset);
    static float limit (float v) noexcept { return v >= -2.0f && v <= 2.0f ? v : 0.0f; }

    const Sample* sample = nullptr;
    const float* readPointer = nullptr; // channel sample 0 minus SincFIR::tapsBefore
    double numFrames = 0.0;
    const SincFIRManager* kernels = nullptr;
    const SincFIR* kernelSet = nullptr;

    double currentSpeed = 0.0, loopSpeed = 0.0;
    double position = 0.0;
    SamplePlayback::Range range;
    std::int64_t activeLoop = 0;
    std::uint32_t repeatCounter = 0;

    double loopEnd = 0.0, loopLength = 0.0;
    double seamStart = 0.0; // from here on the kernel's window may reach the loop end
    std::int64_t loopStartInt = 0, loopEndInt = 0;
    double crossfadeStart = 1.0;
    float crossfadeGain = 1.0f, crossfadeStep = 0.0f;

    bool noteHeld = false, noteOffTrigger = false, finished = true;
};

} // namespace Morvex
