/*
 * Opens WAV and AIFF audio, checks what the headers claim, and builds samples held in memory or
 * streamed from disk. Each load runs the same way: a path or a set file with an offset becomes a
 * stream, createReaderFor turns that into a checked reader, and createSample or
 * createStreamingSample combines the reader's metadata with audio data cached by path. The cut
 * frame count left in the reader bounds both the memory reserved and the loops accepted. Samples
 * and data are reference counted, so each function that receives a data reference has to give it
 * back.
 */
#include "SampleManager.h"

#include "samples/GuardedInputStream.h"
#include "samples/SampleFileTypeRegistry.h"
#include "utilities/PathHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>

namespace Morvex
{
namespace
{
constexpr int maxChannels = 64;
constexpr unsigned int maxBitsPerSample = 64;

/** The reader's metadata with keys compared ignoring case (as the framework's table does),
    hashed once so that loops over many entries stay linear. */
class Metadata
{
public:
    // Keys are lowered here and again in find, so both sides must keep using the same folding or
    // lookups will miss.
    explicit Metadata (const juce::StringPairArray& values)
    {
        for (int i = 0; i < values.size(); ++i)
            entries.emplace (values.getAllKeys()[i].toLowerCase().toStdString(), values.getAllValues()[i]);
    }

    bool contains (const juce::String& key) const { return find (key) != nullptr; }

    /** The value under key as a C decimal conversion (white space, sign, digits; no digits gives
        0), saturated to the 32-bit range; the default when the key is missing. */
    int getInt (const juce::String& key, int defaultValue) const
    {
        const auto* text = find (key);

        if (text == nullptr)
            return defaultValue;

        // Parsing in 64 bits leaves room to clamp: "3000000000" becomes 2147483647 instead of
        // wrapping to a negative number.
        const long long value = std::strtoll (text->toRawUTF8(), nullptr, 10);
        return (int) std::clamp<long long> (value, INT_MIN, INT_MAX);
    }

    // Goes through getInt, so a negative number wraps after the clamp: "-1" comes back as
    // 4294967295.
    std::uint32_t getUnsigned (const juce::String& key, int defaultValue) const
    {
        return (std::uint32_t) getInt (key, defaultValue);
    }

    double getDouble (const juce::String& key, double defaultValue) const
    {
        const auto* text = find (key);
        return text == nullptr ? defaultValue : text->getDoubleValue();
    }

private:
    const juce::String* find (const juce::String& key) const
    {
        const auto found = entries.find (key.toLowerCase().toStdString());
        return found == entries.end() ? nullptr : &found->second;
    }

    std::unordered_map<std::string, juce::String> entries;
};

// Paths are held as UTF-8 in std::string, so they are decoded explicitly; JUCE's plain char
// constructor expects ASCII.
juce::File fileForPath (const std::string& longPath)
{
    return juce::File (juce::String::fromUTF8 (longPath.c_str()));
}

// Sets the root note from the sampler data or, failing that, from the acid data, then adds the
// listed loops, or one loop computed from tempo and beats when none are listed. Loops may still
// run past the audio here; applyMetadata checks them afterwards.
void applyWavMetadata (Sample& sample, const Metadata& values, const juce::AudioFormatReader& reader)
{
    const int unityNote = values.getInt ("MidiUnityNote", -1);
    float rootNote = -1.0f;

    // The pitch fraction counts in 1/2^32 of a note: unity note 60 with fraction 1073741824 and no
    // detune gives 60.25. A root of -1 means the file names none.
    if (unityNote >= 0)
        rootNote = (float) unityNote + (float) values.getInt ("MidiPitchFraction", 0) * (1.0f / 4294967296.0f)
                   + (float) values.getInt ("Detune", 0) / 127.0f;
    else if (values.getInt ("acid root set", 0) == 1)
        rootNote = (float) values.getInt ("acid root note", -1);

    sample.setRootNote (rootNote);

    const int numLoops = values.getInt ("NumSampleLoops", 0);

    // The count is the file's claim; the framework lists only the loops the chunk really holds,
    // so the first missing entry ends the table (a count of 0x7FFFFFFF costs nothing).
    for (int i = 0; i < numLoops; ++i)
    {
        const juce::String prefix ("Loop" + juce::String (i));

        if (! values.contains (prefix + "Start"))
            break;

        const auto fraction = values.getUnsigned (prefix + "Fraction", 0);
        const int type = values.getInt (prefix + "Type", -1);
        const auto start = (double) values.getUnsigned (prefix + "Start", 0);
        const auto lastFrame = values.getUnsigned (prefix + "End", 0);
        const int playCount = values.getInt (prefix + "PlayCount", 0);
        const int identifier = values.getInt (prefix + "Identifier", 0);

        // The chunk names the loop's last frame; an end of 0 loops to the end of the file.
        const auto end = lastFrame == 0 ? (double) std::max<std::int64_t> (0, reader.lengthInSamples)
                                        : (double) lastFrame + 1.0 + fraction / 4294967295.0;
        // Loop ends are exclusive from here on: start 100 with last frame 199 gives end 200, a
        // loop of 100 frames. File type 0 becomes 1 and type 1 becomes 2, while other types and
        // reversed loops become 0, which is off.
        const int loopType = end < start ? 0 : type == 0 ? 1 : type == 1 ? 2 : 0;

        // A reversed loop is stored with its end raised to its start, so no loop is handed over
        // with a negative length.
        sample.setLoop (identifier, loopType, playCount, start, std::max (end, start), 0.0, 0.0f);
    }

    // The default of 1 means a file without acid data gets no loop.
    if (numLoops == 0 && values.getInt ("acid one shot", 1) == 0)
    {
        const auto tempo = values.getDouble ("acid tempo", 120.0);
        const auto beats = values.getUnsigned ("acid beats", 0);
        // Beats times seconds per beat times rate: 8 beats at 120 and 44100 Hz give 176400 frames.
        // A tempo of 0 with some beats gives infinity, which the min below caps at the file's
        // length; with no beats it gives NaN, which fails the test, as a negative length does.
        const float length = (float) beats * (float) reader.sampleRate * 60.0f / (float) tempo;

        if (length > 0.0f)
            sample.setLoop (0, 1, 0, 0.0, std::min ((double) reader.lengthInSamples, (double) length), 0.0, 0.0f);
    }
}

// AIFF loops name markers by identifier instead of holding frame positions, so each end is
// resolved through the cue list. The type numbers differ from WAV's: here 1 and 2 pass through
// unchanged and anything else is off.
void applyAiffMetadata (Sample& sample, const Metadata& values)
{
    const int unityNote = values.getInt ("MidiUnityNote", -1);
    sample.setRootNote (unityNote >= 0 ? (float) unityNote + (float) values.getInt ("Detune", 0) / 127.0f : -1.0f);

    // Walks Cue0, Cue1 and so on until a number is missing, so the scan ends with the entries
    // really present. An unknown identifier gives offset 0.
    const auto markerOffset = [&values] (int identifier) -> std::uint32_t
    {
        for (int k = 0;; ++k)
        {
            const juce::String prefix ("Cue" + juce::String (k));

            if (! values.contains (prefix + "Identifier"))
                return 0;

            if (values.getInt (prefix + "Identifier", 0) == identifier)
                return values.getUnsigned (prefix + "Offset", 0);
        }
    };

    // An AIFF instrument chunk has two loops, sustain and release. Nothing is added to the end,
    // unlike for WAV, because an AIFF marker lies between frames.
    for (int i = 0; i < 2; ++i)
    {
        const juce::String prefix ("Loop" + juce::String (i));
        const int type = values.getInt (prefix + "Type", 0);
        const auto start = (double) markerOffset (values.getInt (prefix + "StartIdentifier", 1));
        const auto end = (double) markerOffset (values.getInt (prefix + "EndIdentifier", 1));
        const int loopType = end < start ? 0 : type == 1 ? 1 : type == 2 ? 2 : 0;

        sample.setLoop (i, loopType, 0, start, std::max (end, start), 0.0, 0.0f);
    }
}
} // namespace

SampleManager& SampleManager::getInstance()
{
    static SampleManager manager;
    return manager;
}

SampleManager::SampleManager()
{
    // The format manager takes ownership of both objects; the flag makes WAV the default format.
    formatManager.registerFormat (new juce::WavAudioFormat(), true);
    formatManager.registerFormat (new juce::AiffAudioFormat(), false);
}

SampleManager::~SampleManager() = default;

std::int64_t SampleManager::plausibleLength (const juce::AudioFormatReader& reader, std::int64_t audioBytes)
{
    const auto length = std::max<std::int64_t> (0, reader.lengthInSamples);

    if (audioBytes < 0 || reader.numChannels == 0 || reader.bitsPerSample == 0)
        return length;

    // Counted in bits and rounded down to whole frames: 1000 bytes of 16-bit stereo are 8000 / 32
    // = 250 frames. The zero checks above keep this divisor from being 0.
    const auto bitsPerFrame = (std::int64_t) reader.numChannels * (std::int64_t) reader.bitsPerSample;
    return std::min (length, audioBytes * 8 / bitsPerFrame);
}

std::unique_ptr<juce::AudioFormatReader> SampleManager::createReaderFor (std::unique_ptr<juce::InputStream> stream)
{
    if (stream == nullptr)
        return {};

    // The chunk layout is inspected on the bare stream first, so an implausible file is turned
    // away before a format parses it.
    const auto layout = GuardedInputStream::inspectChunks (*stream);

    if (! layout.plausible)
        return {};

    // The audio bytes the file holds: from the audio chunk (or the image's start) to the end of
    // the outer chunk or of the stream.
    const auto audioBytes = std::max<std::int64_t> (0, layout.end - (layout.audioStart >= 0 ? layout.audioStart
                                                                                           : stream->getPosition()));
    // The stream is moved away here, so everything needed from it, such as the position used for
    // audioBytes, has to be read earlier.
    std::unique_ptr<juce::AudioFormatReader> reader (
        formatManager.createReaderFor (std::make_unique<GuardedInputStream> (std::move (stream))));

    if (reader == nullptr)
        return {};

    // These limits come before the reader's numbers are used for sizes and pointer tables. Writing
    // the rate test as a negated comparison also rejects NaN.
    if (reader->numChannels == 0 || reader->numChannels > (unsigned int) maxChannels || reader->bitsPerSample == 0
        || reader->bitsPerSample > maxBitsPerSample || reader->bitsPerSample % 8 != 0 || ! (reader->sampleRate > 0.0))
        return {};

    const auto length = plausibleLength (*reader, audioBytes);

    if (length < reader->lengthInSamples)
        juce::Logger::writeToLog ("Audio file claims " + juce::String (reader->lengthInSamples) + " frames but holds "
                                  + juce::String (length) + "; reading those.");

    // Later steps trust this field: loadSampleData reserves memory by it and applyMetadata
    // measures loops against it.
    reader->lengthInSamples = length;
    return reader;
}

std::unique_ptr<juce::AudioFormatReader> SampleManager::createReaderFor (const std::string& path, int& error)
{
    error = ok;

    if (! brackvane_utilities::hasDrivePrefix (path))
    {
        error = cannotOpen;
        return {};
    }

    auto stream = SampleFileTypeRegistry::getInstance().openInputStream (fileForPath (brackvane_utilities::toLongPath (path)));

    if (stream == nullptr)
    {
        error = cannotOpen;
        return {};
    }

    // The other overload reads the image from the stream's current position, so a whole file has
    // to start at 0.
    stream->setPosition (0);
    auto reader = createReaderFor (std::move (stream));

    if (reader == nullptr)
        error = noFormat;

    return reader;
}

// Uses the plain stream, so a container is judged by its scrambled bytes. A file that cannot be
// opened also gives noFormat, not cannotOpen.
int SampleManager::checkFile (const juce::File& file)
{
    auto stream = SampleFileTypeRegistry::openPlainStream (file);
    return stream != nullptr && createReaderFor (std::move (stream)) != nullptr ? ok : noFormat;
}

Sample* SampleManager::loadSample (const std::string& path, int& error)
{
    const auto reader = createReaderFor (path, error);

    if (reader == nullptr)
        return nullptr;

    // The reader is needed even when the audio is cached, because each new sample takes its
    // metadata from it.
    return keepIfItHasData (createSample (brackvane_utilities::toLongPath (path), *reader, true), error);
}

std::unique_ptr<juce::AudioFormatReader> SampleManager::createReaderAt (const std::string& setFile,
                                                                       const std::string& samplePath,
                                                                       std::int64_t byteOffset, int& error)
{
    error = ok;

    if (! brackvane_utilities::hasDrivePrefix (samplePath))
    {
        error = cannotOpen;
        return {};
    }

    auto stream = SampleFileTypeRegistry::getInstance().openInputStream (fileForPath (brackvane_utilities::toLongPath (setFile)));

    if (stream == nullptr)
    {
        error = cannotOpen;
        return {};
    }

    // A negative offset is treated as the start of the set file.
    stream->setPosition (std::max<std::int64_t> (0, byteOffset));
    auto reader = createReaderFor (std::move (stream));

    if (reader == nullptr)
        error = noFormat;

    return reader;
}

// Drops the reference that createSample handed over, so callers of the load functions have nothing
// to release when they get null.
Sample* SampleManager::keepIfItHasData (Sample* sample, int& error)
{
    if (sample->hasData())
        return sample;

    error = noData;
    sample->decReferenceCount();
    return nullptr;
}

Sample* SampleManager::loadSampleAt (const std::string& setFile, const std::string& samplePath, std::int64_t byteOffset,
                                     std::int64_t byteCount, int& error)
{
    juce::ignoreUnused (byteCount);
    const auto reader = createReaderAt (setFile, samplePath, byteOffset, error);
    // The cache key is samplePath, not the set file and offset, so images in one set need
    // different sample paths; otherwise a later one shares the audio already cached for the first.
    return reader != nullptr ? keepIfItHasData (createSample (brackvane_utilities::toLongPath (samplePath), *reader, true), error)
                             : nullptr;
}

namespace
{
/** The first file below folder (at any depth) named like path's file name, ignoring case. */
juce::File findByFileName (const std::string& path, const juce::File& folder)
{
    // Both slash kinds count as separators, so paths written on another platform still yield their
    // file name.
    const auto name = juce::String::fromUTF8 (brackvane_utilities::fileNameFromPath (path, "/\\").c_str());

    if (name.isEmpty() || ! folder.isDirectory())
        return {};

    // Stops at the first match in directory order, so with several files of the same name the
    // choice depends on the file system.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().equalsIgnoreCase (name))
            return entry.getFile();

    return {};
}
} // namespace

Sample* SampleManager::findAndLoadSample (const std::string& path, const juce::File& searchFolder, int& error)
{
    const auto found = findByFileName (path, searchFolder);

    if (found == juce::File())
    {
        error = noData;
        return nullptr;
    }

    // The sample takes the path where the file was found, not the one asked for, and that path
    // also becomes its cache key.
    return loadSample (found.getFullPathName().toStdString(), error);
}

Sample* SampleManager::createSample (const std::string& path, juce::AudioFormatReader& reader, bool convert)
{
    auto* sample = new Sample (path);
    applyMetadata (*sample, reader);
    auto* data = loadSampleData (path, reader, convert);

    // Audio too long to hold leaves the data without channels: the sample gets none.
    if (data->getNumChannels() > 0)
        sample->setSampleData (data);

    // Gives back the reference from loadSampleData, whether or not the sample took the data.
    data->decReferenceCount();
    return sample;
}

SampleData* SampleManager::loadSampleData (const std::string& path, juce::AudioFormatReader& reader, bool convert)
{
    auto* data = SampleData::getOrCreate (path);

    // Data for a path may be shared by several samples, so the reading happens inside fillOnce.
    // When the data is already filled, the reader and convert have no effect on it.
    data->fillOnce ([&reader, convert] (SampleData& fresh)
    {
        if (fresh.getNumChannels() > 0)
            return;

        const auto channels = (int) reader.numChannels;
        const auto length = std::max<std::int64_t> (0, reader.lengthInSamples);
        // On failure the data keeps no channels, which createSample takes as the sign to leave the
        // sample without data.
        if (! fresh.setSize ((std::uint64_t) channels, (std::uint64_t) length, reader.bitsPerSample, convert))
        {
            juce::Logger::writeToLog ("Audio file of " + juce::String (length) + " frames in " + juce::String (channels)
                                      + " channels is too long to hold in memory.");
            return;
        }

        if (length == 0 || channels == 0)
            return;

        std::vector<float*> pointers ((std::size_t) channels);

        for (int c = 0; c < channels; ++c)
            pointers[(std::size_t) c] = fresh.getWritePointer ((std::uint64_t) c);

        // Read in pieces: the framework's reads take an int frame count.
        constexpr std::int64_t piece = 1 << 20;

        // For 2500000 frames the pieces are 1048576, 1048576 and 402848 frames long.
        for (std::int64_t done = 0; done < length; done += piece)
        {
            const auto count = (int) std::min (piece, length - done);
            std::vector<float*> at ((std::size_t) channels);

            for (int c = 0; c < channels; ++c)
                at[(std::size_t) c] = pointers[(std::size_t) c] + done;

            if (convert)
            {
                // The view only refers to the shared buffer at the current offset, so the frames
                // land in place without a second copy.
                juce::AudioBuffer<float> view (at.data(), channels, count);
                reader.read (&view, 0, count, done, true, true);
            }
            else
            {
                // Without conversion the reader's 32-bit words go unchanged into the float
                // storage: integer formats leave integer bits there, not usable float values.
                reader.read (reinterpret_cast<int* const*> (at.data()), channels, done, count, false);
            }
        }
    });

    return data;
}

StreamingSample* SampleManager::loadStreamingSample (const std::string& path, int& error)
{
    auto reader = createReaderFor (path, error);

    if (reader == nullptr)
        return nullptr;

    // Unlike loadSample there is no check for missing data, so noData is not reported here.
    return createStreamingSample (brackvane_utilities::toLongPath (path), std::move (reader), true);
}

StreamingSample* SampleManager::loadStreamingSampleAt (const std::string& setFile, const std::string& samplePath,
                                                       std::int64_t byteOffset, std::int64_t byteCount, int& error)
{
    juce::ignoreUnused (byteCount);
    auto reader = createReaderAt (setFile, samplePath, byteOffset, error);
    return reader != nullptr ? createStreamingSample (brackvane_utilities::toLongPath (samplePath), std::move (reader), true)
                             : nullptr;
}

StreamingSample* SampleManager::findAndLoadStreamingSample (const std::string& path, const juce::File& searchFolder,
                                                            int& error)
{
    const auto found = findByFileName (path, searchFolder);

    if (found == juce::File())
    {
        error = noData;
        return nullptr;
    }

    return loadStreamingSample (found.getFullPathName().toStdString(), error);
}

StreamingSample* SampleManager::createStreamingSample (const std::string& path,
                                                       std::unique_ptr<juce::AudioFormatReader> reader, bool convert)
{
    auto* sample = new StreamingSample (path);
    auto* data = getStreamingSampleData (path, std::move (reader), convert);
    sample->setStreamingData (data);

    // The passed reader is gone by now, either owned by the data or deleted because the path was
    // cached, so the metadata comes from the reader the data holds.
    if (auto* dataReader = data->getReader())
        applyMetadata (*sample, *dataReader);

    data->decReferenceCount();
    return sample;
}

StreamingSampleData* SampleManager::getStreamingSampleData (const std::string& path,
                                                            std::unique_ptr<juce::AudioFormatReader> reader,
                                                            bool convert)
{
    // On a cache hit the reader passed in is destroyed on return, and convert is ignored because
    // the data keeps its earlier setting.
    if (auto* cached = StreamingSampleData::find (path))
        return cached;

    return StreamingSampleData::create (path, std::move (reader), convert);
}

void SampleManager::applyMetadata (Sample& sample, juce::AudioFormatReader& reader)
{
    sample.setSampleRate ((float) reader.sampleRate);

    const Metadata values (reader.metadataValues);

    // The names have to match JUCE's format names exactly; a reader with another name sets only
    // the sample rate.
    if (reader.getFormatName() == "WAV file")
        applyWavMetadata (sample, values, reader);
    else if (reader.getFormatName() == "AIFF file")
        applyAiffMetadata (sample, values);

    const auto length = (double) std::max<std::int64_t> (0, reader.lengthInSamples);

    for (std::int64_t i = 0; i < sample.getNumLoops(); ++i)
    {
        auto& loop = sample.getLoop (i);

        // An end of 0 stands for the end of the file, so it is filled in before the range test.
        if (loop.end == 0.0)
            loop.end = length;

        // With 1000 frames, a loop from 100 to 1000 stays because its end is exclusive, while one
        // from 100 to 1200 is cleared. The entry is kept with type 0, so the other loops keep
        // their indices.
        if (loop.start > loop.end || loop.start > length || loop.end > length)
        {
            loop.type = 0;
            loop.start = 0.0;
            loop.end = 0.0;
        }
    }
}

juce::String SampleManager::getWildcardForAllFormats() const
{
    auto wildcard = formatManager.getWildcardForAllFormats();
    const auto containers = SampleFileTypeRegistry::getInstance().getWildcardForAllTypes();

    // The separator is added only between two non-empty lists, so no empty pattern gets in.
    if (containers.isNotEmpty())
        wildcard += (wildcard.isNotEmpty() ? ";" : "") + containers;

    return wildcard;
}

} // namespace Morvex
