/*
 * Decides which files and folders a library browser may list: wildcard patterns pick the files,
 * and one link check is applied to files and folders alike. The library folder is copied out under
 * the lock, so links are resolved without holding it.
 */
#include "LibraryFileFilter.h"

#include "utilities/platform/CanonicalFile.h"

namespace corvant
{

LibraryFileFilter::LibraryFileFilter (const juce::String& filePatterns, const juce::String& description)
    : juce::FileFilter (description), patterns (filePatterns, "*", description)
{
}

void LibraryFileFilter::setLibraryFolder (const juce::File& folder)
{
    const juce::ScopedLock locked (lock);
    libraryFolder = folder;
}

juce::File LibraryFileFilter::getLibraryFolder() const
{
    const juce::ScopedLock locked (lock);
    return libraryFolder;
}

bool LibraryFileFilter::isFileSuitable (const juce::File& file) const
{
    return patterns.isFileSuitable (file) && staysInsideLibrary (getLibraryFolder(), file);
}

bool LibraryFileFilter::isDirectorySuitable (const juce::File& folder) const
{
    return staysInsideLibrary (getLibraryFolder(), folder);
}

bool LibraryFileFilter::staysInsideLibrary (const juce::File& libraryFolder, const juce::File& entry)
{
    if (! entry.isSymbolicLink())
        return true;

    using brackvane_utilities::getCanonicalFile;
    const auto target = getCanonicalFile (entry);
    const auto library = getCanonicalFile (libraryFolder);
    const auto holder = getCanonicalFile (entry.getParentDirectory());

    if (target == juce::File() || library == juce::File() || ! target.isAChildOf (library))
        return false;

    // For a link held in /lib/a/b, a target of /lib/a is refused because the holder lies below it,
    // while /lib/c passes.
    return ! (holder == target || holder.isAChildOf (target));
}

} // namespace corvant
