#pragma once

#include "samples/MultiSampleSetIds.h"
#include "samples/Sample.h"
#include "samples/StreamingSample.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

namespace Morvex
{

/** The reader base of the multisample set formats: an audio format reader that reads no audio
    but parses a whole set file at construction into a multisample set tree ("MultiSampleSet" >
    "MultiSample" > "Zone" > "Loop").

    Sample rate, bit depth, length and channel count stay 0; reading samples fails. The input
    stream belongs to the reader and is deleted with it. */
class MultiSampleFormatReader : public juce::AudioFormatReader
{
public:
    MultiSampleFormatReader (juce::InputStream* stream, const juce::String& formatName);

    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }

    /** The set tree (a handle to the shared tree); invalid when nothing was parsed. */
    virtual juce::ValueTree getMultiSampleSet() const { return setTree; }

    /** The number of "MultiSample" items; 0 without a tree. */
    virtual int getNumMultiSamples() const { return setTree.getNumChildren(); }

    /** The number of children of an item; 0 for an index out of range (negative included). */
    virtual int getNumZones (int item) const { return getMultiSample (item).getNumChildren(); }

    /** A child of an item; invalid when either index is out of range. */
    virtual juce::ValueTree getZone (int item, int zone) const;

    /** The item-th "MultiSample"; invalid when out of range or without a tree. */
    virtual juce::ValueTree getMultiSample (int item) const;

    /** True when the reader makes its zones' samples itself (createSample). */
    virtual bool hasEmbeddedSamples() const { return false; }

    /** The sample of a zone read from the set file itself; none in the base. */
    virtual Sample* createSample (const juce::ValueTree& zone, int& error);

    /** The streamed sample of a zone; none in the base. */
    virtual StreamingSample* createStreamingSample (const juce::ValueTree& zone, const juce::String& setFilePath,
                                                    int& error);

    /** The path of the file the stream reads, or empty for a stream that reads no file. */
    static juce::String pathOfStream (juce::InputStream* stream);

    /** A fixed-size text field of a binary file: up to maxLength bytes, ending at the first zero
        byte, read as UTF-8 without ever looking past the field. */
    static juce::String textFromBytes (const void* bytes, std::size_t maxLength);

    /** The text after the last separator and before the last ".", when that "." stands at least
        two characters after the separator; otherwise the text after the last separator. */
    static juce::String setNameFromPath (const juce::String& path);

protected:
    juce::ValueTree setTree;
};

} // namespace Morvex
