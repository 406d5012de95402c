#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace content_test
{

using Entries = std::vector<std::pair<juce::String, std::string>>; // stored name, content bytes

/** Writes a zip archive holding the entries under exactly their stored names (compression
    level 0 stores the bytes as they are). */
inline juce::File writePack (const juce::File& file, const Entries& entries, int compressionLevel = 9)
{
    juce::ZipFile::Builder builder;

    for (const auto& [name, content] : entries)
        builder.addEntry (new juce::MemoryInputStream (content.data(), content.size(), true), compressionLevel, name,
                          juce::Time::getCurrentTime());

    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
    return file;
}

/** Replaces every occurrence of `from` in the file's bytes by `to` (of the same length); false
    when there was none. */
inline bool replaceBytes (const juce::File& file, const std::string& from, const std::string& to)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    std::string bytes (static_cast<const char*> (block.getData()), block.getSize());
    bool found = false;

    for (auto at = bytes.find (from); from.size() == to.size() && at != std::string::npos; at = bytes.find (from, at + to.size()))
    {
        bytes.replace (at, from.size(), to);
        found = true;
    }

    return found && file.replaceWithData (bytes.data(), bytes.size());
}

/** Sets the uncompressed size that the central directory declares for the named entry. */
inline bool setDeclaredSize (const juce::File& file, const std::string& name, juce::uint32 size)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    auto* bytes = static_cast<juce::uint8*> (block.getData());

    for (size_t at = 0; at + 46 + name.size() <= block.getSize(); ++at)
    {
        if (juce::ByteOrder::littleEndianInt (bytes + at) == 0x02014b50 && juce::ByteOrder::littleEndianShort (bytes + at + 28) == name.size()
            && std::equal (name.begin(), name.end(), bytes + at + 46))
        {
            for (int i = 0; i < 4; ++i)
                bytes[at + 24 + (size_t) i] = (juce::uint8) (size >> (8 * i));

            return file.replaceWithData (block.getData(), block.getSize());
        }
    }

    return false;
}

} // namespace content_test
