#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <shared_mutex>
#include <vector>

namespace brackvane_utilities
{

/** One named library: a folder of content of one type. */
struct LibraryInfo
{
    juce::String type;        // "Instrument", "Sound", "Sample" or "Image"
    juce::File folder;        // where the library is now
    juce::File defaultFolder; // where it was registered
    juce::String extension;   // extension of new files, without "*", "." or ";" (empty for images)
    juce::String wildcard;    // ";"-separated patterns of the files it holds
};

/** The libraries of the process, by name ("public samples", "private instruments" ...).

    Names compare case-sensitively, code point by code point, and every operation that visits
    several libraries visits them in that name order. Readers (resolving paths on loading
    threads) and writers (registration, moving a library) may run at once: a reader-writer lock
    keeps a folder from being read while it is replaced. Searches work on a snapshot taken under
    the lock, so the file system is never walked while it is held.

    Bracketed text: a text that starts with "[" names a library (the text up to the first "]",
    or all of it when there is none) followed by a rest ("[public samples]/Piano/C3.wav" has
    the name "public samples" and the rest "/Piano/C3.wav").
*/
class LibraryRegistry
{
public:
    using Entry = std::pair<juce::String, LibraryInfo>;

    /** Registers a library unless the name is present (the first registration wins). The folder
        is also the default folder; the extension is kept without "*", "." and ";". */
    void add (const juce::String& name, const juce::File& folder, const juce::String& type,
              const juce::String& extension, const juce::String& wildcard);

    /** Points a registered library at another folder; an unknown name is ignored. */
    void setNamedFolder (const juce::String& name, const juce::File& folder);

    /** The library of a name or a bracketed text; nothing for an unknown library. */
    std::optional<LibraryInfo> find (const juce::String& nameOrBracketedText) const;

    /** Every library with its name, in name order. */
    std::vector<Entry> getLibraries() const;

    /** The library's wildcard; empty for an unknown library. Takes a name or a bracketed text. */
    juce::String getLibraryWildcard (const juce::String& nameOrBracketedText) const;

    /** The library's extension; empty for an unknown library. Takes a name or a bracketed text. */
    juce::String getLibraryExtension (const juce::String& nameOrBracketedText) const;

    /** One normalised pattern list (see makeWildcardPattern) for every library of the type. */
    juce::String joinFileTypeWildcards (const juce::String& type) const;

    /** The folders of every library of the type, each folder once. */
    juce::Array<juce::File> getFoldersForType (const juce::String& type) const;

    /** findFilesRecursively of every library's folder, one after the other. */
    juce::Array<juce::File> findFilesInLibraries (const juce::String& pattern) const;

    /** The library name of a bracketed text, or the text itself when it does not start with "[". */
    static juce::String libraryNameOf (const juce::String& nameOrBracketedText);

    /** The text after the first "]" of a bracketed text; empty when there is none. */
    static juce::String restOf (const juce::String& bracketedText);

private:
    mutable std::shared_mutex lock;
    std::map<juce::String, LibraryInfo> libraries;
};

/** The registry of this process: created empty on first use, never cleared. */
LibraryRegistry& getLibraryRegistry();

/** The process registry's setNamedFolder. */
void setNamedFolder (const juce::String& name, const juce::File& folder);

/** The process registry's getLibraryWildcard. */
juce::String getLibraryWildcard (const juce::String& nameOrBracketedText);

/** The process registry's getLibraryExtension. */
juce::String getLibraryExtension (const juce::String& nameOrBracketedText);

/** The process registry's joinFileTypeWildcards. */
juce::String joinFileTypeWildcards (const juce::String& type);

/** The process registry's getFoldersForType. */
juce::Array<juce::File> getFoldersForType (const juce::String& type);

/** The process registry's findFilesInLibraries. */
juce::Array<juce::File> findFilesInLibraries (const juce::String& pattern);

/** Every file below the folder, at any depth, following links (but not round a cycle), whose
    name matches one of the ";"-separated patterns, in the order the file system lists them.
    Names are matched ignoring case, so references written on a system whose file names ignore
    case still find their files. */
juce::Array<juce::File> findFilesRecursively (const juce::File& folder, const juce::String& pattern);

} // namespace brackvane_utilities
