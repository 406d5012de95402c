#pragma once

#include <memory>

namespace Morvex
{

/** Two one-channel filters for two channels: the object itself (a `Filter`) filters channel 0
    and owns the filter of channel 1. Parameters, notes, resets and prepare go to both;
    `processChannel` alone runs only channel 0. */
template <typename Filter>
class StereoFilterPair : public Filter
{
public:
    StereoFilterPair() { this->numInputs = this->numChannels = 2; }

    void reset() override
    {
        Filter::reset();
        second->reset();
    }

    float prepare (float newSampleRate, std::uint64_t newBlockSize) override
    {
        const float duration = Filter::prepare (newSampleRate, newBlockSize);
        second->prepare (newSampleRate, newBlockSize);
        return duration;
    }

    void setParameter (int index, float value) override
    {
        Filter::setParameter (index, value);
        second->setParameter (index, value);
    }

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override
    {
        Filter::noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
        second->noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
    }

    void process (const float* const* inputs, float* const* outputs, std::size_t count) override
    {
        Filter::processChannel (inputs[0], outputs[0], count);
        second->processChannel (inputs[1], outputs[1], count);
    }

    void process16 (const float* const* inputs, float* const* outputs) override { process (inputs, outputs, 16); }

    /** The filter of channel 1. */
    Filter& right() noexcept { return *second; }

private:
    std::unique_ptr<Filter> second = std::make_unique<Filter>();
};

} // namespace Morvex
