/*
 * Walks the stream once during construction, sorting its chunks into lists of zones, groups,
 * samples and parameters, and then builds the set tree from those lists. The tree waits until the
 * walk is over because a zone refers to its group and sample by index, and their chunks may come
 * later in the file. The byte order has to be settled from the file header before the first number
 * is read, since word depends on it. Items and zones that come out invalid are left out of the
 * tree.
 */
#include "EXSMultiSampleSetFormatReader.h"

#include <cstring>

namespace Morvex
{
namespace
{
constexpr int instrumentHeaderSize = 124;
// These three sizes count the data after the 84-byte chunk header, while the field offsets used
// below count from the start of that header: offset 172 of a zone is byte 88 of its data.
constexpr std::size_t zoneDataSize = 128;
constexpr std::size_t groupDataSize = 120;
constexpr std::size_t sampleDataSize = 336;
constexpr std::uint32_t noGroup = 0xFFFFFFFFu;

/** Reads until count bytes are in or a read returns nothing; answers the bytes read. */
int readFully (juce::InputStream& stream, void* dest, int count)
{
    int total = 0;

    while (total < count)
    {
        const int got = stream.read (static_cast<char*> (dest) + total, count - total);

        if (got <= 0)
            break;

        total += got;
    }

    return total;
}

/** A fixed text field: up to its size, ending at the first zero byte. */
juce::String textField (const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size)
{
    // Has to come before the subtraction below, which would wrap around for an offset past the
    // end.
    if (offset >= bytes.size())
        return {};

    return MultiSampleFormatReader::textFromBytes (bytes.data() + offset, std::min (size, bytes.size() - offset));
}

// Answers 0 past the end of the bytes, so callers need no length check; a stored 0xFF comes out as
// -1.
std::int8_t signedByte (const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return offset < bytes.size() ? (std::int8_t) bytes[offset] : 0;
}

std::uint8_t unsignedByte (const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return offset < bytes.size() ? bytes[offset] : 0;
}
} // namespace

EXSMultiSampleSetFormatReader::EXSMultiSampleSetFormatReader (juce::InputStream* stream)
    : MultiSampleFormatReader (stream, "EXS Multisample Set File")
{
    if (input != nullptr)
        parse();
}

// Reads four bytes in the file's byte order; a field that does not fit wholly inside the kept
// bytes reads as 0.
std::uint32_t EXSMultiSampleSetFormatReader::word (const Chunk& chunk, std::size_t offset) const
{
    if (offset + 4 > chunk.bytes.size())
        return 0;

    const auto* p = chunk.bytes.data() + offset;
    return bigEndian ? juce::ByteOrder::bigEndianInt (p) : juce::ByteOrder::littleEndianInt (p);
}

// Returns without building a tree when the header is short or has neither magic. Otherwise a tree
// is built from whatever was gathered before the walk ended, even if that is nothing.
void EXSMultiSampleSetFormatReader::parse()
{
    Chunk header;
    header.bytes.resize (instrumentHeaderSize);

    if (readFully (*input, header.bytes.data(), instrumentHeaderSize) != instrumentHeaderSize)
        return;

    if (std::memcmp (header.bytes.data() + 16, "TBOS", 4) == 0)
        bigEndian = false;
    else if (std::memcmp (header.bytes.data() + 16, "SOBT", 4) == 0)
        bigEndian = true;
    else
        return;

    instrumentName = textField (header.bytes, 20, 64);
    groupCount = word (header, 92);
    sampleCount = word (header, 96);
    parameterCount = word (header, 100);

    for (;;)
    {
        Chunk chunk;
        chunk.bytes.resize (chunkHeaderSize);

        if (readFully (*input, chunk.bytes.data(), chunkHeaderSize) != chunkHeaderSize)
            break;

        // Either magic is accepted here, but numbers are still read in the order the file header
        // set.
        if (std::memcmp (chunk.bytes.data() + 16, "TBOS", 4) != 0 && std::memcmp (chunk.bytes.data() + 16, "SOBT", 4) != 0)
            break;

        const auto size = (std::int64_t) word (chunk, 4);
        const auto type = chunk.bytes[3];
        const auto index = word (chunk, 8);

        // Pads the kept data with zeros and moves on to the end of the chunk. With 128 bytes to
        // keep, a zone of 96 is read whole and gets 32 zeros; one of 200 has 128 read and 72
        // skipped.
        const auto keepData = [this, &chunk, size] (std::size_t kept)
        {
            const auto wanted = (std::size_t) std::min<std::int64_t> (size, (std::int64_t) kept);
            chunk.bytes.resize (chunkHeaderSize + kept, 0);
            readFully (*input, chunk.bytes.data() + chunkHeaderSize, (int) wanted);

            if (size > (std::int64_t) kept)
                input->setPosition (input->getPosition() + (size - (std::int64_t) kept));
        };

        if (type == 1)
        {
            keepData (zoneDataSize);
            // A zone whose group number is neither the no-group mark nor below the header's count
            // is dropped.
            const auto group = word (chunk, 172);

            if (group == noGroup)
                ungroupedZones.push_back (std::move (chunk));
            else if (group < groupCount)
                zonesByGroup[group].push_back (std::move (chunk));
        }
        else if (type == 2)
        {
            keepData (groupDataSize);
            groups.push_back (std::move (chunk));
        }
        else if (type == 3)
        {
            // A sample chunk smaller than its fixed record has no audio to point at: the file is
            // damaged from here on.
            if (size < (std::int64_t) sampleDataSize)
                break;

            chunk.bytes.resize (chunkHeaderSize + sampleDataSize, 0);

            if (readFully (*input, chunk.bytes.data() + chunkHeaderSize, (int) sampleDataSize) != (int) sampleDataSize)
                break;

            // Only the position and length of the audio are noted; the walk then jumps over the
            // audio itself.
            chunk.dataPosition = input->getPosition();
            chunk.dataSize = size - (std::int64_t) sampleDataSize;
            input->setPosition (chunk.dataPosition + chunk.dataSize);
            samples.push_back (std::move (chunk));
        }
        else if (type == 4 && index < parameterCount && parameters.find (index) == parameters.end())
        {
            // The size field can claim up to 4 GB, so the buffer is limited to what the stream
            // still holds; an unknown total length of -1 gives 0.
            const auto available = std::max<std::int64_t> (0, input->getTotalLength() - input->getPosition());
            keepData ((std::size_t) std::min (size, available));
            parameters.emplace (index, std::move (chunk));
        }

        if (input->isExhausted())
            break;
    }

    auto setPath = pathOfStream (input);

    if (setPath.isEmpty())
        setPath = instrumentName;

    setTree = juce::ValueTree (SetIds::multiSampleSet);
    setTree.setProperty (SetIds::fullPath, setPath, nullptr);
    setTree.setProperty (SetIds::name, instrumentName, nullptr);

    for (const auto& entry : zonesByGroup)
    {
        const auto item = createMultiSample (entry.first, setPath);

        if (item.isValid())
            setTree.appendChild (item, nullptr);
    }

    // An index equal to the group count selects the zones without a group, which puts them last.
    const auto defaultItem = createMultiSample ((std::size_t) groupCount, setPath);

    if (defaultItem.isValid())
        setTree.appendChild (defaultItem, nullptr);
}

juce::ValueTree EXSMultiSampleSetFormatReader::createMultiSample (std::size_t listIndex, const juce::String& setPath) const
{
    const std::vector<Chunk>* zones = nullptr;
    const Chunk* group = nullptr;

    if (listIndex >= groupCount)
    {
        zones = &ungroupedZones;
    }
    else
    {
        const auto found = zonesByGroup.find ((std::uint32_t) listIndex);
        zones = found != zonesByGroup.end() ? &found->second : nullptr;
        // A group can have zones but no group chunk of its own: its item is then named Default and
        // no group limits apply to its zones.
        group = listIndex < groups.size() ? &groups[listIndex] : nullptr;
    }

    if (zones == nullptr || zones->empty())
        return {};

    const auto name = group != nullptr ? textField (group->bytes, 20, 64) : juce::String ("Default");
    juce::ValueTree item (SetIds::multiSample);
    item.setProperty (SetIds::fullPath, setPath + "/" + name, nullptr);
    item.setProperty (SetIds::name, name, nullptr);

    for (const auto& zone : *zones)
    {
        const auto zoneTree = createZone (group, zone, item[SetIds::fullPath].toString());

        if (zoneTree.isValid())
            item.appendChild (zoneTree, nullptr);
    }

    // Zones naming a sample the file does not hold are skipped; a list of only such zones
    // makes no item.
    return item.getNumChildren() > 0 ? item : juce::ValueTree();
}

juce::ValueTree EXSMultiSampleSetFormatReader::createZone (const Chunk* group, const Chunk& zone,
                                                          const juce::String& embeddedFolder) const
{
    const auto sampleIndex = word (zone, 176);

    if (sampleIndex >= samples.size())
        return {};

    const auto& sample = samples[sampleIndex];
    const auto& z = zone.bytes;
    // Bit 24 of the sample's flags marks audio held in this file; the zone's path is then made
    // from the item's path, not from the folder field.
    const bool embedded = (word (sample, 12) & (1u << 24)) != 0;
    // The 256-byte folder field at 164 ends at 420, exactly the 84 + 336 bytes that each stored
    // sample has, so reading it stays inside the buffer.
    const auto folder = embedded ? embeddedFolder
                                 : toLocalSamplePath (reinterpret_cast<const char*> (sample.bytes.data() + 164));

    juce::ValueTree tree (SetIds::zone);
    tree.setProperty (SetIds::overrideSampleMetaData, true, nullptr);
    tree.setProperty (SetIds::fullPath, folder + "/" + textField (sample.bytes, 20, 64), nullptr);
    tree.setProperty (SetIds::name, textField (z, 20, 64), nullptr);
    tree.setProperty (SetIds::rootNote, juce::String ((int) unsignedByte (z, 85)), nullptr);
    // Whole semitones plus hundredths: -12 and 50 give -11.5.
    tree.setProperty (SetIds::transpose, (double) signedByte (z, 164) + (double) signedByte (z, 86) / 100.0, nullptr);
    tree.setProperty (SetIds::level, (int) signedByte (z, 88), nullptr);
    tree.setProperty (SetIds::keyLevelScale, (int) signedByte (z, 89), nullptr);
    tree.setProperty (SetIds::start, (juce::int64) word (zone, 96), nullptr);
    tree.setProperty (SetIds::end, (juce::int64) word (zone, 100), nullptr);

    int lowKey = unsignedByte (z, 90), highKey = unsignedByte (z, 91);
    // Without bit 3 the stored velocity limits are ignored and the zone starts from the full 0 to
    // 127.
    const bool velocityRange = (unsignedByte (z, 84) & 8) != 0;
    int lowVel = velocityRange ? unsignedByte (z, 93) : 0;
    int highVel = velocityRange ? unsignedByte (z, 94) : 127;

    if (group != nullptr)
    {
        // The group can only narrow the zone's ranges: zone keys 36 to 72 under group keys 48 to
        // 127 give 48 to 72.
        lowKey = std::max (lowKey, (int) unsignedByte (group->bytes, 172));
        highKey = std::min (highKey, (int) unsignedByte (group->bytes, 173));
        lowVel = std::max (lowVel, (int) unsignedByte (group->bytes, 89));
        highVel = std::min (highVel, (int) unsignedByte (group->bytes, 90));
    }

    tree.setProperty (SetIds::lowKey, lowKey, nullptr);
    tree.setProperty (SetIds::highKey, highKey, nullptr);
    tree.setProperty (SetIds::lowVel, lowVel, nullptr);
    tree.setProperty (SetIds::highVel, highVel, nullptr);
    tree.setProperty (SetIds::monolithic, embedded, nullptr);
    tree.setProperty (SetIds::byteOffset, (juce::int64) sample.dataPosition, nullptr);
    tree.setProperty (SetIds::byteCount, (juce::int64) sample.dataSize, nullptr);

    // The loop is added even when bit 0 of byte 117 is clear; its type is then Off.
    juce::ValueTree loop (SetIds::loop);
    loop.setProperty (SetIds::id, 0, nullptr);
    loop.setProperty (SetIds::start, (juce::int64) word (zone, 104), nullptr);
    loop.setProperty (SetIds::end, (juce::int64) word (zone, 108), nullptr);
    loop.setProperty (SetIds::crossfade, (juce::int64) word (zone, 112), nullptr);
    loop.setProperty (SetIds::tune, (int) signedByte (z, 116), nullptr);
    loop.setProperty (SetIds::type, (unsignedByte (z, 117) & 1) != 0 ? "Forward" : "Off", nullptr);
    tree.appendChild (loop, nullptr);
    return tree;
}

juce::String EXSMultiSampleSetFormatReader::toLocalSamplePath (const char* folderField)
{
    const auto text = textFromBytes (folderField, 256);

    // Tested before the colon rule below, which would otherwise turn C:\Samples into /C/\Samples.
    const bool hasDrive = text.length() >= 3 && juce::CharacterFunctions::isLetter (text[0]) && text[1] == ':'
                          && (text[2] == '\\' || text[2] == '/');

    if (text.length() < 3 || hasDrive || text.startsWithChar ('/'))
        return text;

    if (text.containsChar (':'))
        return "/" + text.replaceCharacter (':', '/');

    return text;
}

} // namespace Morvex
