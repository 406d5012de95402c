#include "PlaceholderPaths.h"

namespace brackvane_utilities
{
namespace
{
bool isAbsolute (const juce::String& path)
{
    return path.startsWithChar ('/');
}

/** The text after the last separator, the whole text when it has none. */
juce::String lastComponent (const juce::String& normalisedPath)
{
    return normalisedPath.fromLastOccurrenceOf ("/", false, false);
}

/** The first library file with that name; no file for an empty name. */
juce::File findByName (const LibraryRegistry& registry, const juce::String& name)
{
    if (name.isEmpty())
        return {};

    const auto found = registry.findFilesInLibraries (name);
    return found.isEmpty() ? juce::File() : found.getFirst();
}

/** The components of an absolute path with "." and ".." resolved as text (".." at the top
    stays there, as the system does). */
juce::StringArray lexicalComponents (const juce::String& path)
{
    juce::StringArray components;

    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
    {
        if (part == "..")
            components.remove (components.size() - 1);
        else if (part.isNotEmpty() && part != ".")
            components.add (part);
    }

    return components;
}

/** True when the path names the root or something below it, once resolved as text. */
bool staysInside (const juce::String& root, const juce::String& path)
{
    const auto rootComponents = lexicalComponents (root);
    const auto pathComponents = lexicalComponents (path);

    if (pathComponents.size() < rootComponents.size())
        return false;

    for (int i = 0; i < rootComponents.size(); ++i)
        if (pathComponents[i] != rootComponents[i])
            return false;

    return true;
}

/** The path of a bracketed text with a registered library, joined as it stands; nothing for
    another text, and nothing (reported) when the path would leave the library's folder
    ("[public samples]/../../etc/hostname", or "[public samples]-old" naming a sibling folder). */
std::optional<juce::String> joinLibraryPath (const LibraryRegistry& registry, const juce::String& normalised)
{
    if (! normalised.startsWithChar ('['))
        return std::nullopt;

    const auto library = registry.find (normalised);

    if (! library)
        return std::nullopt;

    const auto folder = library->folder.getFullPathName();
    const auto joined = folder + LibraryRegistry::restOf (normalised);

    // A library without a folder has no inside: the rest alone is the path, as an absolute path would be.
    if (folder.isNotEmpty() && ! staysInside (folder, joined))
    {
        juce::Logger::writeToLog ("Library path refused: " + normalised + " leaves the library folder " + folder);
        return std::nullopt;
    }

    return joined;
}
} // namespace

juce::String normalisePathSeparators (const juce::String& text)
{
    return text.replaceCharacter ('\\', '/');
}

juce::String resolvePlaceholderPath (const LibraryRegistry& registry, const juce::String& text)
{
    if (text.isEmpty())
        return text;

    const auto normalised = normalisePathSeparators (text);

    if (isAbsolute (normalised))
        return normalised;

    return joinLibraryPath (registry, normalised).value_or (normalised);
}

juce::String makePlaceholderPath (const LibraryRegistry& registry, const juce::File& file)
{
    const auto fullPath = file.getFullPathName();

    if (fullPath.startsWithChar ('['))
        return fullPath;

    juce::String keptName, keptRelative;

    for (const auto& [name, library] : registry.getLibraries())
    {
        if (! file.isAChildOf (library.folder))
            continue;

        const auto relative = file.getRelativePathFrom (library.folder);

        if (keptName.isEmpty() || relative.length() < keptRelative.length())
        {
            keptName = name;
            keptRelative = relative;
        }
    }

    return keptName.isEmpty() ? fullPath : "[" + keptName + "]/" + keptRelative;
}

juce::String toPlaceholderPathIfAbsolute (const LibraryRegistry& registry, const juce::String& text)
{
    if (! text.startsWithChar ('[') && isAbsolute (text))
        return makePlaceholderPath (registry, juce::File (text));

    return text;
}

juce::File resolvePlaceholderFile (const LibraryRegistry& registry, const juce::String& text)
{
    if (text.isEmpty())
        return {};

    const auto normalised = normalisePathSeparators (text);
    juce::File candidate;

    if (isAbsolute (normalised))
    {
        candidate = juce::File (normalised);
    }
    else if (const auto library = normalised.startsWithChar ('[') ? registry.find (normalised) : std::nullopt)
    {
        if (LibraryRegistry::restOf (normalised).isEmpty())
            candidate = library->folder;
        else if (const auto joined = joinLibraryPath (registry, normalised); joined && isAbsolute (*joined))
            candidate = juce::File (*joined);
    }

    if (candidate.exists())
        return candidate;

    if (auto found = findByName (registry, lastComponent (normalised)); found != juce::File())
        return found;

    return candidate;
}

juce::File resolvePlaceholderFileForContent (const LibraryRegistry& registry, const juce::String& text)
{
    if (text.isEmpty())
        return {};

    const auto normalised = normalisePathSeparators (text);

    if (isAbsolute (normalised))
    {
        const juce::File file (normalised);
        return file.existsAsFile() ? file : juce::File();
    }

    if (normalised.startsWithChar ('[') && LibraryRegistry::restOf (normalised).isNotEmpty())
        if (const auto joined = joinLibraryPath (registry, normalised); joined && isAbsolute (*joined))
            return resolvePlaceholderFileForContent (registry, *joined);

    return {};
}

juce::File resolveSamplePath (const LibraryRegistry& registry, const juce::String& text)
{
    if (text.isEmpty())
        return {};

    const auto normalised = normalisePathSeparators (text);

    if (auto direct = resolvePlaceholderFileForContent (registry, normalised); direct != juce::File())
        return direct;

    return findByName (registry, lastComponent (normalised));
}

juce::String resolvePlaceholderPath (const juce::String& text) { return resolvePlaceholderPath (getLibraryRegistry(), text); }
juce::String makePlaceholderPath (const juce::File& file) { return makePlaceholderPath (getLibraryRegistry(), file); }
juce::String toPlaceholderPathIfAbsolute (const juce::String& text) { return toPlaceholderPathIfAbsolute (getLibraryRegistry(), text); }
juce::File resolvePlaceholderFile (const juce::String& text) { return resolvePlaceholderFile (getLibraryRegistry(), text); }
juce::File resolvePlaceholderFileForContent (const juce::String& text) { return resolvePlaceholderFileForContent (getLibraryRegistry(), text); }
juce::File resolveSamplePath (const juce::String& text) { return resolveSamplePath (getLibraryRegistry(), text); }

} // namespace brackvane_utilities
