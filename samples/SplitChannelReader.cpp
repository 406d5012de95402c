/*
 * Presents several mono readers as one multichannel reader: the constructor settles a common
 * format, and readSamples passes each requested channel to the reader with the same index.
 */
#include "SplitChannelReader.h"

#include <algorithm>

namespace Morvex
{

SplitChannelReader::SplitChannelReader (std::vector<std::unique_ptr<juce::AudioFormatReader>> channelReaders)
    : juce::AudioFormatReader (nullptr, "Split channels"), channels (std::move (channelReaders))
{
    numChannels = (unsigned int) channels.size();
    lengthInSamples = channels.empty() ? 0 : channels.front()->lengthInSamples;

    // The shortest block sets the length: with 1000 and 998 frames the result is 998, so the
    // common length fits each reader.
    for (const auto& channel : channels)
        lengthInSamples = std::min (lengthInSamples, channel->lengthInSamples);

    if (! channels.empty())
    {
        sampleRate = channels.front()->sampleRate;
        bitsPerSample = channels.front()->bitsPerSample;
        usesFloatingPointData = channels.front()->usesFloatingPointData;
    }
}

bool SplitChannelReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                      juce::int64 startSampleInFile, int numSamples)
{
    bool ok = true;

    for (int c = 0; c < numDestChannels; ++c)
    {
        if (destChannels[c] == nullptr)
            continue;

        if (c >= (int) channels.size())
        {
            std::fill (destChannels[c] + startOffsetInDestBuffer, destChannels[c] + startOffsetInDestBuffer + numSamples, 0);
            continue;
        }

        int* one[] = { destChannels[c] };
        // Each reader writes its own channel 0 through the one-entry array. The read stands before
        // "&& ok", so a failed channel does not keep later ones from being read.
        ok = channels[(std::size_t) c]->readSamples (one, 1, startOffsetInDestBuffer, startSampleInFile, numSamples) && ok;
    }

    return ok;
}

} // namespace Morvex
