#include "utilities/platform/NamedInterProcessLock.h"
#include "utilities/GlobalSettings.h"

#include "../Peer.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace brackvane_utilities;

namespace
{
juce::String uniqueName()
{
    return GlobalSettings::lockNameFor (vantor_test::makeTempFolder().getChildFile ("lock"));
}
} // namespace

TEST (NamedInterProcessLock, LockObjectsOfOneNameExcludeEachOtherAcrossThreads)
{
    const auto name = uniqueName();
    std::atomic<int> inside { 0 }, mostInside { 0 };

    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&]
        {
            NamedInterProcessLock lock (name); // each thread its own object

            for (int i = 0; i < 200; ++i)
            {
                const NamedInterProcessLock::ScopedLockType sl (lock);
                const int now = ++inside;
                mostInside = std::max (mostInside.load(), now);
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
    NamedInterProcessLock lock (uniqueName());
    NamedInterProcessLock sameName (lock.getName());
    std::atomic<bool> otherGotIn { false };

    lock.enter();
    lock.enter();

    std::thread other ([&] { sameName.enter(); otherGotIn = true; sameName.exit(); });

    lock.exit();
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (otherGotIn);

    lock.exit();
    other.join();
    EXPECT_TRUE (otherGotIn);
}

TEST (NamedInterProcessLock, AnotherProcessWaitsUntilItIsReleased)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("settings.xml");
    const auto marker = folder.getChildFile ("peer-was-in");

    NamedInterProcessLock lock (GlobalSettings::lockNameFor (file));
    lock.enter();

    {
        // A second object of the same name, made and dropped while the first holds the lock:
        // dropping it must not release the process-wide lock.
        NamedInterProcessLock passing (lock.getName());
    }

    vantor_test::Peer peer;
    ASSERT_TRUE (peer.start ({ "hold", file.getFullPathName(), "0", marker.getFullPathName() }));

    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_FALSE (marker.exists());

    lock.exit();
    EXPECT_EQ (peer.finish(), 0);
    EXPECT_TRUE (marker.exists());
}
