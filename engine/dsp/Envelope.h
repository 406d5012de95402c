#pragma once

#include "engine/AudioObject.h"

#include <cstdint>
#include <vector>

namespace Morvex
{

class Engine;

/** Multi-stage envelope: stages of time, curve slope (-1..1) and target level, walked from
    note-on to the end stage, with a sustain stage, sustain and release loops, free or
    tempo-synchronised times, time modulation per stage group and a fast release.

    It steps once per block and ramps linearly across the block. Each stage's curve is the
    recurrence next = (level - target) m + target + l, computed when the stage starts (or when
    its parameters or, synchronised, the tempo change), so a step costs two multiplications.

    Parameters: 0 level (state), 1 gate, 2 stage count N, 3 free time scale in seconds (60),
    4 synchronised time scale in beats (128), 5 tempo sync, 6 linear time, 7 sustain loop,
    8 release loop, 9 sustain-loop start, 10 sustain stage, 11 release-loop start, 12 end stage,
    13 start level, 16..19 curve of the current stage (state), 20 current stage, 21 sustain level
    offset, 22..24 time modulation; from 25, per stage s: 25 + 3s time, 26 + 3s slope,
    27 + 3s level. Stage-index parameters are stored as integers below N.
*/
class Envelope : public AudioObject
{
public:
    Envelope();

    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    float toValue (int index, float normalised) const override;
    float toNormalised (int index, float value) const override;
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    bool respondsToNotes() const override { return true; }
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;
    /** One step; the input is ignored. Returns the new value (stored clamped to 0..1). */
    float processSample (float ignored) override;
    /** Steps once per block-size piece and ramps linearly to each new value. */
    void processChannel (const float* input, float* output, std::size_t count) override;

    /** The engine whose tempo the synchronised mode reads (the default engine until set). */
    virtual void setEngine (Engine* engineToUse);
    /** 0 when finished, 2 - level in stage 0, else level + 0.1 x sustain loop x gate. */
    virtual float getActivity() const;
    virtual bool isActive() const { return currentStage <= endStage(); }
    virtual bool isFinished() const { return currentStage > endStage(); }
    /** Whether stages follow the sustain stage. */
    virtual bool isLoopStageBeforeEnd() const { return sustainStage() < endStage(); }
    /** Once until the next note-on: a linear fall of 1 per 10 ms towards 1e-5. */
    virtual void fastRelease();
    /** Enters stage s (or recomputes the current one). */
    virtual void startStage (int s);
    virtual int getCurrentStage() const { return currentStage; }
    /** Target minus start level of the current stage. */
    virtual float getStageSpan() const;
    /** Time of stage s; 0 for s >= N. */
    virtual float getStageTime (int s) const;
    /** Recomputes the time scales from the step rate and parameters 3 and 4. */
    virtual void updateRates();
    /** Whether the current stage must be recomputed before the next step. */
    virtual bool needsRecompute() const;
    /** Restarts from the current level (the note-on without the level reset). */
    virtual void retrigger();

protected:
    struct Stage
    {
        float time = 0.0f, slope = 0.0f, level = 0.0f;
        bool dirty = true;
    };

    static constexpr int firstStageParameter = 25;
    int stageCount() const noexcept { return (int) parameters[2]; }
    int sustainLoopStart() const noexcept { return stageIndex[0]; }
    int sustainStage() const noexcept { return stageIndex[1]; }
    int releaseLoopStart() const noexcept { return stageIndex[2]; }
    int endStage() const noexcept { return stageIndex[3]; }
    double engineTempo() const noexcept;

    /** Steps per second: the block rate here, the sample rate for the per-sample form. */
    virtual float stepRate() const { return blocksPerSecond; }
    /** The level a loop restarts from when it restarts at stage s. */
    float levelBefore (int s) const noexcept;
    /** True when the envelope ends under the held note: the reached target is at the floor and
        no stage between the sustain and the end stage rises above it. */
    bool endsWhileHeld (float reachedTarget) const noexcept;
    /** Steps 3 and 4 of one step without the gate-off release loop when `sampleForm` is set. */
    float advance (bool sampleForm, bool& finishedWhileHeld);
    void setCurve (float m, float l) noexcept;

    std::vector<Stage> stages;
    int stageIndex[4] = { 1, 1, 2, 2 };
    int currentStage = 3;
    Engine* engine = nullptr;
    double tempoAtStageStart = 120.0;
    float secondsScale = 0.0f, beatScale = 0.0f;
    float timeFactor[3] = { 1.0f, 1.0f, 1.0f };
    bool fastReleasing = false;
    // After a note-off before the sustain stage, the level a release loop starting right after
    // the sustain stage restarts from (1 or 0); the sustain stage's own level stays as set.
    bool hasReleaseRestartLevel = false;
    float releaseRestartLevel = 0.0f;
};

} // namespace Morvex
