#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace brackvane_utilities
{

/** Replaces a file's whole content in one step, so that a reader (or the next run after a crash)
    sees either the old file or the complete new one, never a part of either.

    A target that is a symbolic link is followed (through any chain of links): the file it points
    to is replaced and the link stays. The bytes go to a temporary file beside that file
    ("." + name + ".tmp" + hexadecimal suffix, same folder, so the final rename never crosses file
    systems), which the writer keeps locked (flock) while it lives. commit() flushes the bytes to
    the disk and renames the temporary file over the file. Every failure removes the temporary
    file at once, and a writer destroyed without a successful commit removes it too, leaving the
    file untouched. Temporary files of the same file that a process left behind when it died
    mid-write (no longer locked) are removed by the next writer; those of live writers are kept.

    The new file keeps the permission bits of the file it replaces; a new file gets 0666 less the
    process umask. Missing parent folders are created. Not thread-safe: one writer per thread.

    Every name of the path is taken as it stands: a file named "~" or "~C3.wav" is that file in
    its folder, never a home folder.
*/
class AtomicFileWriter
{
public:
    /** With a folder given as `within`, a target whose folders or links lead outside that folder
        (both as the system resolves them) fails at once, before anything is made or written. */
    explicit AtomicFileWriter (const juce::File& target, const juce::File& within = {});
    ~AtomicFileWriter();

    AtomicFileWriter (const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator= (const AtomicFileWriter&) = delete;

    /** Appends bytes to the temporary file. After the first failure every later call fails too
        and commit() reports that failure. */
    bool write (const void* data, std::size_t numBytes);

    /** Flushes the temporary file to the disk and renames it over the target. Fails when the
        temporary file could not be made or written, or the rename fails (the target is a folder,
        the folder is read-only ...); the message names the file and the reason. */
    juce::Result commit();

    /** The file that commit() replaces: the target with its links and folders resolved (none
        when they could not be followed). */
    const juce::File& getDestination() const noexcept { return destination; }

    /** Writes the bytes and commits them in one call. */
    static juce::Result replaceFile (const juce::File& target, const void* data, std::size_t numBytes);

private:
    bool createTemporaryFile (const juce::File& folder);
    void removeStaleTemporaryFiles (const juce::File& folder) const;
    void fail (const juce::String& what, int errorNumber);
    void discard();

    juce::File target;      // as given, for messages
    juce::File destination; // the file that is replaced: the target with its links followed
    juce::File temporary;   // set only while this writer owns a temporary file
    int descriptor = -1;
    juce::Result status = juce::Result::ok();
    bool committed = false;
};

} // namespace brackvane_utilities
