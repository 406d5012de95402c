#pragma once

#include <juce_core/juce_core.h>

namespace corvant
{

/** Which entries of a library folder a browser offers: files whose names match one of the
    wildcard patterns (ignoring case) and every folder, but no link that leads out of the library
    or back up to a folder that holds it (a browser would then show files of another place under
    the library's name, or nest the same folders without end).

    The filter is asked on the scanning thread while the message thread may change the library
    folder, so the folder is guarded by a lock.
*/
class LibraryFileFilter : public juce::FileFilter
{
public:
    /** Patterns ";"- or ","-separated, as juce::WildcardFileFilter takes them. */
    LibraryFileFilter (const juce::String& filePatterns, const juce::String& description);

    /** The library folder that links must stay inside. */
    void setLibraryFolder (const juce::File& folder);
    juce::File getLibraryFolder() const;

    bool isFileSuitable (const juce::File& file) const override;
    bool isDirectorySuitable (const juce::File& folder) const override;

    /** True for an entry that is not a link. A link stays inside when its target lies strictly
        inside the library folder and is neither the folder holding the link nor one of that
        folder's parents; a link that leads nowhere does not. */
    static bool staysInsideLibrary (const juce::File& libraryFolder, const juce::File& entry);

private:
    juce::WildcardFileFilter patterns;
    mutable juce::CriticalSection lock;
    juce::File libraryFolder;
};

} // namespace corvant
