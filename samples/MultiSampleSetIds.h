/*
 * Defines the names that set readers write into a multisample set tree and the manager looks up,
 * so both sides share one spelling. Element types come first, then attributes, then the names used
 * inside Waldorf set files. Being inline variables, they are one object each for the whole
 * program, however many sources include the header. They are built during static initialisation,
 * so a global in another source must not use them in its own initialiser.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace Morvex::SetIds
{

/** Element types and attribute names of the multisample set tree, shared by the manager and
    every set reader. */

// Elements
inline const juce::Identifier multiSampleSet { "MultiSampleSet" };
inline const juce::Identifier multiSample { "MultiSample" };
inline const juce::Identifier zone { "Zone" };
inline const juce::Identifier loop { "Loop" };
inline const juce::Identifier sample { "Sample" };

// Attributes
inline const juce::Identifier fullPath { "FullPath" };
inline const juce::Identifier name { "Name" };
inline const juce::Identifier monolithic { "Monolithic" };
inline const juce::Identifier byteOffset { "ByteOffset" };
inline const juce::Identifier byteCount { "ByteCount" };
inline const juce::Identifier overrideSampleMetaData { "OverrideSampleMetaData" };
inline const juce::Identifier rootNote { "RootNote" };
inline const juce::Identifier transpose { "Transpose" };
inline const juce::Identifier level { "Level" };
inline const juce::Identifier lowKey { "LowKey" };
inline const juce::Identifier highKey { "HighKey" };
inline const juce::Identifier lowVel { "LowVel" };
inline const juce::Identifier highVel { "HighVel" };
inline const juce::Identifier relativePath { "RelativePath" };
inline const juce::Identifier fixedPitch { "FixedPitch" };
// Sample::setPitchKeyTracking takes semitones per key, so 100 here equals 1 there.
inline const juce::Identifier pitchKeyTracking { "PitchKeyTracking" }; // cents per key
inline const juce::Identifier keyLevelScale { "KeyLevelScale" };
inline const juce::Identifier velLevelScale { "VelLevelScale" };
inline const juce::Identifier sampleRate { "SampleRate" };
inline const juce::Identifier isStereo { "IsStereo" };
// A tree node holds one value per property name, so a second path, offset and byte count need
// names of their own.
inline const juce::Identifier fullPath2 { "FullPath2" };
inline const juce::Identifier byteOffset2 { "ByteOffset2" };
inline const juce::Identifier byteCount2 { "ByteCount2" };
inline const juce::Identifier start { "Start" };
inline const juce::Identifier end { "End" };
inline const juce::Identifier type { "Type" };
inline const juce::Identifier crossfade { "Crossfade" };
inline const juce::Identifier count { "Count" };
inline const juce::Identifier tune { "Tune" };
inline const juce::Identifier id { "ID" };

// The Waldorf set files' own names
inline const juce::Identifier waldorfSampleSet { "WaldorfSampleSet" };
// Identifiers compare by exact, case-sensitive text, so these must stay spelled as the set files
// have them.
inline const juce::Identifier sampleSet { "SampleSet" };
inline const juce::Identifier sampleProgram { "SampleProgram" };
inline const juce::Identifier path { "Path" };
inline const juce::Identifier version { "Version" };
inline const juce::Identifier filename { "Filename" };
inline const juce::Identifier pitch { "Pitch" };

} // namespace Morvex::SetIds
