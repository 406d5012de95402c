#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace brackvane_utilities
{

/** The entries of a zip archive's central directory, as stored bytes.

    juce::ZipFile turns every entry name into a juce::String while it opens an archive, and does
    not keep the entries' checksums. This reader finds the entries exactly as juce::ZipFile 7 does
    (the same end-record search, entry count and stopping points), so entry i here is entry i of a
    juce::ZipFile opened on the same file: names can be checked before the archive is opened, and
    data against its checksum afterwards.
*/
struct ZipCentralDirectory
{
    struct Entry
    {
        std::string name; // as stored: not necessarily valid text
        juce::uint32 crc = 0;
        juce::int64 uncompressedSize = 0;
    };

    /** The entries; none when the file can't be read or juce::ZipFile would find none. */
    static std::vector<Entry> read (const juce::File& archive);
};

} // namespace brackvane_utilities
