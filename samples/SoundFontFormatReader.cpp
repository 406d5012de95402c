/*
 * Presents a SoundFont 2 file as a tree of one set, its presets and their zones, and loads the
 * audio of a zone on request. The constructor parses the preset data, finds where the sample
 * frames begin and only then builds the tree, because zones store absolute byte positions. Samples
 * are created from those zone properties, not from the parsed presets. In-memory samples read
 * through this reader's own stream, while streaming samples open the set file anew. Audio is taken
 * as 16-bit frames, two bytes per channel.
 */
#include "SoundFontFormatReader.h"

#include "samples/RawAudioFormatReader.h"
#include "samples/SampleFileTypeRegistry.h"
#include "samples/SoundFont2Parser.h"
#include "samples/SplitChannelReader.h"
#include "utilities/PathHelpers.h"

namespace Morvex
{

SoundFontFormatReader::SoundFontFormatReader (juce::InputStream* stream)
    : MultiSampleFormatReader (stream, "Sound Font file")
{
    if (input == nullptr)
        return;

    SoundFont2Parser::parse (*input, sound);

    // The order matters: buildTree needs the sampleDataPosition that findSampleChunk sets. Without
    // a preset or a sample chunk no tree is built here.
    if (sound.getNumPresets() >= 1 && findSampleChunk())
        buildTree();
}

// Looks through neighbouring chunks in [start, end) without entering lists; a list matches by its
// type, such as "sdta". The search moves the stream, and a failed one leaves dataStart and size as
// they were. size is the file's own claim, so callers cut it to their end before using it as a
// limit.
bool SoundFontFormatReader::findChunk (std::int64_t start, std::int64_t end, const char* id,
                                       std::int64_t& dataStart, std::int64_t& size)
{
    SoundFont2Parser::Chunk chunk;

    // Every step moves at least one header ahead, so the walk ends within the file.
    for (auto position = start; position + 8 <= end; position = chunk.next())
    {
        input->setPosition (position);

        if (! SoundFont2Parser::readChunk (*input, chunk))
            return false;

        if (chunk.is (id))
        {
            dataStart = chunk.dataStart;
            size = chunk.size;
            return true;
        }
    }

    return false;
}

bool SoundFontFormatReader::findSampleChunk()
{
    input->setPosition (0);
    SoundFont2Parser::Chunk outer;

    if (! SoundFont2Parser::readChunk (*input, outer))
        return false;

    const auto end = std::min<std::int64_t> (outer.dataStart + outer.size, input->getTotalLength());
    std::int64_t listStart = 0, listSize = 0, dataStart = 0, dataSize = 0;

    if (! findChunk (outer.dataStart, end, "sdta", listStart, listSize))
        return false;

    if (! findChunk (listStart, std::min (listStart + listSize, end), "smpl", dataStart, dataSize))
    {
        sound.errors.add ("SF2 is missing its \"smpl\" chunk.");
        return false;
    }

    // Absolute byte position of frame 0, so frame f lies at this value plus 2 * f.
    sampleDataPosition = dataStart;
    return true;
}

// Gives the text of the first "INAM" chunk found in an "INFO" list, or an empty string. It starts
// again from position 0 because earlier calls may have left the stream anywhere.
juce::String SoundFontFormatReader::readBankName()
{
    input->setPosition (0);
    SoundFont2Parser::Chunk outer;

    if (! SoundFont2Parser::readChunk (*input, outer))
        return {};

    const auto end = std::min<std::int64_t> (outer.dataStart + outer.size, input->getTotalLength());
    SoundFont2Parser::Chunk chunk;

    for (auto position = outer.dataStart; position + 8 <= end; position = chunk.next())
    {
        input->setPosition (position);

        if (! SoundFont2Parser::readChunk (*input, chunk))
            break;

        std::int64_t nameStart = 0, nameSize = 0;

        if (chunk.is ("INFO") && findChunk (chunk.dataStart, std::min (chunk.dataStart + chunk.size, end), "INAM", nameStart, nameSize))
        {
            input->setPosition (nameStart);
            juce::MemoryBlock text;
            input->readIntoMemoryBlock (text, (ssize_t) std::min<std::int64_t> (nameSize, end - nameStart));
            return textFromBytes (text.getData(), text.getSize());
        }
    }

    return {};
}

void SoundFontFormatReader::buildTree()
{
    const auto path = pathOfStream (input);
    setTree = juce::ValueTree (SetIds::multiSampleSet);
    setTree.setProperty (SetIds::fullPath, path, nullptr);
    setTree.setProperty (SetIds::name, setNameFromPath (path), nullptr);

    for (int i = 0; i < sound.getNumPresets(); ++i)
    {
        const auto item = buildItem (i, path);

        if (item.isValid())
            setTree.appendChild (item, nullptr);
    }
}

juce::ValueTree SoundFontFormatReader::buildItem (int preset, const juce::String& path) const
{
    // The unsigned comparison turns a negative index into a huge one, so one test covers both
    // ends.
    if ((unsigned int) preset >= (unsigned int) sound.getNumPresets())
        return {};

    const auto& p = sound.presets[(std::size_t) preset];
    juce::ValueTree item (SetIds::multiSample);
    item.setProperty (SetIds::fullPath, path + "/" + p.name, nullptr);
    item.setProperty (SetIds::name, p.name, nullptr);

    for (const auto& region : p.regions)
    {
        const auto zone = buildZone (region, path);

        if (zone.isValid())
            item.appendChild (zone, nullptr);
    }

    return item;
}

juce::ValueTree SoundFontFormatReader::buildZone (const SoundFont2Region& region, const juce::String& path) const
{
    // A stereo pair becomes one zone, made from its right half; the left half answers an invalid
    // tree, which buildItem leaves out. The mask drops the ROM bit, so 0x8004 is still a left
    // half.
    if ((region.sampleType & 0x7fff) == 4)
        return {};

    juce::ValueTree zone (SetIds::zone);
    zone.setProperty (SetIds::overrideSampleMetaData, true, nullptr);
    zone.setProperty (SetIds::monolithic, true, nullptr);

    // With sample data at byte 1000, frames 500 to 1500 start at byte 2000 and take 2000 bytes.
    const auto byteOffset = sampleDataPosition + region.offset * 2;
    const auto offsetText = juce::String (byteOffset);
    // The start byte tells apart zones that begin at different places in one file; createSample
    // and createStreamingSample look up their data by this path.
    zone.setProperty (SetIds::fullPath, path + "/" + offsetText, nullptr);
    zone.setProperty (SetIds::name, offsetText, nullptr);
    zone.setProperty (SetIds::byteOffset, (juce::int64) byteOffset, nullptr);
    zone.setProperty (SetIds::byteCount, (juce::int64) ((region.end - region.offset) * 2), nullptr);

    if ((region.sampleType & 0x7fff) == 2)
    {
        zone.setProperty (SetIds::isStereo, true, nullptr);
        zone.setProperty (SetIds::fullPath2, path + "/" + offsetText, nullptr);
        zone.setProperty (SetIds::byteOffset2, (juce::int64) (sampleDataPosition + region.linkedStart * 2), nullptr);
        zone.setProperty (SetIds::byteCount2, (juce::int64) ((region.linkedEnd - region.linkedStart) * 2), nullptr);
    }

    zone.setProperty (SetIds::sampleRate, region.sampleRate, nullptr);
    zone.setProperty (SetIds::rootNote, region.pitchKeyCenter, nullptr);
    // Cents and semitones merge into one value: tune 50 and transpose -12 give -11.5.
    zone.setProperty (SetIds::transpose, region.tune / 100.0 + region.transpose, nullptr);
    zone.setProperty (SetIds::fixedPitch, region.pitchKeyTracking == 0, nullptr);
    zone.setProperty (SetIds::pitchKeyTracking, region.pitchKeyTracking, nullptr);
    zone.setProperty (SetIds::level, region.volume, nullptr);
    zone.setProperty (SetIds::velLevelScale, region.ampVelocityTracking, nullptr);
    zone.setProperty (SetIds::lowKey, region.lowKey, nullptr);
    zone.setProperty (SetIds::highKey, region.highKey, nullptr);
    zone.setProperty (SetIds::lowVel, region.lowVelocity, nullptr);
    zone.setProperty (SetIds::highVel, region.highVelocity, nullptr);
    // Positions from here on count from the zone's first frame, not from the sample chunk: frames
    // 500 to 1500 become 0 to 1000.
    zone.setProperty (SetIds::start, 0, nullptr);
    zone.setProperty (SetIds::end, (juce::int64) (region.end - region.offset), nullptr);

    juce::ValueTree loop (SetIds::loop);
    loop.setProperty (SetIds::id, 0, nullptr);

    // With offset 500, a loop from 700 to 1200 becomes 200 to 700. An empty or reversed loop is
    // written as 0 to 0, so each zone has a loop child. A region with loop points but no loop mode
    // keeps the points and is "Off".
    if (region.loopEnd - region.loopStart > 0)
    {
        loop.setProperty (SetIds::start, (juce::int64) (region.loopStart - region.offset), nullptr);
        loop.setProperty (SetIds::end, (juce::int64) (region.loopEnd - region.offset), nullptr);
        loop.setProperty (SetIds::type,
                          region.loopMode == SoundFont2Region::loopContinuous ? "Forward"
                          : region.loopMode == SoundFont2Region::loopSustain  ? "ForwardSustain"
                                                                               : "Off",
                          nullptr);
    }
    else
    {
        loop.setProperty (SetIds::start, 0, nullptr);
        loop.setProperty (SetIds::end, 0, nullptr);
        loop.setProperty (SetIds::type, "Off", nullptr);
    }

    zone.appendChild (loop, nullptr);
    return zone;
}

namespace
{
/** The frames a zone's data may have: its byte count halved, cut to what the stream holds from
    its offset on (a damaged file cannot make a load allocate more than the file's size). */
std::int64_t framesInStream (std::int64_t byteOffset, std::int64_t byteCount, std::int64_t streamLength)
{
    if (byteOffset < 0 || byteCount <= 0)
        return 0;

    auto frames = byteCount / 2;

    // Offset 100, 1000 bytes and a 600-byte stream give min (500, 250) = 250 frames. A negative
    // length means it is unknown, so nothing is cut.
    if (streamLength >= 0)
        frames = std::min (frames, std::max<std::int64_t> (0, (streamLength - byteOffset) / 2));

    return frames;
}
} // namespace

// Answers a new sample with the zone's audio in memory, or null. A tree of another type leaves
// error untouched; otherwise error is 0 on success and 3 when the data ends up without channels.
Sample* SoundFontFormatReader::createSample (const juce::ValueTree& zone, int& error)
{
    if (! zone.hasType (SetIds::zone))
        return nullptr;

    const auto path = zone.getProperty (SetIds::fullPath, juce::String()).toString().toStdString();
    const auto byteOffset = (std::int64_t) (juce::int64) zone.getProperty (SetIds::byteOffset, 0);
    const auto byteCount = (std::int64_t) (juce::int64) zone.getProperty (SetIds::byteCount, 0);
    const auto byteOffset2 = (std::int64_t) (juce::int64) zone.getProperty (SetIds::byteOffset2, 0);
    const bool stereo = zone.getProperty (SetIds::isStereo, false);
    error = 0;

    auto* sample = new Sample (path);
    sample->setSampleRate ((float) (double) zone.getProperty (SetIds::sampleRate, 44100.0));

    auto* data = SampleData::getOrCreate (path);
    auto* stream = input;

    data->fillOnce ([stream, stereo, byteOffset, byteOffset2, byteCount] (SampleData& fresh)
    {
        if (fresh.getNumChannels() > 0)
            return;

        // Both halves take the frame count worked out for the right half, since the two channels
        // share one length.
        const auto frames = framesInStream (byteOffset, byteCount, stream->getTotalLength());
        if (! fresh.setSize (stereo ? 2 : 1, (std::uint64_t) frames, 16, true))
            return;

        // An AudioFormatReader deletes its input when destroyed, so the returns above must come
        // before raw exists; a new return below would have to clear raw.input first.
        RawInt16Reader raw (stream);
        raw.numChannels = 1;
        raw.lengthInSamples = frames;
        raw.sampleRate = 44100;

        const auto readInto = [&raw, frames] (float* dest, std::int64_t offset)
        {
            raw.setDataStartOffset (offset);
            float* channels[] = { dest };

            // read() takes an int count, so the audio goes in pieces of 1048576 frames: 2500000
            // frames take two full pieces and one of 402848.
            for (std::int64_t done = 0; done < frames; done += 1 << 20)
            {
                channels[0] = dest + done;
                // JUCE passes sample buffers as int pointers even when they hold floats, hence the
                // cast.
                raw.read (reinterpret_cast<int* const*> (channels), 1, done, (int) std::min<std::int64_t> (1 << 20, frames - done), false);
            }
        };

        readInto (fresh.getWritePointer (stereo ? 1 : 0), byteOffset);

        if (stereo)
            readInto (fresh.getWritePointer (0), byteOffset2);

        raw.input = nullptr; // the stream stays with this reader for the next zone
    });

    // Audio too long to hold leaves the data without channels.
    if (data->getNumChannels() == 0)
    {
        error = 3;
        // This call holds a reference to both objects and must drop both, or a failed load would
        // leak them.
        data->decReferenceCount();
        sample->decReferenceCount();
        return nullptr;
    }

    sample->setSampleData (data);
    data->decReferenceCount();
    return sample;
}

// Answers a sample that reads through streams of its own, so it does not depend on this reader's
// input. error is 1 when a stream cannot be opened, and stays untouched for a tree that is not a
// zone.
StreamingSample* SoundFontFormatReader::createStreamingSample (const juce::ValueTree& zone,
                                                               const juce::String& setFilePath, int& error)
{
    if (! zone.hasType (SetIds::zone))
        return nullptr;

    const auto path = zone.getProperty (SetIds::fullPath, juce::String()).toString().toStdString();
    const auto byteOffset = (std::int64_t) (juce::int64) zone.getProperty (SetIds::byteOffset, 0);
    const auto byteCount = (std::int64_t) (juce::int64) zone.getProperty (SetIds::byteCount, 0);
    const auto byteOffset2 = (std::int64_t) (juce::int64) zone.getProperty (SetIds::byteOffset2, 0);
    const bool stereo = zone.getProperty (SetIds::isStereo, false);
    const auto rate = (double) zone.getProperty (SetIds::sampleRate, 44100.0);
    error = 0;

    // The file is opened only when no data exists under this path. Either way data brings one
    // reference, dropped at the end once the sample has been given the data.
    auto* data = StreamingSampleData::find (path);

    if (data == nullptr)
    {
        // The zone's path ends in a byte offset and names no file, so the set's path is opened.
        const auto file = juce::File (juce::String::fromUTF8 (brackvane_utilities::toLongPath (setFilePath.toStdString()).c_str()));

        // One raw reader per block, each on its own stream: the data of a stereo pair's halves lie
        // apart (left at ByteOffset2 in channel 0, right at ByteOffset in channel 1).
        const auto blockReader = [&file, byteCount, rate] (std::int64_t offset) -> std::unique_ptr<juce::AudioFormatReader>
        {
            auto stream = SampleFileTypeRegistry::getInstance().openInputStream (file);

            if (stream == nullptr)
                return {};

            const auto frames = framesInStream (offset, byteCount, stream->getTotalLength());
            stream->setPosition (offset);
            // The reader takes the stream over and deletes it, hence release().
            auto reader = std::make_unique<RawInt16Reader> (stream.release());
            reader->setDataStartOffset (offset);
            reader->numChannels = 1;
            reader->lengthInSamples = frames;
            reader->sampleRate = rate;
            return reader;
        };

        std::unique_ptr<juce::AudioFormatReader> reader;

        if (stereo)
        {
            std::vector<std::unique_ptr<juce::AudioFormatReader>> halves;
            halves.push_back (blockReader (byteOffset2));
            halves.push_back (blockReader (byteOffset));

            // A pair needs both readers; if one is missing, reader stays null and the call ends
            // with error 1.
            if (halves[0] != nullptr && halves[1] != nullptr)
                reader = std::make_unique<SplitChannelReader> (std::move (halves));
        }
        else
        {
            reader = blockReader (byteOffset);
        }

        if (reader == nullptr)
        {
            error = 1;
            return nullptr;
        }

        data = StreamingSampleData::create (path, std::move (reader), true);
    }

    auto* sample = new StreamingSample (path);
    sample->setSampleRate ((float) rate);
    sample->setStreamingData (data);
    data->decReferenceCount();
    return sample;
}

} // namespace Morvex
