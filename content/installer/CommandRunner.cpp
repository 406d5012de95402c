/*
 * Runs an external program without a shell and collects its standard output through a pipe. One
 * deadline bounds the reading and is then handed on to the reaping of the child. The unzip
 * functions only build an argument list and go through the same path.
 */
#include "CommandRunner.h"

#include "utilities/platform/ChildProgram.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

namespace brackvane_utilities
{
namespace
{
using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative time-out as waiting forever.
int millisecondsLeft (Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
    return (int) juce::jlimit<long long> (0, 1000000, left);
}

/** The number of bytes to keep of the first `size`, so that no UTF-8 sequence is cut. */
size_t wholeCharacterBytes (const char* data, size_t size)
{
    // Back over the continuation bytes at the end to the start of the last sequence.
    size_t start = size;

    // Gives up after four steps, so malformed output can't send it back through the whole buffer.
    while (start > 0 && size - start < 4 && ((unsigned char) data[start - 1] & 0xc0) == 0x80)
        --start;

    if (start == 0)
        return size;

    const auto lead = (unsigned char) data[start - 1];
    // With E2 82 at the end, the lead byte E2 needs three bytes and only two are there, so both
    // are dropped; E2 82 AC stays whole.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    return size - (start - 1) >= length ? size : start - 1;
}
} // namespace

juce::String runCommandCapturingOutput (const juce::StringArray& arguments, int timeOutMs)
{
    if (arguments.isEmpty() || arguments[0].isEmpty()
        || (int) arguments.joinIntoString (" ").length() > maxCommandLength)
        return {};

    int fds[2];

    // Close-on-exec keeps both ends out of other children started meanwhile; an inherited write
    // end would hold back the end of output.
    if (::pipe2 (fds, O_CLOEXEC) != 0)
        return {};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    // The duplicate on descriptor 1 does not carry the close-on-exec flag, so it survives into the
    // program.
    posix_spawn_file_actions_adddup2 (&actions, fds[1], 1);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    const pid_t pid = ChildProgram::start (arguments, &actions);
    // The parent's own write end is closed next, since read() reports the end only when no writer
    // is left.
    posix_spawn_file_actions_destroy (&actions);
    ::close (fds[1]);

    if (pid < 0)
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
        // The remaining time is worked out anew each round, so neither signals nor a slow trickle
        // of output extend the deadline.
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

        // With 1048000 bytes kept, 576 of the next 4096 fit; after that room is 0 and the loop
        // only drains the pipe.
        const auto room = (size_t) maxCommandOutputBytes - output.getDataSize();
        output.write (buffer, juce::jmin ((size_t) n, room));
    }

    ::close (fds[0]);
    // Needed even after the end of output, as a program can close its output and keep running.
    ChildProgram::reap (pid, deadline);

    const auto* data = static_cast<const char*> (output.getData());
    // Only output that reached the cap can have been cut here; shorter output is passed on
    // unchanged.
    const auto size = output.getDataSize() < (size_t) maxCommandOutputBytes ? output.getDataSize()
                                                                            : wholeCharacterBytes (data, output.getDataSize());
    return juce::String::fromUTF8 (data, (int) size);
}

juce::StringArray makeUnzipArguments (const juce::File& destination, const juce::File& source,
                                      const juce::String& pattern, const juce::File& zipExecutable)
{
    // Switch and folder form one argument, and blanks in the path need no quotes because no shell
    // splits it.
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
