/*
 * Turns a stream into a multisample set reader by letting the subclass parse it and keeping the
 * result only if it holds items.
 */
#include "MultiSampleFormat.h"

#include "samples/MultiSampleFormatReader.h"
#include "samples/SampleFileTypeRegistry.h"

MultiSampleFormat::MultiSampleFormat (const juce::String& formatName, const juce::StringArray& extensions)
    : juce::AudioFormat (formatName, extensions)
{
}

juce::AudioFormatReader* MultiSampleFormat::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr)
        return nullptr;

    std::unique_ptr<juce::AudioFormatReader> reader (makeReader (stream));
    auto* setReader = dynamic_cast<Morvex::MultiSampleFormatReader*> (reader.get());

    if (setReader != nullptr && setReader->getNumMultiSamples() >= 1)
        return reader.release();

    // The reader deletes its input when destroyed, so the stream is detached first if the caller
    // keeps it.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

juce::MemoryMappedAudioFormatReader* MultiSampleFormat::createMemoryMappedReader (const juce::File& file)
{
    // The stream is freed either way: by the failed attempt, or with the reader deleted here.
    if (auto* stream = Morvex::SampleFileTypeRegistry::openPlainStream (file).release())
        delete createReaderFor (stream, true);

    return nullptr;
}
