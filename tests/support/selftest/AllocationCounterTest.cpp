#include "support/AllocationCounter.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using vantor_test::AllocationCounter;

TEST (AllocationCounter, CountsOnlyAllocationsMadeWhileAlive)
{
    auto before = std::make_unique<int> (1);
    AllocationCounter counter;
    EXPECT_EQ (counter.count(), 0);

    std::vector<int> v (10);
    auto p = std::make_unique<double> (2.0);
    EXPECT_EQ (counter.count(), 2);
}

TEST (AllocationCounter, ThreadScopeIgnoresOtherThreadsButAllThreadsSeesThem)
{
    AllocationCounter mine;
    AllocationCounter all (AllocationCounter::Scope::allThreads);

    std::vector<int> filledByWorker;
    std::thread worker ([&] { filledByWorker.resize (100); });
    worker.join();
    ASSERT_EQ (filledByWorker.size(), 100u);

    EXPECT_LE (mine.count(), 1); // the thread object's own state may be allocated here
    EXPECT_GE (all.count(), 1 + mine.count());
}

TEST (TestFolders, RootIsPrivateAndFoldersAreFresh)
{
    auto root = vantor_test::testRoot();
    ASSERT_TRUE (root.isDirectory());
    EXPECT_NE (root, juce::File::getSpecialLocation (juce::File::userHomeDirectory));

    auto a = vantor_test::makeTempFolder();
    auto b = vantor_test::makeTempFolder();
    EXPECT_TRUE (a.isDirectory());
    EXPECT_NE (a, b);
    EXPECT_TRUE (a.isAChildOf (root));
}
