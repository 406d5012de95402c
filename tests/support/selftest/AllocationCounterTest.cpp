/*
 * Tests the allocation counter against known allocations: its lifetime, the C functions and
 * containers that use them, and its two thread scopes. A last test checks the temporary folders
 * the other suites rely on. Expectations are exact where the code fixes the number of allocations,
 * and bounds where a library decides it.
 */
#include "support/AllocationCounter.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>
#include <functional>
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
    // One for the vector's buffer and one for the double; the int made before the counter is left
    // out.
    EXPECT_EQ (counter.count(), 2);
}

TEST (AllocationCounter, CountsTheCAllocationFunctionsAndWhatUsesThem)
{
    // The framework's containers allocate through malloc and realloc, not operator new.
    struct Case { const char* name; std::function<void()> allocate; };
    // The volatile pointers keep the optimiser from removing a malloc and free pair whose result
    // is unused.
    const Case cases[] = {
        { "malloc", [] { void* volatile p = std::malloc (24); std::free (p); } },
        { "calloc", [] { void* volatile p = std::calloc (3, 8); std::free (p); } },
        { "realloc", [] { void* volatile p = std::realloc (nullptr, 40); std::free (p); } },
        { "aligned_alloc", [] { void* volatile p = std::aligned_alloc (64, 128); std::free (p); } },
        { "posix_memalign", [] { void* p = nullptr; EXPECT_EQ (posix_memalign (&p, 32, 100), 0); std::free (p); } },
        { "HeapBlock", [] { juce::HeapBlock<float> block; block.malloc (512); block.realloc (4096); } },
        { "MidiBuffer growth", [] {
              juce::MidiBuffer buffer;
              for (int i = 0; i < 64; ++i)
                  buffer.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), i);
          } },
    };

    for (const auto& c : cases)
    {
        AllocationCounter counter;
        c.allocate();
        // A growing container may allocate several times, so only a lower bound holds.
        EXPECT_GE (counter.count(), 1) << c.name;
    }

    // Freeing is no allocation, nor is a realloc to nothing; operator new is counted once.
    void* p = std::malloc (16);
    {
        AllocationCounter counter;
        // The C library frees the block and returns null here, which makes the free() below a
        // no-op.
        p = std::realloc (p, 0);
        std::free (p);
        auto q = std::make_unique<int> (1);
        EXPECT_EQ (counter.count(), 1);
    }
}

TEST (AllocationCounter, ThreadScopeIgnoresOtherThreadsButAllThreadsSeesThem)
{
    // Starting a thread allocates on this one (its state, the C library's set-up): an idle
    // thread gives the baseline.
    std::int64_t baseline = 0;
    {
        AllocationCounter idle;
        std::thread ([] {}).join();
        baseline = idle.count();
    }

    AllocationCounter mine;
    AllocationCounter all (AllocationCounter::Scope::allThreads);

    std::vector<int> filledByWorker;
    std::thread worker ([&] { filledByWorker.resize (100); });
    worker.join();
    ASSERT_EQ (filledByWorker.size(), 100u);

    EXPECT_LE (mine.count(), baseline); // the first thread may also set up caches that later ones reuse
    // The worker's resize adds at least one allocation that only the wider scope sees.
    EXPECT_GE (all.count(), 1 + mine.count());
}

TEST (TestFolders, RootIsPrivateAndFoldersAreFresh)
{
    auto root = vantor_test::testRoot();
    ASSERT_TRUE (root.isDirectory());
    EXPECT_NE (root, juce::File::getSpecialLocation (juce::File::userHomeDirectory));

    auto a = vantor_test::makeTempFolder();
    // Both calls come from the same test and so start from the same name; the second must still
    // get a folder of its own.
    auto b = vantor_test::makeTempFolder();
    EXPECT_TRUE (a.isDirectory());
    EXPECT_NE (a, b);
    EXPECT_TRUE (a.isAChildOf (root));
}
