#include "utilities/ProcessForegroundStateWatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace brackvane_utilities;

namespace
{
/** Sets or clears an environment variable for the scope, restoring it afterwards. */
struct ScopedEnvironment
{
    ScopedEnvironment (const char* nameToUse, const char* value) : name (nameToUse)
    {
        if (const auto* old = std::getenv (name))
            previous = old, hadValue = true;

        set (value);
    }

    ~ScopedEnvironment() { set (hadValue ? previous.c_str() : nullptr); }

    void set (const char* value)
    {
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::string previous;
    bool hadValue = false;
};
} // namespace

TEST (ProcessForegroundStateWatcher, PollsOnlyWhileItHasAFunction)
{
    ProcessForegroundStateWatcher watcher;
    EXPECT_FALSE (watcher.isTimerRunning());

    watcher.setFunction ([] (bool) {});
    EXPECT_TRUE (watcher.isTimerRunning());
    EXPECT_EQ (watcher.getTimerInterval(), 500);

    watcher.setFunction (nullptr);
    EXPECT_FALSE (watcher.isTimerRunning());
}

TEST (ProcessForegroundStateWatcher, ReportsEachChangeOnceAndTrueWithoutAnyWindow)
{
    ScopedEnvironment wayland ("WAYLAND_DISPLAY", nullptr);
    ScopedEnvironment display ("DISPLAY", nullptr);

    ProcessForegroundStateWatcher watcher;
    std::vector<bool> reports;
    watcher.setFunction ([&] (bool front) { reports.push_back (front); });

    // No window system: no window is in front, which counts as this process's.
    watcher.timerCallback();
    watcher.timerCallback();
    EXPECT_EQ (reports, std::vector<bool> { true });

    // A display where none of this process's windows has the focus.
    display.set (":99");
    watcher.timerCallback();
    watcher.timerCallback();
    EXPECT_EQ (reports, (std::vector<bool> { true, false }));
    EXPECT_FALSE (watcher.getLastState());
}
