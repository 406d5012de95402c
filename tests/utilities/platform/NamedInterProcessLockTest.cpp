/*
 * Checks that a named lock excludes between threads, between nested entries on one thread and
 * between processes, and that it reports a lock file it can't open. The tests derive the lock's
 * name and lock file from a guarded file in a temporary folder, through GlobalSettings. The
 * cross-process test hands that file's path to a peer, which leaves a marker file once it has been
 * inside the lock.
 */
#include "utilities/platform/NamedInterProcessLock.h"
#include "utilities/GlobalSettings.h"

#include "../Peer.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace brackvane_utilities;

TEST (NamedInterProcessLock, LockObjectsOfOneNameExcludeEachOtherAcrossThreads)
{
    const auto guarded = vantor_test::makeTempFolder().getChildFile ("guarded.xml");
    std::atomic<int> inside { 0 }, mostInside { 0 };

    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&]
        {
            // Each thread its own object.
            NamedInterProcessLock lock (GlobalSettings::lockNameFor (guarded), GlobalSettings::lockFileFor (guarded));

            for (int i = 0; i < 200; ++i)
            {
                // Declared first, so it is destroyed last: the counter drops before another thread
                // can enter.
                const NamedInterProcessLock::ScopedLockType sl (lock);
                const int now = ++inside;
                // Load and store are separate steps, which loses no update as long as one thread
                // at a time is in here, the very thing under test.
                mostInside = std::max (mostInside.load(), now);
                // Gives the other threads a chance to run while the count is 1. A lock that didn't
                // exclude would then show a count of 2.
                std::this_thread::yield();
                --inside;
            }
        });

    for (auto& t : threads)
        t.join();

    EXPECT_EQ (mostInside, 1);
}

TEST (NamedInterProcessLock, ReentersOnItsThreadAndOthersWaitForTheLastExit)
{
    const auto guarded = vantor_test::makeTempFolder().getChildFile ("guarded.xml");
    NamedInterProcessLock lock (GlobalSettings::lockNameFor (guarded), GlobalSettings::lockFileFor (guarded));
    NamedInterProcessLock sameName (lock.getName(), GlobalSettings::lockFileFor (guarded));
    std::atomic<bool> otherGotIn { false };

    EXPECT_TRUE (lock.enter());
    // The second entry on the same thread must return at once instead of deadlocking, and it needs
    // an exit of its own.
    EXPECT_TRUE (lock.enter());

    // Has to be another thread, since this one would simply re-enter.
    std::thread other ([&] { sameName.enter(); otherGotIn = true; sameName.exit(); });

    lock.exit();
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (otherGotIn);

    // Must come before the join: the other thread is still blocked in enter(), so joining first
    // would wait forever.
    lock.exit();
    other.join();
    EXPECT_TRUE (otherGotIn);
}

TEST (NamedInterProcessLock, AnotherProcessWaitsUntilItIsReleased)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("settings.xml");
    const auto marker = folder.getChildFile ("peer-was-in");

    NamedInterProcessLock lock (GlobalSettings::lockNameFor (file), GlobalSettings::lockFileFor (file));
    ASSERT_TRUE (lock.enter());

    {
        // A second object of the same name, made and dropped while the first holds the lock:
        // dropping it must not release the process-wide lock.
        NamedInterProcessLock passing (lock.getName(), GlobalSettings::lockFileFor (file));
    }

    vantor_test::Peer peer;
    ASSERT_TRUE (peer.start ({ "hold", file.getFullPathName(), "0", marker.getFullPathName() }));

    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_FALSE (marker.exists());

    // Released before finish(), because the peer can't end while it waits for the lock.
    lock.exit();
    EXPECT_EQ (peer.finish(), 0);
    EXPECT_TRUE (marker.exists());
}

TEST (NamedInterProcessLock, TheLockFileLiesBesideTheGuardedFileAndOneThatCantBeOpenedIsAnError)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto guarded = folder.getChildFile ("settings.xml");
    const auto name = GlobalSettings::lockNameFor (guarded);
    const auto lockFile = GlobalSettings::lockFileFor (guarded);
    EXPECT_EQ (lockFile.getParentDirectory(), folder);

    {
        NamedInterProcessLock lock (name, lockFile);
        const NamedInterProcessLock::ScopedLockType sl (lock);
        EXPECT_TRUE (lock.isLockedAcrossProcesses());
        EXPECT_TRUE (lock.getLastError().isEmpty());
        EXPECT_TRUE (lockFile.existsAsFile());
    }

    // Nothing under the lock's name in the shared temporary folders.
    for (const auto* shared : { "/var/tmp", "/tmp" })
        EXPECT_FALSE (juce::File (shared).getChildFile (name).exists()) << shared;

    // A link planted in the lock file's place is not followed: an error, not a lock on its target.
    const auto other = folder.getChildFile ("elsewhere");
    // The regular file has to go before a link can take its name.
    ASSERT_TRUE (lockFile.deleteFile());
    ASSERT_TRUE (other.create().wasOk());
    ASSERT_TRUE (other.createSymbolicLink (lockFile, true));

    NamedInterProcessLock lock (name, lockFile);
    EXPECT_FALSE (lock.enter());
    EXPECT_FALSE (lock.isLockedAcrossProcesses());
    EXPECT_TRUE (lock.getLastError().contains (lockFile.getFullPathName())) << lock.getLastError();
    lock.exit();
}
