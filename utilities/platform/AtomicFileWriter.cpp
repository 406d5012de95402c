#include "AtomicFileWriter.h"

#include "CanonicalFile.h"
#include "ChildFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace brackvane_utilities
{

namespace
{
bool sameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/** The path with its folders resolved as the system resolves them, so that ".." after a link
    means what it means to the system: the deepest of its folders that exists, with its links
    followed, then the names below it that don't exist yet, each taken as a name. Nothing for a
    relative path, or when one of the names still to be made is "..". */
std::optional<juce::File> resolveFolders (const std::string& path)
{
    if (path.empty() || path[0] != '/')
    {
        errno = ENOENT;
        return std::nullopt;
    }

    auto slash = path.rfind ('/');
    auto folder = slash == 0 ? std::string ("/") : path.substr (0, slash);
    auto names = juce::String::fromUTF8 (path.c_str() + slash + 1);

    for (;;)
    {
        if (char* real = ::realpath (folder.c_str(), nullptr))
        {
            const auto resolved = childFile (juce::File (juce::String::fromUTF8 (real)), names);
            std::free (real);

            if (resolved != juce::File())
                return resolved;

            errno = ENOENT;
            return std::nullopt;
        }

        // Not there yet (or not readable): one folder up, this one's name joins those to be made.
        slash = folder.rfind ('/');
        names = juce::String::fromUTF8 (folder.c_str() + slash + 1) + "/" + names;
        folder = slash == 0 ? std::string ("/") : folder.substr (0, slash);
    }
}

/** The file that a write to `file` replaces: the file itself, or the end of its chain of symbolic
    links (which need not exist yet). Nothing on a loop of links (errno tells why). */
std::optional<juce::File> followLinks (const juce::File& file)
{
    auto path = file.getFullPathName().toStdString();

    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info;

        if (::lstat (path.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return resolveFolders (path);

        std::vector<char> buffer ((std::size_t) std::max<off_t> (info.st_size, 255) + 1);
        const auto length = ::readlink (path.c_str(), buffer.data(), buffer.size() - 1);

        if (length <= 0)
            return std::nullopt;

        const std::string link (buffer.data(), (std::size_t) length);
        path = link[0] == '/' ? link : path.substr (0, path.rfind ('/') + 1) + link;
    }

    errno = ELOOP;
    return std::nullopt;
}

/** prefix + 1 to 16 hexadecimal digits: the name of a writer's temporary file. */
bool isTemporaryName (const std::string& name, const std::string& prefix)
{
    const auto suffix = name.size() - prefix.size();

    if (name.size() <= prefix.size() || suffix > 16 || name.compare (0, prefix.size(), prefix) != 0)
        return false;

    for (auto i = prefix.size(); i < name.size(); ++i)
        if (! std::isxdigit (static_cast<unsigned char> (name[i])))
            return false;

    return true;
}
} // namespace

AtomicFileWriter::AtomicFileWriter (const juce::File& file, const juce::File& within) : target (file)
{
    if (target == juce::File())
    {
        status = juce::Result::fail ("No file to write");
        return;
    }

    const auto resolved = followLinks (target);

    if (! resolved)
    {
        const auto error = errno;
        fail ("Cannot follow the links of " + target.getFullPathName(), error);
        return;
    }

    destination = *resolved;

    if (within != juce::File() && ! destination.isAChildOf (getCanonicalFile (within)))
    {
        status = juce::Result::fail ("Cannot write " + target.getFullPathName() + ": it leads to " + destination.getFullPathName()
                                     + ", outside " + within.getFullPathName());
        return;
    }

    const auto folder = destination.getParentDirectory();

    if (const auto made = folder.createDirectory(); made.failed())
    {
        status = juce::Result::fail ("Cannot create the folder " + folder.getFullPathName() + ": " + made.getErrorMessage());
        return;
    }

    removeStaleTemporaryFiles (folder);

    if (! createTemporaryFile (folder))
        return;

    struct stat existing;

    if (::stat (destination.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
        ::fchmod (descriptor, existing.st_mode & 07777);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (! committed)
        discard();
}

bool AtomicFileWriter::createTemporaryFile (const juce::File& folder)
{
    juce::Random random;

    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto candidate = folder.getChildFile ("." + destination.getFileName() + ".tmp" + juce::String::toHexString (random.nextInt64()));
        const auto path = candidate.getFullPathName().toRawUTF8();
        const int fd = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd < 0)
        {
            const auto error = errno;

            if (error == EEXIST)
                continue;

            fail ("Cannot create a temporary file beside " + target.getFullPathName(), error);
            return false;
        }

        // Locked at once, and still ours: another writer's clean-up may have taken it in between.
        struct stat opened, named;

        if (::flock (fd, LOCK_EX | LOCK_NB) == 0 && ::fstat (fd, &opened) == 0
            && ::stat (path, &named) == 0 && sameFile (opened, named))
        {
            descriptor = fd;
            temporary = candidate;
            return true;
        }

        ::close (fd);
    }

    fail ("Cannot create a temporary file beside " + target.getFullPathName(), EEXIST);
    return false;
}

void AtomicFileWriter::removeStaleTemporaryFiles (const juce::File& folder) const
{
    const auto prefix = ("." + destination.getFileName() + ".tmp").toStdString();
    DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8());

    if (dir == nullptr)
        return;

    std::vector<std::string> names;

    while (const auto* entry = ::readdir (dir))
        if (isTemporaryName (entry->d_name, prefix))
            names.emplace_back (entry->d_name);

    const int folderFd = ::dirfd (dir);

    for (const auto& name : names)
    {
        const int fd = ::openat (folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            continue;

        // A live writer holds the lock on its file; a writer that died holds nothing.
        struct stat opened, named;

        if (::fstat (fd, &opened) == 0 && S_ISREG (opened.st_mode) && ::flock (fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat (folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile (opened, named))
            ::unlinkat (folderFd, name.c_str(), 0);

        ::close (fd);
    }

    ::closedir (dir);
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
            const auto error = errno;

            if (error == EINTR)
                continue;

            fail ("Cannot write " + target.getFullPathName(), error);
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
    {
        const auto error = errno;
        fail ("Cannot flush " + target.getFullPathName(), error);
        return status;
    }

    // Renamed while still locked, so that no clean-up takes it for a dead writer's file.
    if (::rename (temporary.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
    {
        const auto error = errno;
        fail ("Cannot replace " + target.getFullPathName(), error);
        return status;
    }

    committed = true;
    temporary = juce::File();
    ::close (std::exchange (descriptor, -1));

    // Make the rename itself durable; a failure here leaves a complete file either way.
    if (const auto folder = ::open (destination.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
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

    discard();
}

void AtomicFileWriter::discard()
{
    if (temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());

    temporary = juce::File();

    if (descriptor >= 0)
        ::close (std::exchange (descriptor, -1));
}

} // namespace brackvane_utilities
