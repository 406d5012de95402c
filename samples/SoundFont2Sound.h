#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace Morvex
{

/** One playable region of a SoundFont 2 preset: a preset zone combined with one instrument
    zone, with the sample header's data positions and the generators applied. Frame positions
    count from the start of the "smpl" chunk's data. */
struct SoundFont2Region
{
    enum LoopMode { noLoop = 0, oneShot, loopContinuous, loopSustain };

    int sampleType = 1;                 // 1 mono, 2 right, 4 left, 8 linked (0x8000 set: ROM)
    std::int64_t linkedStart = 0, linkedEnd = 0; // the linked sample header's data
    double sampleRate = 44100.0;
    std::int64_t offset = 0, end = 0;   // the region's data, start and end offsets applied
    LoopMode loopMode = noLoop;
    std::int64_t loopStart = 0, loopEnd = 0;
    int lowKey = 0, highKey = 127, lowVelocity = 0, highVelocity = 127;
    int transpose = 0;                  // semitones
    int tune = 0;                       // cents
    int pitchKeyCenter = 60;
    int pitchKeyTracking = 100;         // cents per key; 0: the pitch does not follow the key
    double volume = 0.0;                // dB
    double ampVelocityTracking = 100.0; // percent
};

struct SoundFont2Preset
{
    juce::String name;
    int bank = 0, program = 0;
    std::vector<SoundFont2Region> regions;
};

/** What a SoundFont 2 file's preset data says: its presets with their regions, and the problems
    met while reading it. */
struct SoundFont2Sound
{
    std::vector<SoundFont2Preset> presets;
    juce::StringArray errors;

    int getNumPresets() const { return (int) presets.size(); }
};

} // namespace Morvex
