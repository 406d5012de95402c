#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <spawn.h>
#include <sys/types.h>

namespace brackvane_utilities
{

/** Starting a program from an argument list, never through a shell, and collecting it. */
struct ChildProgram
{
    /** Starts the program (the first argument: a path, or a name looked up on PATH) with the
        rest as its arguments and this process's environment; the file actions, when given,
        set up its standard streams. The child's id, or -1 when it could not be started. */
    static pid_t start (const juce::StringArray& arguments, const posix_spawn_file_actions_t* actions = nullptr);

    /** Waits for the child until the deadline; one still running then is killed. Reaped either way. */
    static void reap (pid_t pid, std::chrono::steady_clock::time_point deadline);
};

} // namespace brackvane_utilities
