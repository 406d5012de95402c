/*
 * Decides by a file's extension whether it is read plainly or through an unscrambling stream, and
 * writes plain files out under a container extension. registerType fills a map sorted by name, and
 * the stream and conversion methods look types up there through findTypeForFile. One mutex guards
 * the map and the defaults; it is not recursive, so a method must not call another locking method
 * while holding it. Lookups hand out copies, which stay usable after the lock is released.
 */
#include "SampleFileTypeRegistry.h"

#include "utilities/EmbeddedResources.h"
#include "samples/ScrambledFileInputStream.h"
#include "samples/ScrambledFileOutputStream.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/ChildFile.h"

namespace Morvex
{

SampleFileTypeRegistry& SampleFileTypeRegistry::getInstance()
{
    static SampleFileTypeRegistry registry;
    return registry;
}

void SampleFileTypeRegistry::registerType (const juce::String& name, const juce::String& keyResource,
                                           const juce::String& extension, const juce::String& wildcard,
                                           bool makeDefault)
{
    const std::lock_guard<std::mutex> guard (lock);

    // Must stay ahead of the duplicate check, whose early return would otherwise keep a known name
    // from becoming the default.
    if (makeDefault)
    {
        defaultTypeName = name;
        defaultExtension = extension;
    }

    const auto key = name.toStdString();

    if (types.find (key) != types.end())
        return;

    SampleFileType type;
    type.extension = extension;
    type.wildcard = wildcard;
    int size = 0;
    // The lookup writes the table's length into size, so keySize can be set only after this call.
    type.keyData = reinterpret_cast<const std::uint8_t*> (brackvane_utilities::lookUpEmbeddedResource (keyResource.toRawUTF8(), size));
    type.keySize = size;
    types.emplace (key, type);
}

std::unique_ptr<SampleFileType> SampleFileTypeRegistry::findTypeForFile (const juce::File& file) const
{
    const std::lock_guard<std::mutex> guard (lock);

    // The empty test keeps a type without an extension from claiming files that have none.
    for (const auto& entry : types)
        if (entry.second.extension.isNotEmpty() && file.hasFileExtension (entry.second.extension))
            return std::make_unique<SampleFileType> (entry.second);

    return {};
}

std::unique_ptr<SampleFileType> SampleFileTypeRegistry::findTypeByName (const juce::String& name) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = types.find (name.toStdString());
    return found == types.end() ? nullptr : std::make_unique<SampleFileType> (found->second);
}

juce::String SampleFileTypeRegistry::getDefaultTypeName() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return defaultTypeName;
}

juce::String SampleFileTypeRegistry::getDefaultExtension() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return defaultExtension;
}

std::unique_ptr<juce::InputStream> SampleFileTypeRegistry::openInputStream (const juce::File& file) const
{
    auto opened = brackvane_utilities::GuardedFileInputStream::open (file, maxFileBytes);

    if (opened == nullptr)
        return {};

    // The type copy dies with this statement, but the key pointer stays good because it points at
    // the embedded table, not into the copy.
    if (const auto type = findTypeForFile (file))
        return std::make_unique<ScrambledFileInputStream> (std::move (*opened), type->keyData, type->keySize);

    return opened;
}

std::unique_ptr<juce::InputStream> SampleFileTypeRegistry::openPlainStream (const juce::File& file)
{
    return brackvane_utilities::GuardedFileInputStream::open (file, maxFileBytes);
}

bool SampleFileTypeRegistry::scrambleFile (juce::File& file, const juce::File& destinationFolder,
                                           const juce::String& extension) const
{
    if (extension.isEmpty() || file.getFullPathName().isEmpty() || ! file.exists() || file.isDirectory())
        return false;

    // The input below is opened plainly, so without this check scrambled bytes would be scrambled
    // a second time.
    if (findTypeForFile (file) != nullptr)
        return true;

    const auto input = openPlainStream (file);

    if (input == nullptr)
        return false;

    // The dot is optional: for "kick.wav", both "abc" and ".abc" give "kick.abc".
    const auto target = brackvane_utilities::childFile (destinationFolder, file.getFileNameWithoutExtension()
                                                                    + (extension.startsWithChar ('.') ? "" : ".") + extension);

    std::unique_ptr<juce::FileOutputStream> output;

    if (const auto type = findTypeForFile (target))
        output = std::make_unique<ScrambledFileOutputStream> (target, type->keyData, type->keySize);
    else
        output = std::make_unique<juce::FileOutputStream> (target, (size_t) Scrambler::scratchSize);

    // A target that cannot be created is reported as a failure rather than as a copied file.
    if (! output->openedOk())
        return false;

    // JUCE opens an existing file for appending, so the old content has to be cut off before
    // writing.
    output->setPosition (0);
    output->truncate();

    const auto copied = output->writeFromInputStream (*input, -1);
    // Buffered bytes may fail only when they reach the disk, so flush comes before the status is
    // read.
    output->flush();
    const bool written = output->getStatus().wasOk();
    output.reset();

    if (copied <= 0 || ! written)
        return false;

    // Changed only on success; after a failure the caller's file still names the source.
    file = target;
    return true;
}

juce::String SampleFileTypeRegistry::getWildcardForAllTypes() const
{
    juce::StringArray wildcards;

    {
        // The inner block frees the lock before the list is joined and normalised.
        const std::lock_guard<std::mutex> guard (lock);

        for (const auto& entry : types)
            wildcards.add (entry.second.wildcard);
    }

    return brackvane_utilities::makeWildcardPattern (wildcards.joinIntoString (";"));
}

} // namespace Morvex
