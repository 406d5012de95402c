/*
 * Checks a set of small integers with a fixed capacity that remembers the order of insertion. add
 * returns true only for a new member, so a caller can act on the first request and skip repeats. A
 * second test runs the set beside a simple model to confirm its size, its answers and that adding
 * and clearing do not allocate.
 */
#include "engine/BoundedIndexSet.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using Morvex::BoundedIndexSet;
using vantor_test::AllocationCounter;

TEST (BoundedIndexSet, TakesEachIndexOnceInOrderAndRefusesIndicesPastTheCapacity)
{
    BoundedIndexSet set;
    set.setCapacity (5);

    EXPECT_TRUE (set.add (3));
    EXPECT_TRUE (set.add (0));
    // A repeat and an index past the capacity both give false, so the result alone does not tell
    // which it was.
    EXPECT_FALSE (set.add (3));
    EXPECT_TRUE (set.add (4));
    EXPECT_FALSE (set.add (5));
    // This is the largest size_t. A bounds check that added 1 to the index would wrap to 0 and
    // accept it.
    EXPECT_FALSE (set.add ((std::size_t) -1));

    ASSERT_EQ (set.size(), 3u);
    EXPECT_EQ (set[0], 3u);
    EXPECT_EQ (set[1], 0u);
    EXPECT_EQ (set[2], 4u);
    EXPECT_TRUE (set.contains (0));
    EXPECT_FALSE (set.contains (1));
    EXPECT_FALSE (set.contains (5));

    set.clear();
    EXPECT_TRUE (set.isEmpty());
    EXPECT_FALSE (set.contains (3));
    EXPECT_TRUE (set.add (3)); // a member again after the clear
}

TEST (BoundedIndexSet, NeverHoldsMoreThanItsCapacityAndAddsWithoutAllocating)
{
    constexpr std::size_t capacity = 64;
    BoundedIndexSet set;
    set.setCapacity (capacity);
    std::mt19937 random (7);
    std::vector<bool> model (capacity, false);
    std::size_t expected = 0;

    // Counting starts after setCapacity and the model, which have made their room by now.
    const AllocationCounter allocations;

    for (int round = 0; round < 50; ++round)
    {
        // Far more adds than places, repeats included, as automation sends them.
        for (int i = 0; i < 1000; ++i)
        {
            // Indices run from 0 to 71, so 64 to 71 must be refused. The fixed seed repeats the
            // same sequence on each run.
            const auto index = (std::size_t) (random() % (capacity + 8));
            const bool added = set.add (index);
            EXPECT_EQ (added, index < capacity && ! model[index]);

            if (added)
            {
                model[index] = true;
                ++expected;
            }
        }

        ASSERT_EQ (set.size(), expected);
        ASSERT_LE (set.size(), capacity);

        // Set and model are emptied together; a mark left over in either would make the next round
        // disagree.
        set.clear();
        std::fill (model.begin(), model.end(), false);
        expected = 0;
    }

    EXPECT_EQ (allocations.count(), 0);
}
