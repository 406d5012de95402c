/*
 * Supplies what set readers share: bounds-checked access to the parsed tree, sample factories that
 * make nothing until overridden, and helpers for paths and fixed-size text. Bad indexes give
 * invalid trees instead of errors, so lookups can be chained.
 */
#include "MultiSampleFormatReader.h"

#include "utilities/platform/GuardedFileInputStream.h"

#include <cstring>
#include <string>

namespace Morvex
{

MultiSampleFormatReader::MultiSampleFormatReader (juce::InputStream* stream, const juce::String& formatName)
    : juce::AudioFormatReader (stream, formatName)
{
    sampleRate = 0;
    bitsPerSample = 0;
    lengthInSamples = 0;
    numChannels = 0;
}

juce::ValueTree MultiSampleFormatReader::getMultiSample (int item) const
{
    // As unsigned, a negative index becomes a huge one, so a single comparison covers both ends of
    // the range.
    return (unsigned int) item < (unsigned int) setTree.getNumChildren() ? setTree.getChild (item) : juce::ValueTree();
}

juce::ValueTree MultiSampleFormatReader::getZone (int item, int zone) const
{
    // An invalid item has no children, so every zone index then fails the check below.
    const auto multiSample = getMultiSample (item);
    return (unsigned int) zone < (unsigned int) multiSample.getNumChildren() ? multiSample.getChild (zone)
                                                                            : juce::ValueTree();
}

Sample* MultiSampleFormatReader::createSample (const juce::ValueTree&, int&)
{
    return nullptr;
}

StreamingSample* MultiSampleFormatReader::createStreamingSample (const juce::ValueTree&, const juce::String&, int&)
{
    return nullptr;
}

juce::String MultiSampleFormatReader::pathOfStream (juce::InputStream* stream)
{
    // A null stream fails both casts and gives an empty path.
    if (auto* fileStream = dynamic_cast<brackvane_utilities::GuardedFileInputStream*> (stream))
        return fileStream->getFile().getFullPathName();

    if (auto* fileStream = dynamic_cast<juce::FileInputStream*> (stream))
        return fileStream->getFile().getFullPathName();

    return {};
}

juce::String MultiSampleFormatReader::textFromBytes (const void* bytes, std::size_t maxLength)
{
    const auto* start = static_cast<const char*> (bytes);
    const std::string text (start, strnlen (start, maxLength)); // a copy ends in a zero byte
    return juce::String::fromUTF8 (text.c_str(), (int) text.size());
}

juce::String MultiSampleFormatReader::setNameFromPath (const juce::String& path)
{
    // Without a separator this is -1, so the name starts at index 0.
    const int slash = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const int dot = path.lastIndexOfChar ('.');
    const auto afterSlash = path.substring (slash + 1);

    // "/sets/a.b" has its slash at 5 and dot at 7, giving "a"; "/sets/.b" has the dot at 6 and
    // stays ".b".
    return dot >= slash + 2 ? path.substring (slash + 1, dot) : afterSlash;
}

} // namespace Morvex
