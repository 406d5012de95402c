#pragma once

#include "samples/MultiSampleFormatReader.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Morvex
{

/** Imports an EXS instrument (".exs", either byte order) into a multisample set tree: one
    "MultiSample" per group that has zones, then one named "Default" for the zones without a
    group; one "Zone" with one "Loop" per EXS zone. Samples stay where the file points: separate
    audio files, or audio data inside the EXS file ("Monolithic" zones).

    The file is a 124-byte instrument header and a run of chunks, each with an 84-byte header
    (type in byte 3, data size at 4, index at 8, flags at 12, "TBOS" or "SOBT" at 16, name at
    20). Parsing stops at the first chunk header that is short or carries another magic; every
    step moves forward, so a damaged file ends the walk within its length. Zones that name a
    missing group or sample are skipped; counts in the header allocate nothing. */
class EXSMultiSampleSetFormatReader : public MultiSampleFormatReader
{
public:
    explicit EXSMultiSampleSetFormatReader (juce::InputStream* stream);

    /** The "MultiSample" of zone list i (groups in file order, the zones without a group last);
        invalid for an empty list. */
    juce::ValueTree createMultiSample (std::size_t listIndex, const juce::String& setPath) const;

    /** The folder field of a sample chunk as a local path: a Unix path stays, a colon-separated
        path ("Disk:Samples") becomes "/Disk/Samples", a drive path stays as it is. */
    static juce::String toLocalSamplePath (const char* folderField);

    static constexpr int chunkHeaderSize = 84;

private:
    struct Chunk
    {
        std::vector<std::uint8_t> bytes; // header + the data part kept
        std::int64_t dataPosition = 0;   // sample chunks: where the audio data starts
        std::int64_t dataSize = 0;
    };

    std::uint32_t word (const Chunk& chunk, std::size_t offset) const;
    juce::ValueTree createZone (const Chunk* group, const Chunk& zone, const juce::String& embeddedFolder) const;
    void parse();

    bool bigEndian = false;
    std::uint32_t groupCount = 0, sampleCount = 0, parameterCount = 0;
    juce::String instrumentName;
    std::vector<Chunk> groups, samples;
    std::map<std::uint32_t, std::vector<Chunk>> zonesByGroup; // group index < group count
    std::vector<Chunk> ungroupedZones;
    std::map<std::uint32_t, Chunk> parameters;
};

} // namespace Morvex
