#pragma once

#include "engine/AlignedChannelSet.h"
#include "engine/AudioObject.h"

#include <vector>

namespace Morvex
{

class Synthesizer;

/** Where sounds meet: sounds add into its four input channels, its effects (filled by the
    product bus) work on them, and the bus adds its two channels into the output.

    Buffers are sized in prepare and setNumInputs, never while rendering. A bus is processed in a
    block when a sound added into it or it is kept active (effect tails).
*/
class Bus : public AudioObject
{
public:
    /** The most input channels a bus may have. */
    static constexpr int maxInputs = 16;

    /** synthesizerToUse may be null. Four input channels, two output channels. */
    explicit Bus (Synthesizer* synthesizerToUse = nullptr);
    ~Bus() override;

    /** Resets every effect. */
    void reset() override;

    /** Stores the count (limited to 2..maxInputs), then allocateBuffers. */
    void setNumInputs (std::int64_t count) override;

    /** Stores, allocateBuffers and prepares every effect. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Adds channels 0 and 1 into the two outputs, raising their meters to the block's largest
        magnitude and the peak to the higher of the two. inputs: the bus's buffers. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    AudioObject* getEffect (std::uint64_t index) const { return effects[index]; }
    std::uint64_t getNumEffects() const noexcept { return effects.size(); }
    void addEffect (AudioObject* effect) { effects.add (effect); }

    void setSynthesizer (Synthesizer* newSynthesizer) noexcept { synthesizer = newSynthesizer; }
    Synthesizer* getSynthesizer() const noexcept { return synthesizer; }

    void setParameterIdBase (std::int32_t base) noexcept { parameterIdBase = base; }
    std::int32_t getParameterIdBase() const noexcept { return parameterIdBase; }
    std::int32_t toGlobalParameterId (int index) const noexcept { return index + parameterIdBase; }

    /** Tells the synthesizer's listener about a value the bus changed. */
    virtual void reportParameter (int index, float value);

    /** Hook, at every block start. */
    virtual void transportChanged (double ppqPosition, double ppqLoopEnd, std::size_t sampleCount)
    {
        juce::ignoreUnused (ppqPosition, ppqLoopEnd, sampleCount);
    }

    virtual void applyParameterNormalised (int index, float normalised) { setParameterNormalised (index, normalised); }

    void setHasInput (bool value) noexcept { hasInput = value; }
    bool getHasInput() const noexcept { return hasInput; }

    /** Process the bus even without input (for effect tails). */
    void setKeepActive (bool value) noexcept { keepActive = value; }

    /** Has input or is kept active. */
    bool isActive() const noexcept { return hasInput || keepActive; }

    /** Zeroes every input channel. */
    void clearBuffers();

    void resetMeters();

    /** Rendering thread: one pointer per input channel, offset samples into the buffer. */
    void getChannelPointers (std::size_t offset, float** pointers);

    float getMeter (int index) const { return meters[(std::size_t) index]; }
    float getPeak() const noexcept { return peak; }

    /** The second buffer of the same size, for the product bus's effects. */
    AlignedChannelSet& getWorkBuffer() noexcept { return work; }

    /** Sizes and zeroes both buffers to (inputs, blockSize) and the meters to one per input. */
    void allocateBuffers();

protected:
    Synthesizer* synthesizer;
    AlignedChannelSet input;
    AlignedChannelSet work;
    std::vector<float> meters;
    bool hasInput = false;
    brackvane_utilities::OwnedGrowableArray<AudioObject> effects;
    bool keepActive = false;
    float peak = 0.0f;
    std::int32_t parameterIdBase = 0;
};

/** A level 0.001..1 as a meter position 0..1: ln (1000 x) / ln (1000), 0 at or below 0.001. */
float toMeterPosition (float level) noexcept;

} // namespace Morvex
