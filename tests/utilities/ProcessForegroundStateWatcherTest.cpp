#include "utilities/ProcessForegroundStateWatcher.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;
using vantor_test::ScopedEnv;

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
    ScopedEnv wayland ("WAYLAND_DISPLAY", nullptr);
    ScopedEnv display ("DISPLAY", nullptr);

    ProcessForegroundStateWatcher watcher;
    std::vector<bool> reports;
    watcher.setFunction ([&] (bool front) { reports.push_back (front); });

    // No window system: no window is in front, which counts as this process's.
    watcher.timerCallback();
    watcher.timerCallback();
    EXPECT_EQ (reports, std::vector<bool> { true });

    // A display where none of this process's windows has the focus.
    const ScopedEnv someDisplay ("DISPLAY", ":99");
    watcher.timerCallback();
    watcher.timerCallback();
    EXPECT_EQ (reports, (std::vector<bool> { true, false }));
    EXPECT_FALSE (watcher.getLastState());
}
