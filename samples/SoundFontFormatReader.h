#pragma once

#include "samples/MultiSampleFormatReader.h"
#include "samples/SoundFont2Sound.h"

namespace Morvex
{

/** Reads a SoundFont 2 file ("sfbk") into a multisample set tree: one "MultiSample" per preset,
    one "Zone" per region (left halves of stereo pairs are reached through their right halves).

    The audio stays in the file's "smpl" chunk: every zone is "Monolithic", names its 16-bit data
    by byte offset and count, and this reader makes the zones' samples itself. A zone's
    "FullPath" is the set path, "/" and the data's byte offset, so regions sharing sample data
    share one loaded copy. */
class SoundFontFormatReader : public MultiSampleFormatReader
{
public:
    explicit SoundFontFormatReader (juce::InputStream* stream);

    bool hasEmbeddedSamples() const override { return true; }

    /** The zone's sample from the "smpl" data (a stereo zone: the left data in channel 0, the
        right in channel 1), shared through the sample data cache. None for a non-"Zone" tree. */
    Sample* createSample (const juce::ValueTree& zone, int& error) override;

    /** A streamed sample reading the zone's data through its own stream on the set file (a
        stereo zone: one stream per block, the left data in channel 0, the right in channel 1);
        error 1 when that file cannot be opened. */
    StreamingSample* createStreamingSample (const juce::ValueTree& zone, const juce::String& setFilePath,
                                            int& error) override;

    /** The text of the "INAM" chunk of the "INFO" list; empty when there is none. */
    virtual juce::String readBankName();

    /** Finds the "smpl" chunk inside the "sdta" list and stores where its data starts. */
    virtual bool findSampleChunk();

    /** Builds the set tree from the parsed presets. */
    virtual void buildTree();

    const SoundFont2Sound& getSound() const { return sound; }
    std::int64_t getSampleDataPosition() const { return sampleDataPosition; }

private:
    juce::ValueTree buildItem (int preset, const juce::String& path) const;
    juce::ValueTree buildZone (const SoundFont2Region& region, const juce::String& path) const;

    /** Walks the chunks of a RIFF list from start to end; answers the first with the id. */
    bool findChunk (std::int64_t start, std::int64_t end, const char* id, std::int64_t& dataStart,
                    std::int64_t& size);

    SoundFont2Sound sound;
    std::int64_t sampleDataPosition = 0;
};

} // namespace Morvex
