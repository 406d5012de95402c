#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

/** The common base of the multisample set formats (EXS, SoundFont 2, Waldorf): an audio format
    whose reader parses a whole set file into a multisample set tree and reads no audio.

    A format answers a reader only when the set holds at least one "MultiSample"; otherwise the
    stream is given back (or deleted, as the caller asked) so the next format can try it. No
    writers and no memory-mapped readers. */
class MultiSampleFormat : public juce::AudioFormat
{
public:
    MultiSampleFormat (const juce::String& formatName, const juce::StringArray& extensions);

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    /** Opens the file and parses it once (so damaged files fail early), then answers none. */
    juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (const juce::File& file) override;
    using juce::AudioFormat::createMemoryMappedReader;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    using juce::AudioFormat::createWriterFor;

    // Four operations of the format family beyond the framework's; their results are fixed.
    virtual bool reservedQuery() const { return false; }
    virtual void* reservedObjectA() const { return nullptr; }
    virtual void* reservedObjectB() const { return nullptr; }
    virtual bool reservedTreeQuery (juce::ValueTree setTree) const = 0;

protected:
    /** The subclass's reader on the stream (parsed at construction). */
    virtual juce::AudioFormatReader* makeReader (juce::InputStream* stream) = 0;
};
