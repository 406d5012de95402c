/*
 * Starts a program straight from an argument list and later collects it: reap polls for the exit
 * every 5 ms and sends SIGKILL once the deadline has passed.
 */
#include "ChildProgram.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace brackvane_utilities
{

pid_t ChildProgram::start (const juce::StringArray& arguments, const posix_spawn_file_actions_t* actions)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return -1;

    std::vector<std::string> texts;

    for (const auto& a : arguments)
        texts.push_back (a.toStdString());

    // The pointers refer into texts, so they are taken only once it has stopped growing; a
    // reallocation would leave them dangling.
    std::vector<char*> argv;

    for (auto& t : texts)
        argv.push_back (t.data());

    argv.push_back (nullptr);

    pid_t pid = 0;
    return ::posix_spawnp (&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void ChildProgram::reap (pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        int status = 0;
        const auto done = ::waitpid (pid, &status, WNOHANG);

        // An error other than EINTR, such as ECHILD for a child already collected, ends the wait
        // too.
        if (done == pid || (done < 0 && errno != EINTR))
            return;

        if (std::chrono::steady_clock::now() >= deadline)
        {
            ::kill (pid, SIGKILL);
            while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

} // namespace brackvane_utilities
