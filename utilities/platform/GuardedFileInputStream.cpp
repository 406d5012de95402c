/*
 * Opens a file in two steps and then serves it as a bounded stream. The path is judged by its kind
 * and size first, then the descriptor that was really opened is put through the same isReadable
 * test, and the size taken from it becomes the end of the stream. The whole-file helpers both go
 * through open, so they inherit its checks. Each stream owns its descriptor and keeps its own
 * position, which read advances and setPosition moves.
 */
#include "GuardedFileInputStream.h"

#include "utilities/platform/FileKind.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brackvane_utilities
{
namespace
{
// Returns false so that a test can record its reason and fail in one statement; callers that
// return a pointer ignore the result.
bool refuse (juce::String* why, const juce::String& reason)
{
    if (why != nullptr)
        *why = reason;

    return false;
}

/** True when the kind and size allow reading; otherwise the reason goes to why. */
bool isReadable (bool regular, bool folder, juce::int64 size, juce::int64 maxBytes, juce::String* why)
{
    if (folder)
        return refuse (why, "is a folder");

    if (! regular)
        return refuse (why, "is not a regular file");

    // A file of exactly maxBytes still passes.
    if (size > maxBytes)
        return refuse (why, "is larger than " + juce::String (maxBytes) + " bytes");

    return true;
}
} // namespace

std::unique_ptr<GuardedFileInputStream> GuardedFileInputStream::open (const juce::File& file, juce::int64 maxBytes,
                                                                      juce::String* why)
{
    // First the resolved target's kind, so that a device or FIFO is never even opened.
    juce::int64 size = 0;
    const auto kind = getFileKind (file, &size);

    if (kind == FileKind::missing)
    {
        refuse (why, "cannot be found");
        return nullptr;
    }

    if (! isReadable (kind == FileKind::regular, kind == FileKind::directory, size, maxBytes, why))
        return nullptr;

    // The path may have changed since: open without blocking and check what was opened.
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
    {
        refuse (why, "cannot be opened");
        return nullptr;
    }

    struct stat info {};

    // fstat describes the open file itself, so renaming the path can no longer change the answer.
    // On failure the descriptor is closed here because no stream owns it yet.
    if (::fstat (descriptor, &info) != 0
        || ! isReadable (S_ISREG (info.st_mode), S_ISDIR (info.st_mode), (juce::int64) info.st_size, maxBytes, why))
    {
        ::close (descriptor);
        return nullptr;
    }

    return std::unique_ptr<GuardedFileInputStream> (new GuardedFileInputStream (file, descriptor, (juce::int64) info.st_size));
}

bool GuardedFileInputStream::readWhole (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    auto stream = open (file, maxBytes);

    if (stream == nullptr)
        return false;

    const auto length = stream->getTotalLength();

    // An empty file skips the read and succeeds with no bytes. A file that shrank after opening
    // gives a short read, and the partial data is dropped.
    if (length > 0 && stream->readIntoMemoryBlock (bytes, (ssize_t) length) != (size_t) length)
    {
        bytes.reset();
        return false;
    }

    return true;
}

juce::String GuardedFileInputStream::readText (const juce::File& file, juce::int64 maxBytes)
{
    if (auto stream = open (file, maxBytes))
        return stream->readEntireStreamAsString();

    return {};
}

GuardedFileInputStream::GuardedFileInputStream (const juce::File& f, int d, juce::int64 s)
    : file (f), descriptor (d), size (s)
{
}

GuardedFileInputStream::GuardedFileInputStream (GuardedFileInputStream&& other) noexcept
    : file (std::move (other.file)), descriptor (other.descriptor), size (other.size), position (other.position)
{
    // Leaves one owner, so the descriptor is closed once; reads on the moved-from stream then
    // return 0.
    other.descriptor = -1;
}

GuardedFileInputStream::~GuardedFileInputStream()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

juce::int64 GuardedFileInputStream::getTotalLength() { return size; }

bool GuardedFileInputStream::isExhausted() { return position >= size; }

int GuardedFileInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (descriptor < 0 || maxBytesToRead <= 0 || position >= size)
        return 0;

    auto* dest = static_cast<char*> (destBuffer);
    // With size 100, position 90 and a request for 64, only 10 bytes are wanted.
    const auto wanted = (int) juce::jmin ((juce::int64) maxBytesToRead, size - position);
    int total = 0;

    while (total < wanted)
    {
        // pread takes an explicit offset, so position alone decides where reading goes on. It may
        // deliver less than asked, hence the loop.
        const auto got = ::pread (descriptor, dest + total, (size_t) (wanted - total), (off_t) (position + total));

        if (got < 0 && errno == EINTR)
            continue;

        // An error or an early end of file stops the loop, and the bytes gathered so far are still
        // returned.
        if (got <= 0)
            break;

        total += (int) got;
    }

    position += total;
    return total;
}

juce::int64 GuardedFileInputStream::getPosition() { return position; }

bool GuardedFileInputStream::setPosition (juce::int64 newPosition)
{
    // Out-of-range requests are clamped, so size - position in read never goes negative.
    position = juce::jlimit ((juce::int64) 0, size, newPosition);
    return true;
}

} // namespace brackvane_utilities
