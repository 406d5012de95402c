/*
 * Names the format and its file extensions, and makes a new SoundFontFormatReader for each stream
 * it is given.
 */
#include "SoundFontFormat.h"

#include "samples/SoundFontFormatReader.h"

namespace Morvex
{

SoundFontFormat::SoundFontFormat() : MultiSampleFormat ("Sound Font file", { ".sf2", ".corvantsample" }) {}

juce::AudioFormatReader* SoundFontFormat::makeReader (juce::InputStream* stream)
{
    return new SoundFontFormatReader (stream);
}

} // namespace Morvex
