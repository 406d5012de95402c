#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Morvex
{

/** One registered sample container type: the files with its extension are scrambled with its key. */
struct SampleFileType
{
    juce::String extension;            // without the dot, e.g. "vantor2sample"
    juce::String wildcard;             // ";"-separated patterns for file choosers
    const std::uint8_t* keyData = nullptr; // not owned: an embedded key table
    std::int32_t keySize = 0;
};

/** The process-wide registry of sample container types.

    Every part of the system that opens a sample file asks it for the stream: a container
    (a file whose extension belongs to a type) is unscrambled on the fly, any other file is read
    plainly. It also turns a plain file into a container. Types are registered at start-up and
    never removed; reads may come from any thread. */
class SampleFileTypeRegistry
{
public:
    static SampleFileTypeRegistry& getInstance();

    /** Registers a type under name unless the name is known already (the first registration
        wins). With makeDefault the default name and extension take these values either way.
        The key is the embedded key table named keyResource (none and size 0 when missing). */
    void registerType (const juce::String& name, const juce::String& keyResource,
                       const juce::String& extension, const juce::String& wildcard, bool makeDefault);

    /** The first type in name order whose extension the file has (ignoring case), or none. */
    std::unique_ptr<SampleFileType> findTypeForFile (const juce::File& file) const;

    /** The type registered under exactly this name, or none. */
    std::unique_ptr<SampleFileType> findTypeByName (const juce::String& name) const;

    juce::String getDefaultTypeName() const;
    juce::String getDefaultExtension() const;

    /** The largest sample or multisample set file opened: a WAV or SoundFont file's chunk sizes
        end at 4 GB. */
    static constexpr juce::int64 maxFileBytes = (juce::int64) 1 << 32;

    /** A new stream the caller owns: an unscrambling stream for a container, a plain file stream
        otherwise; none for anything but a regular file (links followed) of at most maxFileBytes,
        or a file that cannot be opened. Never blocks on a FIFO or device. */
    std::unique_ptr<juce::InputStream> openInputStream (const juce::File& file) const;

    /** The file read plainly (never unscrambled), opened as openInputStream opens it. */
    static std::unique_ptr<juce::InputStream> openPlainStream (const juce::File& file);

    /** Writes the file into destinationFolder as a container with the given extension (the
        file's name with its extension replaced). True on success, and then file names the new
        container; a file that is a container already answers true with nothing written. The
        source file stays in place. */
    bool scrambleFile (juce::File& file, const juce::File& destinationFolder, const juce::String& extension) const;

    /** The wildcards of every type in name order, normalised into one ";"-separated list. */
    juce::String getWildcardForAllTypes() const;

private:
    SampleFileTypeRegistry() = default;

    mutable std::mutex lock;
    juce::String defaultTypeName, defaultExtension;
    std::map<std::string, SampleFileType> types;
};

} // namespace Morvex
