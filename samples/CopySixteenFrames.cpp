/*
 * Copies one fixed 16-frame block channel by channel, once a single guard has checked both
 * buffers, so a refused call writes nothing.
 */
#include "CopySixteenFrames.h"

namespace Morvex
{

int copySixteenFrames (juce::AudioBuffer<float>& destination, int position, const juce::AudioBuffer<float>& source)
{
    constexpr int frames = 16;
    const int channels = destination.getNumChannels();

    // With position known to be non-negative, the subtraction cannot overflow as position + frames
    // could.
    if (channels != source.getNumChannels() || position < 0 || destination.getNumSamples() - position < frames
        || source.getNumSamples() < frames)
        return channels == 0 && source.getNumChannels() == 0 ? frames : -1;

    for (int c = 0; c < channels; ++c)
        destination.copyFrom (c, position, source, c, 0, frames);

    return frames;
}

} // namespace Morvex
