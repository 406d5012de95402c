#pragma once

#include "samples/Sample.h"
#include "samples/StreamingSample.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

namespace Morvex
{

/** Turns WAV and AIFF files into samples, applying the root note, tuning and loops they carry.

    One per process. Files are opened through the sample container registry, so containers are
    unscrambled; audio is shared through the sample data and streaming data caches, so the first
    load of a path reads the file and later loads (while the data lives) read only the metadata.

    Sample paths must be absolute; they are used in their long form (toLongPath) as the sample's
    path and cache key. Loading operations write an error code: 0 loaded; 1 the path is not
    absolute or the file cannot be opened; 2 no format reads the file; 3 no sample data or no
    file found by a search. They never throw on bad files: damaged chunks, absurd sizes and loop
    tables give an error or switched-off loops within bounded time and memory. */
class SampleManager
{
public:
    static SampleManager& getInstance();

    /** Error codes written by the loading operations. */
    enum Error { ok = 0, cannotOpen = 1, noFormat = 2, noData = 3 };

    /** 0 when a registered format reads the file (read plainly), else 2. */
    virtual int checkFile (const juce::File& file);

    /** Searches searchFolder and its subfolders for a file named like path's file name (case
        ignored) and loads the first found; error 3 when none is found. */
    virtual Sample* findAndLoadSample (const std::string& path, const juce::File& searchFolder, int& error);

    /** A new sample for path with the reader's metadata and the cached or newly read data; no
        data when the audio holds more than SampleData::maxValues. The reader stays the caller's. */
    virtual Sample* createSample (const std::string& path, juce::AudioFormatReader& reader, bool convert);

    /** Loads the audio file image that starts at byteOffset in setFile; samplePath (long form)
        names the sample and its data. The byte count is not needed: the image's own header
        ends it. */
    virtual Sample* loadSampleAt (const std::string& setFile, const std::string& samplePath,
                                  std::int64_t byteOffset, std::int64_t byteCount, int& error);

    virtual Sample* loadSample (const std::string& path, int& error);

    virtual StreamingSample* findAndLoadStreamingSample (const std::string& path, const juce::File& searchFolder,
                                                         int& error);

    /** A new streamed sample; the reader passes to new streaming data, or is deleted when the
        path's data is cached already. */
    virtual StreamingSample* createStreamingSample (const std::string& path,
                                                    std::unique_ptr<juce::AudioFormatReader> reader, bool convert);

    virtual StreamingSample* loadStreamingSampleAt (const std::string& setFile, const std::string& samplePath,
                                                    std::int64_t byteOffset, std::int64_t byteCount, int& error);

    virtual StreamingSample* loadStreamingSample (const std::string& path, int& error);

    /** Sample rate, root note and loops from the reader's metadata ("WAV file" and "AIFF file"
        readers), then every loop that does not fit the file is switched off. */
    virtual void applyMetadata (Sample& sample, juce::AudioFormatReader& reader);

    virtual ~SampleManager();

    /** The cached data of path, or new data filled once from the reader (all frames, as
        normalised floats when convert is true). The caller owns the returned reference. */
    virtual SampleData* loadSampleData (const std::string& path, juce::AudioFormatReader& reader, bool convert);

    virtual StreamingSampleData* getStreamingSampleData (const std::string& path,
                                                         std::unique_ptr<juce::AudioFormatReader> reader, bool convert);

    /** A reader for the file at path (opened through the registry); error 1 or 2 and none on
        failure. */
    std::unique_ptr<juce::AudioFormatReader> createReaderFor (const std::string& path, int& error);

    /** A reader for the audio file image at the stream's position, guarded against damaged chunk
        walks; none when no format reads it or its channel or bit counts are absurd. A length
        claimed past the audio the image holds is cut to it (and logged). */
    std::unique_ptr<juce::AudioFormatReader> createReaderFor (std::unique_ptr<juce::InputStream> stream);

    /** "*.wav;*.bwf;*.aiff;*.aif", then ";" and the container wildcards. */
    juce::String getWildcardForAllFormats() const;

    /** The most frames a reader may claim when the file holds the given number of audio bytes
        (negative: unknown), so a header that promises more audio than the file holds costs no
        memory. */
    static std::int64_t plausibleLength (const juce::AudioFormatReader& reader, std::int64_t audioBytes);

protected:
    SampleManager();

private:
    /** A reader for the audio file image at byteOffset in setFile (the sample path must be
        absolute); error 1 or 2 and none on failure. */
    std::unique_ptr<juce::AudioFormatReader> createReaderAt (const std::string& setFile, const std::string& samplePath,
                                                             std::int64_t byteOffset, int& error);

    /** The sample, or none with error 3 (and the sample released) when it has no data. */
    static Sample* keepIfItHasData (Sample* sample, int& error);

    juce::AudioFormatManager formatManager;
};

} // namespace Morvex
