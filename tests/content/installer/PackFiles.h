#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace content_test
{

using Entries = std::vector<std::pair<juce::String, juce::String>>; // stored name, content

/** Writes a zip archive holding the entries under exactly their stored names. */
inline juce::File writePack (const juce::File& file, const Entries& entries)
{
    juce::ZipFile::Builder builder;

    for (const auto& [name, content] : entries)
        builder.addEntry (new juce::MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 9, name,
                          juce::Time::getCurrentTime());

    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
    return file;
}

} // namespace content_test
