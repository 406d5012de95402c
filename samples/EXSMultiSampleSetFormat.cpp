/*
 * Hands the .exs extension and the format's name to the base class and makes a new reader per
 * stream.
 */
#include "EXSMultiSampleSetFormat.h"

#include "samples/EXSMultiSampleSetFormatReader.h"

namespace Morvex
{

EXSMultiSampleSetFormat::EXSMultiSampleSetFormat() : MultiSampleFormat ("EXS Multisample Set File", { ".exs" }) {}

juce::AudioFormatReader* EXSMultiSampleSetFormat::makeReader (juce::InputStream* stream)
{
    return new EXSMultiSampleSetFormatReader (stream);
}

} // namespace Morvex
