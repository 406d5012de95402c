#include "LibraryFileFilter.h"

#include <filesystem>

namespace corvant
{

namespace
{
    /** The file with every link of its path resolved; none when it does not exist. */
    juce::File resolved (const juce::File& file)
    {
        std::error_code error;
        const auto path = std::filesystem::canonical (std::filesystem::path (file.getFullPathName().toStdString()), error);
        return error ? juce::File() : juce::File (juce::String (path.string()));
    }
}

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

    const auto target = resolved (entry);
    const auto library = resolved (libraryFolder);
    const auto holder = resolved (entry.getParentDirectory());

    if (target == juce::File() || library == juce::File() || ! target.isAChildOf (library))
        return false;

    return ! (holder == target || holder.isAChildOf (target));
}

} // namespace corvant
