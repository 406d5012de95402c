#pragma once

#include "engine/AudioObject.h"
#include "engine/dsp/LfoClock.h"

#include <cstdint>
#include <vector>

namespace Morvex
{

class Engine;

/** Multi-shape LFO: a control-rate block producing one modulation value per block from a list of
    shape records, one of them active. Each record has a shape (0 triangle, 1 sine, 2 square,
    3 pulse, 4..9 saws and stepped saws, 10 sample and hold, 11 smooth random, 12/13 step
    sequences, 14 wavetable), a free or tempo-synchronised rate, a start phase, a symmetry and an
    amount. The block adds a delay, a fade-in or fade-out, rate and amount multipliers,
    free-running or retriggered phase and phase locking to the host's song position.

    Parameters: 0 output, 1 shaped value, 2 phase, 3 increment per block, 4/5 random values
    (state), 6/7 minimum / maximum rate in Hz, 8 longest delay and fade in seconds, 9 record
    count, 10 step table size, 11 highest selectable record, 12 selected record, 13 sync,
    14 phase lock, 15 delay, 16 fade, 17 rate multiplier, 18 amount multiplier, 19 step count,
    20/21 slew up / down times; record r field f is parameter 23 + 7 r + f (0 shape, 1 rate
    normalised, 2 rate Hz, 3 start phase, 4 synchronised cycle in ticks, 5 symmetry, 6 amount).
*/
class MultiLFO : public AudioObject
{
public:
    MultiLFO();

    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    float toValue (int index, float normalised) const override;
    float toNormalised (int index, float value) const override;
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    /** legato 1 keeps the running phase of a record without a start phase. */
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    /** One value per call (one call per block); the input is ignored. */
    float processSample (float ignored) override;

    /** The tempo, song position and play state source (the default engine until set). */
    virtual void setEngine (Engine* engineToUse);
    virtual std::int64_t getDelayCounter() const { return clock.delayCounter; }
    virtual void setDelayCounter (std::int64_t blocks) { clock.delayCounter = blocks; }
    /** Computes the increment and the shaping of the current record. */
    virtual void setupShape();

    /** The value of step `index` of the step-sequence shapes (parameter 10 sets their number). */
    void setStep (int index, float value);

    /** Gives record r a wavetable for shape 14 (not owned; the length must be a power of two).
        Without one, shape 14 plays the rising saw. */
    void setRecordWaveTable (int record, const float* table, int length);

    static constexpr int firstRecordParameter = 23, recordStride = 7;

private:
    struct Record
    {
        float field[7] = { 0.0f, 0.01f, 0.001f, 0.0f, 0.001f, 0.5f, 1.0f };
        const float* table = nullptr;
        int tableLength = 0;
    };

    const Engine& tempoSource() const noexcept;
    void updateRateRange() noexcept;
    Record& current() noexcept { return records[(std::size_t) currentRecord]; }

    std::vector<Record> records;
    int currentRecord = 0, selectedRecord = 0;
    float minimumRate = 0.1f, maximumRate = 10.0f, inverseMinimum = 10.0f, rateRatio = 100.0f, inverseLogRatio = 0.0f;
    int shape = 0;
    bool needsSetup = true;
    LfoShaper shaper;
    Engine* engine = nullptr;
    LfoClock clock;
    float slewUp = 0.0f, slewDown = 0.0f;
    LfoStepSequencer sequencer;
    float slewIncrement = 0.0f;
    std::vector<float> stepTable;
};

} // namespace Morvex
