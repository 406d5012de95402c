#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Morvex
{

/** Copies the first 16 frames of every source channel to the destination at frame position and
    marks the destination as not silent; answers 16. Answers -1 and copies nothing when the
    channel counts differ or fewer than 16 frames lie from position on; 16 at once without
    channels. */
int copySixteenFrames (juce::AudioBuffer<float>& destination, int position, const juce::AudioBuffer<float>& source);

} // namespace Morvex
