#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace Morvex
{

/** An audio reader whose channels come from separate mono readers, each over its own block of
    data (the two halves of a SoundFont stereo pair lie in two blocks of the "smpl" chunk).

    Takes the channel readers' common format: the first one's sample rate, bit depth and data
    kind, and the shortest length. A channel asked for that has no reader reads as zeros. */
class SplitChannelReader : public juce::AudioFormatReader
{
public:
    /** The readers (mono, at least one) become channels 0, 1, ... in order. */
    explicit SplitChannelReader (std::vector<std::unique_ptr<juce::AudioFormatReader>> channelReaders);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    std::vector<std::unique_ptr<juce::AudioFormatReader>> channels;
};

} // namespace Morvex
