#include "engine/StereoAudioObject.h"

namespace Morvex
{

StereoAudioObject::StereoAudioObject (AudioObject* leftNode, AudioObject* rightNode)
    : left (leftNode), right (rightNode)
{
    jassert (left != nullptr && right != nullptr);
    numInputs = 2;
    numChannels = 2;
}

StereoAudioObject::~StereoAudioObject() = default;

void StereoAudioObject::reset()
{
    left->reset();
    right->reset();
}

bool StereoAudioObject::respondsToNotes() const
{
    return left->respondsToNotes();
}

float StereoAudioObject::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const auto duration = AudioObject::prepare (newSampleRate, newBlockSize);
    left->prepare (newSampleRate, newBlockSize);
    right->prepare (newSampleRate, newBlockSize);
    return duration;
}

void StereoAudioObject::setParameter (int index, float value)
{
    left->setParameter (index, value);
    right->setParameter (index, value);
}

void StereoAudioObject::setParameterNormalised (int index, float normalised)
{
    left->setParameterNormalised (index, normalised);
    right->setParameterNormalised (index, normalised);
}

void StereoAudioObject::noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                                std::int32_t legato, std::int32_t voiceNumber)
{
    left->noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
    right->noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
}

void StereoAudioObject::noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber)
{
    left->noteOff (time, channel, note, velocity, voiceNumber);
    right->noteOff (time, channel, note, velocity, voiceNumber);
}

void StereoAudioObject::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    left->processChannel (inputs[0], outputs[0], count);
    right->processChannel (inputs[1], outputs[1], count);
}

void StereoAudioObject::process16 (const float* const* inputs, float* const* outputs)
{
    left->processChannel16 (inputs[0], outputs[0]);
    right->processChannel16 (inputs[1], outputs[1]);
}

} // namespace Morvex
