#include "AtomicFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace brackvane_utilities
{

AtomicFileWriter::AtomicFileWriter (const juce::File& file) : target (file)
{
    if (target == juce::File())
    {
        status = juce::Result::fail ("No file to write");
        return;
    }

    const auto folder = target.getParentDirectory();

    if (const auto made = folder.createDirectory(); made.failed())
    {
        status = juce::Result::fail ("Cannot create the folder " + folder.getFullPathName() + ": " + made.getErrorMessage());
        return;
    }

    juce::Random random;

    for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt)
    {
        temporary = folder.getChildFile ("." + target.getFileName() + ".tmp" + juce::String::toHexString (random.nextInt64()));
        descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (descriptor < 0 && errno != EEXIST)
            break;
    }

    if (descriptor < 0)
    {
        fail ("Cannot create a temporary file beside " + target.getFullPathName(), errno);
        temporary = juce::File();
        return;
    }

    struct stat existing;

    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
        ::fchmod (descriptor, existing.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (! committed)
        discard();
}

bool AtomicFileWriter::write (const void* data, std::size_t numBytes)
{
    if (status.failed())
        return false;

    auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (descriptor, bytes, numBytes);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            fail ("Cannot write " + target.getFullPathName(), errno);
            return false;
        }

        bytes += written;
        numBytes -= static_cast<std::size_t> (written);
    }

    return true;
}

juce::Result AtomicFileWriter::commit()
{
    if (committed || status.failed())
        return committed ? juce::Result::ok() : status;

    if (::fsync (descriptor) != 0)
        fail ("Cannot flush " + target.getFullPathName(), errno);

    if (status.wasOk() && ::close (std::exchange (descriptor, -1)) != 0)
        fail ("Cannot close " + target.getFullPathName(), errno);

    if (status.wasOk() && ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        fail ("Cannot replace " + target.getFullPathName(), errno);

    if (status.failed())
    {
        discard();
        return status;
    }

    committed = true;

    // Make the rename itself durable; a failure here leaves a complete file either way.
    if (const auto folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
    {
        ::fsync (folder);
        ::close (folder);
    }

    return status;
}

juce::Result AtomicFileWriter::replaceFile (const juce::File& target, const void* data, std::size_t numBytes)
{
    AtomicFileWriter writer (target);
    writer.write (data, numBytes);
    return writer.commit();
}

void AtomicFileWriter::fail (const juce::String& what, int errorNumber)
{
    if (status.wasOk())
        status = juce::Result::fail (what + ": " + juce::String (std::strerror (errorNumber)));
}

void AtomicFileWriter::discard()
{
    if (descriptor >= 0)
        ::close (std::exchange (descriptor, -1));

    if (temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());
}

} // namespace brackvane_utilities
