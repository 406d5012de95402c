/*
 * Runs a series of child nodes by alternating between two sets of buffers, the caller's input and
 * a scratch set, and copies to the output once at the end. The four processing methods share two
 * templates, one for all channels and one for a single channel, and differ only in which child
 * method they call. Scratch memory and pointer tables follow the channel count and block size, so
 * these must be set before processing.
 */
#include "engine/AudioObjectChain.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Morvex
{

AudioObjectChain::AudioObjectChain()
{
    resizePointers();
    scratch.setSize ((std::int32_t) numChannels, (std::int32_t) blockSize);
}

AudioObjectChain::~AudioObjectChain() = default;

// Keeps the tables while the channel count is unchanged. The extra entry means even zero channels
// get a real allocation, so the null test tells whether tables exist.
void AudioObjectChain::resizePointers()
{
    if (ping != nullptr && pointerCount == numChannels)
        return;

    pointerCount = std::max<std::int64_t> (numChannels, 0);
    ping.reset (new float*[(std::size_t) pointerCount + 1]);
    pong.reset (new float*[(std::size_t) pointerCount + 1]);
}

void AudioObjectChain::reset()
{
    for (auto* child : children)
        child->reset();
}

void AudioObjectChain::setMasterTune (float referencePitch)
{
    for (auto* child : children)
        child->setMasterTune (referencePitch);
}

void AudioObjectChain::noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                               std::int32_t legato, std::int32_t voiceNumber)
{
    for (auto* child : children)
        child->noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
}

void AudioObjectChain::noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber)
{
    for (auto* child : children)
        child->noteOff (time, channel, note, velocity, voiceNumber);
}

float AudioObjectChain::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    // The base call comes first because the scratch size is read from the blockSize it stores.
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    scratch.setSize ((std::int32_t) numChannels, (std::int32_t) blockSize);

    for (auto* child : children)
        child->prepare (newSampleRate, newBlockSize);

    return duration;
}

void AudioObjectChain::setNumChannels (std::int64_t count)
{
    AudioObject::setNumChannels (count);
    scratch.setSize ((std::int32_t) numChannels, (std::int32_t) blockSize);
    resizePointers();

    for (auto* child : children)
        if (child != nullptr)
            child->setNumChannels (count);
}

template <typename ProcessChild>
void AudioObjectChain::runChannels (const float* const* inputs, float* const* outputs, std::size_t count,
                                    ProcessChild&& step)
{
    float** a = ping.get();
    float** b = pong.get();

    for (std::int64_t i = 0; i < numChannels; ++i)
    {
        a[i] = const_cast<float*> (inputs[i]); // the input serves as the first work buffer
        b[i] = scratch.getChannel ((std::int32_t) i);
    }

    // Each child reads a and writes b, and the swap makes its output the next child's input. With
    // two children the data goes from input to scratch and back to the input buffers; with one it
    // ends in scratch.
    for (auto* child : children)
    {
        step (*child, a, b);
        std::swap (a, b);
    }

    // After the last swap, a holds the result, or the untouched input if there are no children.
    // The pointer test skips the copy when the result is already in place, as memcpy must not be
    // given overlapping memory.
    for (std::int64_t i = 0; i < numChannels; ++i)
        if (outputs[i] != a[i])
            std::memcpy (outputs[i], a[i], count * sizeof (float));
}

template <typename ProcessChild>
void AudioObjectChain::runOneChannel (const float* input, float* output, std::size_t count, ProcessChild&& step)
{
    // Works on local pointers and scratch channel 0, so it leaves the ping and pong tables alone
    // but needs at least one prepared channel.
    float* a = const_cast<float*> (input);
    float* b = scratch.getChannel (0);

    for (auto* child : children)
    {
        step (*child, a, b);
        std::swap (a, b);
    }

    if (output != a)
        std::memcpy (output, a, count * sizeof (float));
}

void AudioObjectChain::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    runChannels (inputs, outputs, count,
                 [count] (AudioObject& child, float** in, float** out) { child.process (in, out, count); });
}

void AudioObjectChain::processChannel (const float* inputSamples, float* outputSamples, std::size_t count)
{
    runOneChannel (inputSamples, outputSamples, count,
                   [count] (AudioObject& child, float* in, float* out) { child.processChannel (in, out, count); });
}

void AudioObjectChain::process16 (const float* const* inputs, float* const* outputs)
{
    runChannels (inputs, outputs, 16, [] (AudioObject& child, float** in, float** out) { child.process16 (in, out); });
}

void AudioObjectChain::processChannel16 (const float* inputSamples, float* outputSamples)
{
    runOneChannel (inputSamples, outputSamples, 16,
                   [] (AudioObject& child, float* in, float* out) { child.processChannel16 (in, out); });
}

// The child is not prepared or given the channel count here; it receives them at the next prepare
// and setNumChannels calls.
void AudioObjectChain::addChild (AudioObject* child)
{
    children.add (child);
}

void AudioObjectChain::setChild (std::uint64_t index, AudioObject* child)
{
    if (index >= children.size())
        children.resize (index + 1);

    // The new child takes its place before the old one is deleted, so the list does not point at a
    // destroyed node.
    auto* previous = children[index];
    children[index] = child;
    delete previous;
}

} // namespace Morvex
