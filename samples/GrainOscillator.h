#pragma once

#include "engine/OscillatorBase.h"
#include "engine/dsp/SincFIRManager.h"
#include "samples/Sample.h"
#include "samples/SamplePlayback.h"

#include <array>

namespace Morvex
{

/** The "Granular" source of an oscillator slot: enveloped grains of one channel of an in-memory
    sample. Grains start at intervals set by the density, around a scan position that moves at
    its own speed; each has a randomised length, position, pitch and scan speed and an
    attack-sustain-release envelope shaped by one of six window curves. Up to 30 sound at once;
    a grain starts at its sample offset inside the block.

    Parameters (real values; toValue limits the normalised ones): 0 pitch, 1 tune (Hz of note 69),
    3 FM depth, 4 the sample's root note (written by setSample), 5 start and 9 end (fractions of
    the length), 7 / 8 loop offsets, 11 window (0 "Paraboloid", 1 "Von Hann", 2 "Hamming",
    3 "Trapez", 4 "Quadratic", 5 "Square"), 12 density, 13 position, 14 scan speed, 15 grain pitch,
    16 grain length, 17 ramp, 18 symmetry, 19 length key tracking, 20-23 pitch, position, scan-speed
    and length randomness.

    A grain reads only between frame 0 and the end (at most the sample's length) and its 48-tap
    window stays inside the sample's silent pads, whatever the parameters. Processing allocates
    nothing and takes no lock. */
class GrainOscillator : public OscillatorBase
{
public:
    static constexpr int maxGrains = 30;

    struct Grain
    {
        double pitchOffset = 0.0;   // semitones
        double position = 0.0;      // frames
        float envelope = 0.0f;      // 0..1
        double speed = 0.0;         // for the current block
        double startSpeed = 0.0;
        const SincFIR* kernelSet = nullptr;
        float step = 0.0f;
        float attackStep = 0.0f;
        float releaseStep = 0.0f;
        std::int32_t stage = 4;     // 0 waiting, 1 attack, 2 sustain, 3 release, 4 free
        std::int32_t countdown = 0;
        std::int32_t attackLength = 0, sustainLength = 0, releaseLength = 0;
        bool wrapped = false;       // jumped back to the loop start since it started
    };

    GrainOscillator();

    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    void setMasterTune (float hz) override { setParameter (1, hz); }
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* fmInput, float* output, std::size_t count) override;

    /** The shared kernel table (not owned). */
    virtual void setInterpolator (const SincFIRManager* manager);

    /** The 30 grains, for displays (read only). */
    virtual const Grain* getGrains() const { return grains.data(); }

    /** The sample to play (not owned) and its channel (0 when the sample has no such channel). */
    virtual void setSample (const Sample* sample, int channel);

    /** The window curve of a shape for an envelope value 0..1. */
    static float window (int shape, float x) noexcept;

    double getScanPosition() const { return scanPosition; }

private:
    /** The speed for a pitch (tracked by the sample's key tracking) plus offset semitones. */
    double speedForPitch (double pitch, double offset = 0.0) const noexcept;
    void updateRange();
    void setupLoop();
    /** Jumps a position at or past the loop end back by the loop length (answering true), or
        moves on to the next loop once the play count is reached. */
    bool applyLoop (double& position);
    void startGrain (Grain& grain);
    void renderGrain (Grain& grain, const float* fmInput, float* output, std::size_t count);

    const Sample* sample = nullptr;
    const float* readPointer = nullptr; // channel sample 0
    double numFrames = 0.0;
    const SincFIRManager* kernels = nullptr;
    const SincFIR* linearSet = nullptr;
    int windowShape = 0;
    std::array<Grain, maxGrains> grains {};

    float densityFactor = 20.0f;
    double basePitch = 0.0, baseSpeed = 0.0;
    double scanPosition = 0.0, positionOffset = 0.0, scanSpeed = 0.0;
    double start = 0.0, end = 0.0;
    std::int64_t activeLoop = 0;
    std::uint32_t loopCounter = 0;
    double loopEnd = 0.0, loopLength = 0.0;
    std::int64_t loopStartInt = 0, loopEndInt = 0;
    float keyTrackOffset = 0.0f;
    float oneMillisecond = 44.1f, tenSeconds = 441000.0f;
    std::int32_t nextGrainTime = 0, grainInterval = 0;
};

} // namespace Morvex
