#include "CommandRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace brackvane_utilities
{
namespace
{
using Clock = std::chrono::steady_clock;

int millisecondsLeft (Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
    return (int) juce::jlimit<long long> (0, 1000000, left);
}

/** Waits for the child until the deadline, then kills it; the child is always reaped. */
void reap (pid_t pid, Clock::time_point deadline)
{
    for (;;)
    {
        int status = 0;
        const auto done = ::waitpid (pid, &status, WNOHANG);

        if (done == pid || (done < 0 && errno != EINTR))
            return;

        if (Clock::now() >= deadline)
        {
            ::kill (pid, SIGKILL);
            while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}
} // namespace

juce::String runCommandCapturingOutput (const juce::StringArray& arguments, int timeOutMs)
{
    if (arguments.isEmpty() || arguments[0].isEmpty()
        || (int) arguments.joinIntoString (" ").length() > maxCommandLength)
        return {};

    int fds[2];

    if (::pipe2 (fds, O_CLOEXEC) != 0)
        return {};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, fds[1], 1);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> storage;
    for (const auto& a : arguments)
        storage.push_back (a.toStdString());

    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (fds[1]);

    if (spawned != 0)
    {
        ::close (fds[0]);
        return {};
    }

    const auto deadline = Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeOutMs));
    juce::MemoryOutputStream output;
    char buffer[4096];

    for (;;)
    {
        pollfd p { fds[0], POLLIN, 0 };
        const int ready = ::poll (&p, 1, millisecondsLeft (deadline));

        if (ready < 0 && errno == EINTR)
            continue;

        if (ready <= 0)
            break; // timed out (or poll failed): the child is killed below

        const auto n = ::read (fds[0], buffer, sizeof (buffer));

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            break; // end of output

        output.write (buffer, (size_t) n);
    }

    ::close (fds[0]);
    reap (pid, deadline);
    return output.toUTF8();
}

juce::StringArray makeUnzipArguments (const juce::File& destination, const juce::File& source,
                                      const juce::String& pattern, const juce::File& zipExecutable)
{
    juce::StringArray arguments { zipExecutable.getFullPathName(), "x", source.getFullPathName(), "-y",
                                  "-o" + destination.getFullPathName() };

    if (pattern.isNotEmpty())
        arguments.add ("-i!" + pattern);

    return arguments;
}

juce::String runUnzipCommand (const juce::File& destination, const juce::File& source,
                              const juce::String& pattern, const juce::File& zipExecutable)
{
    if (zipExecutable == juce::File())
        return {};

    return runCommandCapturingOutput (makeUnzipArguments (destination, source, pattern, zipExecutable));
}

} // namespace brackvane_utilities
