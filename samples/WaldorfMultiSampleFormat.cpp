/*
 * Passes the set's name and its .xml extension to the base class, and gives each stream its own
 * reader, which parses on construction.
 */
#include "WaldorfMultiSampleFormat.h"

#include "samples/WaldorfMultiSampleSetFormatReader.h"

namespace Morvex
{

WaldorfMultiSampleFormat::WaldorfMultiSampleFormat() : MultiSampleFormat ("Waldorf Multisample Set File", { ".xml" }) {}

juce::AudioFormatReader* WaldorfMultiSampleFormat::makeReader (juce::InputStream* stream)
{
    return new WaldorfMultiSampleSetFormatReader (stream);
}

} // namespace Morvex
