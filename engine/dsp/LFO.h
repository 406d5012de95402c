#pragma once

#include "engine/AudioObject.h"
#include "engine/dsp/LfoClock.h"

#include <cstdint>
#include <vector>

namespace Morvex
{

class Engine;

/** Single-shape LFO with the multi-shape LFO's shaping law, delay, fade, synchronisation and
    step sequences, and its own parameter layout; one value per block, output = shaped value x
    fade (no amount). Every note-on sets the phase (the start phase, or a random one at 0).

    Parameters: 0 output, 1 shape (0..13), 2 rate normalised (writes 3), 3 rate in Hz, 4 rate
    multiplier - 1, 5 start phase, 6 sync, 7 synchronised cycle in ticks, 8 phase lock, 9 delay,
    10 fade, 11 symmetry, 12 step count, 13/14 slew up / down times, 16 phase, 17 increment,
    18/19 random values, 20 increment copy, 21/22 slew rates, 23 slew increment, 24/25 minimum /
    maximum rate in Hz, 26 longest delay and fade in seconds, 27 step table size.
*/
class LFO : public AudioObject
{
public:
    LFO();

    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    float toValue (int index, float normalised) const override;
    float toNormalised (int index, float value) const override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    /** One value per call (one call per block); the input is ignored. */
    float processSample (float ignored) override;

    /** The tempo, song position and play state source (the default engine until set). */
    virtual void setEngine (Engine* engineToUse);
    virtual std::int64_t getDelayCounter() const { return clock.delayCounter; }
    virtual void setDelayCounter (std::int64_t blocks) { clock.delayCounter = blocks; }
    /** Computes the increment and, for shapes 0 to 9, the segment shaping. */
    virtual void setupShape();

    /** The step values of the step-sequence shapes (parameter 27 sets their number). */
    void setStep (int index, float value);

private:
    float minimumRate() const noexcept { return parameters[24] > 0.0f ? parameters[24] : 0.1f; }
    float maximumRate() const noexcept { return parameters[25] > 0.0f ? parameters[25] : 10.0f; }

    int shape = 0;
    bool needsSetup = true;
    LfoShaper shaper;
    Engine* engine = nullptr;
    LfoClock clock;
    LfoStepSequencer sequencer;
    std::vector<float> stepTable;
};

} // namespace Morvex
