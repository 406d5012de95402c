#pragma once

#include "samples/SoundFont2Sound.h"

namespace Morvex
{

/** Reads the preset data ("pdta") of a SoundFont 2 file (RIFF "sfbk") into a SoundFont2Sound.

    Global preset and instrument zones apply to every zone of their preset or instrument;
    instrument generators are absolute, preset generators add to them (key and velocity ranges
    intersect). Every index and range from the file is checked against the records present, and
    the work is bounded (at most maxRegions regions, a fixed number of zone visits), so damaged or
    hostile files end with what was read and an error text, never with a crash or a hang. */
class SoundFont2Parser
{
public:
    static constexpr int maxRegions = 65536;

    /** RIFF chunk header: the id (for "RIFF" and "LIST" the type after the size), the data size
        (for lists counted from after the type) and where the data starts. */
    struct Chunk
    {
        char id[5] = {};
        std::int64_t size = 0;
        std::int64_t dataStart = 0;

        std::int64_t next() const { return dataStart + size + (size & 1); }
        bool is (const char* fourCC) const { return std::memcmp (id, fourCC, 4) == 0; }
    };

    /** Reads a chunk header at the stream's position; false when the stream ends first. */
    static bool readChunk (juce::InputStream& stream, Chunk& chunk);

    /** Reads the presets of the file into the sound; problems go to the sound's error list. */
    static void parse (juce::InputStream& stream, SoundFont2Sound& sound);
};

} // namespace Morvex
