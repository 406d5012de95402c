#pragma once

#include "engine/AlignedChannelSet.h"
#include "engine/AudioObject.h"
#include "engine/ChildParameterAccess.h"

#include <memory>

namespace Morvex
{

/** Runs its children one after the other on ping-pong buffers: the input buffers and one
    scratch buffer, so no child's output is copied until the end. The input buffers are
    overwritten. The chain owns its children and has no parameters of its own.

    Every place must hold a child before the chain processes or receives notes (empty places
    arise only through setChild). Processing allocates nothing; counts stay within the prepared
    block size.
*/
class AudioObjectChain : public AudioObject, public ChildParameterAccess<AudioObjectChain>
{
public:
    AudioObjectChain();
    ~AudioObjectChain() override;

    void reset() override;
    void setMasterTune (float referencePitch) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;
    bool respondsToNotes() const override { return true; }

    /** Stores, sizes the scratch buffer and prepares every child. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Stores, sizes the scratch buffer and passes the count to every child. */
    void setNumChannels (std::int64_t count) override;

    float toValue (int, float) const override { return 0.0f; }
    float toNormalised (int, float) const override { return 0.0f; }
    float getParameter (int) const override { return 0.0f; }
    float getParameterNormalised (int) const override { return 0.0f; }
    void setParameter (int, float) override {}
    void setParameterNormalised (int, float) override {}

    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;
    void processChannel (const float* inputSamples, float* outputSamples, std::size_t count) override;
    void process16 (const float* const* inputs, float* const* outputs) override;
    void processChannel16 (const float* inputSamples, float* outputSamples) override;

    AudioObject* getChild (std::uint64_t index) const { return children[index]; }
    std::uint64_t getNumChildren() const noexcept { return children.size(); }

    /** Appends a child the chain then owns. */
    void addChild (AudioObject* child);

    /** Puts a child at index, growing the list with empty places; a child already there is
        deleted. */
    void setChild (std::uint64_t index, AudioObject* child);


private:
    template <typename ProcessChild>
    void runChannels (const float* const* inputs, float* const* outputs, std::size_t count, ProcessChild&& step);

    template <typename ProcessChild>
    void runOneChannel (const float* input, float* output, std::size_t count, ProcessChild&& step);

    void resizePointers();

    brackvane_utilities::OwnedGrowableArray<AudioObject> children;
    AlignedChannelSet scratch;
    std::unique_ptr<float*[]> ping, pong;
    std::int64_t pointerCount = 0;
};

} // namespace Morvex
