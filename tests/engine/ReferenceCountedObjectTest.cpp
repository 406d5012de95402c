/*
 * Checks the life of a counted object: it starts with one reference for its creator, and the
 * decrement that reaches 0 deletes it. Deletions are counted outside the object, so they can be
 * read after it is gone.
 */
#include "engine/ReferenceCountedObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

struct Shared : Morvex::ReferenceCountedObject
{
    explicit Shared (std::atomic<int>& counter) : deletions (counter) {}
    ~Shared() override { ++deletions; }
    std::atomic<int>& deletions;
};

} // namespace

TEST (ReferenceCountedObject, CreatorHoldsTheFirstReferenceAndTheLastOneDeletes)
{
    std::atomic<int> deletions { 0 };
    auto* object = new Shared (deletions);
    EXPECT_EQ (object->getReferenceCount(), 1);

    EXPECT_EQ (object->incReferenceCount(), 2);
    EXPECT_EQ (object->decReferenceCount(), 1);
    EXPECT_EQ (deletions, 0);

    // This call frees the object, so from here on only the external counter may be read.
    EXPECT_EQ (object->decReferenceCount(), 0);
    EXPECT_EQ (deletions, 1);
}

TEST (ReferenceCountedObject, ConcurrentReferencesDeleteExactlyOnce)
{
    std::atomic<int> deletions { 0 };
    auto* object = new Shared (deletions);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([object] {
            for (int i = 0; i < 10000; ++i)
            {
                // The creator's reference keeps the count between 1 and 5 while four threads run,
                // so no pair can delete the object.
                object->incReferenceCount();
                object->decReferenceCount();
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (object->getReferenceCount(), 1);
    EXPECT_EQ (deletions, 0);
    object->decReferenceCount();
    EXPECT_EQ (deletions, 1);
}
