/*
 * Keeps named libraries in a map and answers questions about one library or about those of a type.
 * Single lookups go through find, which copies the entry out under a shared lock. Operations on
 * several libraries loop over the copy getLibraries makes, so the lock is free again while they
 * join text or walk folders, and a folder moved meanwhile is not noticed until the next call. The
 * free functions with the same names forward to one registry shared by the process.
 */
#include "LibraryRegistry.h"

#include "TextHelpers.h"

#include <mutex>

namespace brackvane_utilities
{

void LibraryRegistry::add (const juce::String& name, const juce::File& folder, const juce::String& type,
                           const juce::String& extension, const juce::String& wildcard)
{
    std::unique_lock<std::shared_mutex> writing (lock);
    // try_emplace leaves an existing entry untouched, so registering a name again does not undo a
    // folder set by setNamedFolder. An extension given as "*.wav" is kept as "wav".
    libraries.try_emplace (name, LibraryInfo { type, folder, folder, extension.removeCharacters ("*.;"), wildcard });
}

void LibraryRegistry::setNamedFolder (const juce::String& name, const juce::File& folder)
{
    std::unique_lock<std::shared_mutex> writing (lock);

    // Only the current folder changes; defaultFolder still tells where the library was registered.
    if (auto found = libraries.find (name); found != libraries.end())
        found->second.folder = folder;
}

std::optional<LibraryInfo> LibraryRegistry::find (const juce::String& nameOrBracketedText) const
{
    const auto name = libraryNameOf (nameOrBracketedText);
    std::shared_lock<std::shared_mutex> reading (lock);

    if (auto found = libraries.find (name); found != libraries.end())
        return found->second;

    return std::nullopt;
}

std::vector<LibraryRegistry::Entry> LibraryRegistry::getLibraries() const
{
    std::shared_lock<std::shared_mutex> reading (lock);
    // The copy is complete before the lock is released, as the return value is built before local
    // objects are destroyed.
    return { libraries.begin(), libraries.end() };
}

juce::String LibraryRegistry::getLibraryWildcard (const juce::String& nameOrBracketedText) const
{
    const auto library = find (nameOrBracketedText);
    return library ? library->wildcard : juce::String();
}

juce::String LibraryRegistry::getLibraryExtension (const juce::String& nameOrBracketedText) const
{
    const auto library = find (nameOrBracketedText);
    return library ? library->extension : juce::String();
}

juce::String LibraryRegistry::joinFileTypeWildcards (const juce::String& type) const
{
    juce::String joined;

    // A separator is added only where the wildcard lacks one: "*.wav;" followed by "*.aif" gives
    // "*.wav;*.aif;".
    for (const auto& [name, library] : getLibraries())
        if (library.type == type)
            joined << library.wildcard << (library.wildcard.endsWithChar (';') ? "" : ";");

    return makeWildcardPattern (joined);
}

juce::Array<juce::File> LibraryRegistry::getFoldersForType (const juce::String& type) const
{
    juce::Array<juce::File> folders;

    for (const auto& [name, library] : getLibraries())
        if (library.type == type)
            folders.addIfNotAlreadyThere (library.folder);

    return folders;
}

juce::Array<juce::File> LibraryRegistry::findFilesInLibraries (const juce::String& pattern) const
{
    juce::Array<juce::File> files;

    // Results are not compared across libraries, so a file is listed twice when two libraries
    // share a folder or one lies inside the other.
    for (const auto& [name, library] : getLibraries())
        files.addArray (findFilesRecursively (library.folder, pattern));

    return files;
}

juce::String LibraryRegistry::libraryNameOf (const juce::String& text)
{
    if (! text.startsWithChar ('['))
        return text;

    const auto close = text.indexOfChar (']');
    return close < 0 ? text.substring (1) : text.substring (1, close);
}

juce::String LibraryRegistry::restOf (const juce::String& bracketedText)
{
    // The opening bracket is not checked: "a]b" gives "b".
    const auto close = bracketedText.indexOfChar (']');
    return close < 0 ? juce::String() : bracketedText.substring (close + 1);
}

//==================================================================================================

LibraryRegistry& getLibraryRegistry()
{
    // The language guarantees that a local static is initialised once, even when several threads
    // make the first call together.
    static LibraryRegistry registry;
    return registry;
}

void setNamedFolder (const juce::String& name, const juce::File& folder) { getLibraryRegistry().setNamedFolder (name, folder); }
juce::String getLibraryWildcard (const juce::String& text) { return getLibraryRegistry().getLibraryWildcard (text); }
juce::String getLibraryExtension (const juce::String& text) { return getLibraryRegistry().getLibraryExtension (text); }
juce::String joinFileTypeWildcards (const juce::String& type) { return getLibraryRegistry().joinFileTypeWildcards (type); }
juce::Array<juce::File> getFoldersForType (const juce::String& type) { return getLibraryRegistry().getFoldersForType (type); }
juce::Array<juce::File> findFilesInLibraries (const juce::String& pattern) { return getLibraryRegistry().findFilesInLibraries (pattern); }

juce::Array<juce::File> findFilesRecursively (const juce::File& folder, const juce::String& pattern)
{
    juce::Array<juce::File> files;

    if (! folder.isDirectory())
        return files;

    // "*.wav; *.aif" becomes two patterns, the second without its leading space, which would
    // otherwise have to match too. If no pattern is left, no file matches.
    auto patterns = juce::StringArray::fromTokens (pattern, ";", {});
    patterns.trim();
    patterns.removeEmptyStrings();

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::noCycles))
    {
        const auto name = entry.getFile().getFileName();

        for (const auto& p : patterns)
        {
            if (name.matchesWildcard (p, true))
            {
                files.add (entry.getFile());
                // Stopping at the first match keeps a file that fits several patterns from being
                // added more than once.
                break;
            }
        }
    }

    return files;
}

} // namespace brackvane_utilities
