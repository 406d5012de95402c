#include "ZipCentralDirectory.h"

#include <cstring>

namespace brackvane_utilities
{
namespace
{
constexpr juce::uint32 endRecordSignature = 0x06054b50, directoryEntrySignature = 0x02014b50;
constexpr int endRecordBytes = 22, entryHeaderBytes = 46;
constexpr juce::int64 endRecordSearchBytes = 1048576;

juce::uint16 le16 (const unsigned char* p) { return (juce::uint16) (p[0] | (p[1] << 8)); }

juce::uint32 le32 (const unsigned char* p)
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

/** Reads up to n bytes at the position (negative positions read from 0); the number read. */
int readAt (juce::InputStream& in, juce::int64 position, void* destination, int n)
{
    in.setPosition (juce::jmax ((juce::int64) 0, position));
    return in.read (destination, n);
}

juce::uint32 readLe32At (juce::InputStream& in, juce::int64 position)
{
    unsigned char bytes[4];
    return readAt (in, position, bytes, 4) == 4 ? le32 (bytes) : 0;
}

/** The central directory's position and declared entry count, searched the way juce::ZipFile
    does: 22-byte steps backwards over the last MiB, each step tested at its 22 offsets from
    the lowest up (reaching 4 bytes into the step read before), a short read ending the search. */
bool findCentralDirectory (juce::InputStream& in, juce::int64& position, int& numEntries)
{
    auto pos = in.getTotalLength();
    const auto lowest = juce::jmax ((juce::int64) 0, pos - endRecordSearchBytes);
    unsigned char buffer[32] {};

    while (pos > lowest)
    {
        pos = juce::jmax ((juce::int64) 0, pos - endRecordBytes);
        std::memcpy (buffer + endRecordBytes, buffer, 4);

        if (readAt (in, pos, buffer, endRecordBytes) != endRecordBytes)
            return false;

        for (int i = 0; i < endRecordBytes; ++i)
        {
            if (le32 (buffer + i) != endRecordSignature)
                continue;

            // A short read leaves the bytes after it as they were.
            readAt (in, pos + i, buffer, endRecordBytes);
            numEntries = le16 (buffer + 10);
            position = le32 (buffer + 16);

            // Some archives point just past the first entry's signature.
            if (position >= 4 && readLe32At (in, position) != directoryEntrySignature
                && readLe32At (in, position - 4) == directoryEntrySignature)
                position -= 4;

            return true;
        }
    }

    return false;
}
} // namespace

std::vector<ZipCentralDirectory::Entry> ZipCentralDirectory::read (const juce::File& archive)
{
    std::vector<Entry> entries;
    juce::FileInputStream file (archive);

    if (! file.openedOk())
        return entries;

    juce::BufferedInputStream in (file, 8192);
    const auto length = file.getTotalLength();
    juce::int64 directory = 0;
    int numEntries = 0;

    if (! findCentralDirectory (in, directory, numEntries) || directory >= length)
        return entries;

    const auto size = length - directory;
    juce::int64 pos = 0;
    unsigned char header[entryHeaderBytes];

    for (int i = 0; i < numEntries; ++i)
    {
        if (pos + entryHeaderBytes > size || readAt (in, directory + pos, header, entryHeaderBytes) != entryHeaderBytes)
            break;

        const auto nameLength = le16 (header + 28);

        if (pos + entryHeaderBytes + nameLength > size)
            break;

        Entry entry;
        entry.name.resize (nameLength);

        if (nameLength > 0 && in.read (entry.name.data(), nameLength) != nameLength)
            break;

        entry.crc = le32 (header + 16);
        entry.uncompressedSize = (juce::int64) le32 (header + 24);
        entries.push_back (std::move (entry));

        pos += entryHeaderBytes + nameLength + le16 (header + 30) + le16 (header + 32);
    }

    return entries;
}

} // namespace brackvane_utilities
