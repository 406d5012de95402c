#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdint>

namespace Morvex
{

/** A reader of headerless interleaved sample words (the SoundFont "smpl" data) that hands out
    DestFormat values directly: it is marked as floating-point data, so the framework's reads
    pass its output through unconverted.

    Format name "Raw file"; sample rate, length and channel count stay 0 until the user sets
    them; frame 0 lies at the data start. Like every framework reader it deletes its stream when
    destroyed unless the user detaches it first (`input = nullptr`). */
template <typename DestFormat, typename SourceFormat, typename SourceEndianness>
class RawAudioFormatReader : public juce::AudioFormatReader
{
public:
    explicit RawAudioFormatReader (juce::InputStream* stream) : juce::AudioFormatReader (stream, "Raw file")
    {
        bitsPerSample = (unsigned int) (SourceFormat::bytesPerSample * 8);
        numChannels = 1;
        usesFloatingPointData = true;
        sampleRate = 0;
        lengthInSamples = 0;
    }

    /** Byte position of frame 0 in the stream. */
    virtual void setDataStartOffset (std::int64_t offset) { dataStart = offset; }

    /** Reads frames in chunks of at most 5760 bytes; missing bytes (a stream that ends early) and
        frames past the length read as zeros. Always answers true. */
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                           startSampleInFile, numSamples, lengthInSamples);

        if (numSamples <= 0 || numChannels == 0)
            return true;

        const int bytesPerFrame = (int) numChannels * SourceFormat::bytesPerSample;
        const int framesPerChunk = chunkBytes / bytesPerFrame;

        if (framesPerChunk <= 0)
            return true;

        input->setPosition (dataStart + startSampleInFile * bytesPerFrame);

        while (numSamples > 0)
        {
            const int frames = std::min (numSamples, framesPerChunk);
            const int wanted = frames * bytesPerFrame;
            const int got = std::max (0, input->read (chunk, wanted));
            std::fill (chunk + got, chunk + wanted, (char) 0);

            for (int c = 0; c < numDestChannels && c < (int) numChannels; ++c)
            {
                if (destChannels[c] == nullptr)
                    continue;

                using Source = juce::AudioData::Pointer<SourceFormat, SourceEndianness, juce::AudioData::Interleaved,
                                                        juce::AudioData::Const>;
                using Dest = juce::AudioData::Pointer<DestFormat, juce::AudioData::NativeEndian,
                                                      juce::AudioData::NonInterleaved, juce::AudioData::NonConst>;

                Source source (chunk + c * SourceFormat::bytesPerSample, (int) numChannels);
                Dest dest (reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer);
                dest.convertSamples (source, frames);
            }

            startOffsetInDestBuffer += frames;
            numSamples -= frames;
        }

        return true;
    }

private:
    static constexpr int chunkBytes = 5760;
    char chunk[chunkBytes];
    std::int64_t dataStart = 0;
};

using RawInt16Reader = RawAudioFormatReader<juce::AudioData::Float32, juce::AudioData::Int16, juce::AudioData::LittleEndian>;

} // namespace Morvex
