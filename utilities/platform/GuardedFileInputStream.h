#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brackvane_utilities
{

/** The one way to open a file that outside input names (a sample, a multisample set, an impulse
    response, an instrument or sound file, the GUI description, an image).

    Only a regular file opens, links followed: a FIFO, socket, device or folder is refused before
    anything reads it, and so is a file larger than the cap the caller gives for its kind. The
    file is opened without blocking and checked again on the opened descriptor, so a path swapped
    for a FIFO between the check and the open cannot hang the caller. The stream reads no further
    than the size the file had when it was opened. */
class GuardedFileInputStream : public juce::InputStream
{
public:
    /** The opened file, or none (with the reason in `why`) when it is missing, not a regular file
        or larger than maxBytes. */
    static std::unique_ptr<GuardedFileInputStream> open (const juce::File& file, juce::int64 maxBytes,
                                                         juce::String* why = nullptr);

    /** The whole file, read through open; false (and `bytes` empty) when it is refused or a read
        fails. */
    static bool readWhole (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);

    /** The whole file as text (UTF-8, UTF-16 with a byte-order mark), read through open; empty
        when it is refused. */
    static juce::String readText (const juce::File& file, juce::int64 maxBytes);

    GuardedFileInputStream (GuardedFileInputStream&& other) noexcept;
    GuardedFileInputStream& operator= (GuardedFileInputStream&&) = delete;
    ~GuardedFileInputStream() override;

    const juce::File& getFile() const noexcept { return file; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    GuardedFileInputStream (const juce::File& file, int descriptor, juce::int64 size);

    juce::File file;
    int descriptor = -1;
    juce::int64 size = 0;
    juce::int64 position = 0;
};

} // namespace brackvane_utilities
