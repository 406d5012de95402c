/*
 * Runs a FileWatcher on real temporary files and counts the calls its listeners get. Up to the
 * last test the poll is made by calling timerCallback() by hand, so a step is checked exactly when
 * the test says so and no message loop is needed; the last test leaves the poll to the real timer.
 * Write times that decide a result are set to the millisecond through setWriteTime(), so the
 * outcome does not hang on how fast the test runs.
 */
#include "utilities/FileWatcher.h"

#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace brackvane_utilities;

namespace
{
/** Sets a file's last-write time to the millisecond (JUCE's own setter keeps whole seconds). */
void setWriteTime (const juce::File& file, juce::int64 ms)
{
    timespec times[2];
    // UTIME_OMIT leaves the access time as it is, and the seconds beside it are then ignored.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    // Seconds and the rest in nanoseconds: 1700000000400 ms becomes 1700000000 s and 400000000 ns.
    times[1].tv_sec = (time_t) (ms / 1000);
    times[1].tv_nsec = (long) (ms % 1000) * 1000000;
    // A failed ASSERT leaves just this helper; the calling test records the failure and runs on.
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
}

struct CountingListener : FileWatcher::Listener
{
    void fileChanged() override
    {
        ++calls;

        if (onCall)
            onCall();
    }

    int calls = 0;
    std::function<void()> onCall;
};

constexpr juce::int64 base = 1700000000000; // a fixed moment, in ms since 1970

/** A new file last written at `ms`. */
juce::File makeFileWrittenAt (juce::int64 ms)
{
    const auto file = vantor_test::makeTempFolder().getChildFile ("watched.txt");
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE (file.replaceWithText ("a"));
    setWriteTime (file, ms);
    return file;
}
} // namespace

TEST (FileWatcher, ReportsLaterWriteTimesOnlyOncePerPoll)
{
    const auto file = makeFileWrittenAt (base);

    FileWatcher watcher (file);
    CountingListener listener;
    watcher.addListener (&listener);
    watcher.addListener (&listener); // once only
    EXPECT_EQ (watcher.getLastKnownTime(), base);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        int expectedCalls;
    };

    // The counts are running totals for one watcher, so the order of the steps matters. Once base
    // + 900 is known, base + 100 and base + 500 are both older and the total stays at 1, even
    // though the file was gone in between; base + 2000 passes 900 and makes it 2.
    const Step steps[] = {
        { "nothing changed", [] {}, 0 },
        { "written twice within one period", [&] { setWriteTime (file, base + 400); setWriteTime (file, base + 900); }, 1 },
        { "time went backwards", [&] { setWriteTime (file, base + 100); }, 1 },
        { "file deleted", [&] { file.deleteFile(); }, 1 },
        { "file back, but older than known", [&] { file.replaceWithText ("b"); setWriteTime (file, base + 500); }, 1 },
        { "file back and newer", [&] { setWriteTime (file, base + 2000); }, 2 },
        { "one millisecond later", [&] { setWriteTime (file, base + 2001); }, 3 },
    };

    for (const auto& step : steps)
    {
        step.change();
        watcher.timerCallback();
        EXPECT_EQ (listener.calls, step.expectedCalls) << step.what;
    }

    EXPECT_EQ (watcher.getLastKnownTime(), base + 2001);
}

TEST (FileWatcher, ReplacementAtTheSameTimeIsAChange)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("watched.txt");
    const auto replacement = folder.getChildFile ("replacement.txt");
    ASSERT_TRUE (file.replaceWithText ("a"));
    setWriteTime (file, base);

    FileWatcher watcher (file);
    CountingListener listener;
    watcher.addListener (&listener);

    ASSERT_TRUE (replacement.replaceWithText ("b"));
    setWriteTime (replacement, base);
    // The move keeps the write time, so a different file now stands at the path with the time
    // already known. Comparing times alone would miss it.
    ASSERT_TRUE (replacement.moveFileTo (file));

    watcher.timerCallback();
    EXPECT_EQ (listener.calls, 1);
    // The first poll must have taken over the new state, or the same replacement would be told
    // again.
    watcher.timerCallback();
    EXPECT_EQ (listener.calls, 1);
}

TEST (FileWatcher, OwnWritesMarkedKnownAreNotReported)
{
    const auto file = vantor_test::makeTempFolder().getChildFile ("watched.txt");
    FileWatcher watcher (file); // not there yet
    EXPECT_EQ (watcher.getLastKnownTime(), 0);

    CountingListener listener;
    watcher.addListener (&listener);

    ASSERT_TRUE (file.replaceWithText ("mine"));
    // Must come after the write and before the next poll, which would otherwise report the new
    // file.
    watcher.markCurrentStateKnown();
    watcher.timerCallback();
    EXPECT_EQ (listener.calls, 0);

    setWriteTime (file, watcher.getLastKnownTime() + 5);
    watcher.timerCallback();
    EXPECT_EQ (listener.calls, 1);
}

TEST (FileWatcher, ListenerMayRemoveItselfDuringTheCall)
{
    const auto file = makeFileWrittenAt (base);

    FileWatcher watcher (file);
    CountingListener leaving, staying;
    // Changes the listener list while the watcher is going through it; `staying`, added later,
    // must still get its call in that same round.
    leaving.onCall = [&] { watcher.removeListener (&leaving); };
    watcher.addListener (&leaving);
    watcher.addListener (&staying);

    setWriteTime (file, base + 1);
    watcher.timerCallback();
    setWriteTime (file, base + 2);
    watcher.timerCallback();

    EXPECT_EQ (leaving.calls, 1);
    EXPECT_EQ (staying.calls, 2);
}

TEST (FileWatcher, ItsTimerPollsOnTheMessageThread)
{
    const auto file = makeFileWrittenAt (base);

    FileWatcher watcher (file);
    CountingListener listener;
    bool onMessageThread = false;
    listener.onCall = [&] { onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); };
    watcher.addListener (&listener);

    setWriteTime (file, base + 1000);
    // The timer fires while messages are pumped, so the write above is noticed during this wait.
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return listener.calls == 1; }, 3000));
    EXPECT_TRUE (onMessageThread);
}
