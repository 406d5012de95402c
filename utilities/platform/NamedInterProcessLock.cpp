#include "NamedInterProcessLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace brackvane_utilities
{

struct NamedInterProcessLock::Shared
{
    explicit Shared (const juce::File& file) : lockFile (file) {}

    /** Opens and locks the lock file, waiting for other processes. */
    void lockFileExclusively()
    {
        error.clear();

        if (lockFile == juce::File())
        {
            error = "No lock file";
            return;
        }

        lockFile.getParentDirectory().createDirectory();
        const auto path = lockFile.getFullPathName();

        // Read access is enough for flock, so a lock file shared by several users works for each.
        descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);

        if (descriptor < 0)
        {
            const auto number = errno;
            error = "Cannot open the lock file " + path + ": " + juce::String (std::strerror (number));
            return;
        }

        while (::flock (descriptor, LOCK_EX) != 0)
        {
            const auto number = errno;

            if (number == EINTR)
                continue;

            error = "Cannot lock the lock file " + path + ": " + juce::String (std::strerror (number));
            ::close (descriptor);
            descriptor = -1;
            return;
        }
    }

    std::recursive_mutex threads;
    const juce::File lockFile;

    // Guarded by `threads`.
    int depth = 0;
    int descriptor = -1; // open and locked while held across processes
    juce::String error;
};

std::shared_ptr<NamedInterProcessLock::Shared> NamedInterProcessLock::sharedStateFor (const juce::String& lockName, const juce::File& lockFile)
{
    // Alive while some lock object of that name is.
    static std::map<juce::String, std::weak_ptr<Shared>> registry;
    static std::mutex registryLock;

    const std::lock_guard<std::mutex> sl (registryLock);

    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.expired() ? registry.erase (it) : std::next (it);

    // Keyed by the file too, so that two files never share one state, even with one name.
    auto& slot = registry[lockName + "\n" + lockFile.getFullPathName()];
    auto state = slot.lock();

    if (state == nullptr)
    {
        state = std::make_shared<Shared> (lockFile);
        slot = state;
    }

    return state;
}

NamedInterProcessLock::NamedInterProcessLock (const juce::String& lockName, const juce::File& lockFile)
    : name (lockName), shared (sharedStateFor (lockName, lockFile))
{
}

NamedInterProcessLock::~NamedInterProcessLock() = default;

bool NamedInterProcessLock::enter() const
{
    shared->threads.lock();

    if (shared->depth++ == 0)
        shared->lockFileExclusively();

    return shared->descriptor >= 0;
}

void NamedInterProcessLock::exit() const
{
    if (--shared->depth == 0 && shared->descriptor >= 0)
        ::close (std::exchange (shared->descriptor, -1)); // releases the flock

    shared->threads.unlock();
}

bool NamedInterProcessLock::isLockedAcrossProcesses() const
{
    const std::lock_guard<std::recursive_mutex> sl (shared->threads);
    return shared->descriptor >= 0;
}

juce::String NamedInterProcessLock::getLastError() const
{
    const std::lock_guard<std::recursive_mutex> sl (shared->threads);
    return shared->error;
}

} // namespace brackvane_utilities
