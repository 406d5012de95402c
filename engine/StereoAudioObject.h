#pragma once

#include "engine/AudioObject.h"

#include <memory>

namespace Morvex
{

/** A stereo node made of two one-channel nodes, left on channel 0 and right on channel 1.

    Owns both nodes. Parameters, notes, prepare and reset go to both; its own parameter vector
    stays empty. It always has two inputs and two channels: setNumInputs and setNumChannels do
    nothing.
*/
class StereoAudioObject : public AudioObject
{
public:
    /** Takes ownership of both nodes (neither may be null). */
    StereoAudioObject (AudioObject* leftNode, AudioObject* rightNode);
    ~StereoAudioObject() override;

    void reset() override;
    void setNumInputs (std::int64_t) override {}
    void setNumChannels (std::int64_t) override {}

    /** What the left node answers. */
    bool respondsToNotes() const override;

    /** Prepares itself, then left, then right; returns its own block duration. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    void setParameter (int index, float value) override;
    void setParameterNormalised (int index, float normalised) override;

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;

    /** Left processChannel on channel 0, right on channel 1. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** Left processChannel16 on channel 0, right on channel 1. */
    void process16 (const float* const* inputs, float* const* outputs) override;

    AudioObject& getLeft() const noexcept { return *left; }
    AudioObject& getRight() const noexcept { return *right; }

private:
    std::unique_ptr<AudioObject> left, right;
};

} // namespace Morvex
