/*
 * Pins down how the growable array manages its block and how the owning variant manages the
 * objects behind its pointers. The plain array tests follow size, capacity and block address
 * through adds and reserves, including slots beyond the size. The owning tests store objects that
 * write their number to a log when deleted, then compare the log with the expected deletions.
 * Those logs are declared outside the array's scope, because the array's destructor still writes
 * to them.
 */
#include "utilities/GrowableArray.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <vector>

using brackvane_utilities::GrowableArray;
using brackvane_utilities::OwnedGrowableArray;

namespace
{

/** Records its number in a shared log when deleted. */
struct Tracked
{
    // Keeps a reference to the log, so the log must outlive every object made with it.
    Tracked (std::vector<int>& logToUse, int numberToUse) : log (logToUse), number (numberToUse) {}
    virtual ~Tracked() { log.push_back (number); }

    std::vector<int>& log;
    int number;
};

// The count may go past size() to look at reserved slots, but it must not exceed capacity().
std::vector<int> contents (const GrowableArray<int>& array, std::uint64_t count)
{
    return { array.data(), array.data() + count };
}

} // namespace

TEST (GrowableArray, NewArrayIsEmptyAndFirstAddMakesRoomForOne)
{
    GrowableArray<int> array;
    EXPECT_EQ (array.size(), 0u);
    EXPECT_EQ (array.capacity(), 0u);
    EXPECT_EQ (array.getGrowBy(), 1u);
    EXPECT_EQ (array.data(), nullptr);

    int& added = array.add (42);
    EXPECT_EQ (added, 42);
    EXPECT_EQ (&added, &array[0]);
    EXPECT_EQ (array.size(), 1u);
    EXPECT_EQ (array.capacity(), 1u);
}

TEST (GrowableArray, AddToFullArrayGrowsByOneAndKeepsEarlierElements)
{
    GrowableArray<int> array;
    std::vector<int> expected;

    for (int i = 0; i < 20; ++i)
    {
        array.add (i * 7);
        expected.push_back (i * 7);
        ASSERT_EQ (array.size(), expected.size());
        // With the default step of 1 every add reallocates, so capacity equals size after each
        // pass and all earlier elements have just been moved to a new block.
        ASSERT_EQ (array.capacity(), expected.size());
        ASSERT_EQ (contents (array, array.size()), expected);
    }
}

TEST (GrowableArray, GrowsByItsStep)
{
    GrowableArray<int> array (3);
    array.add (1);
    // Room is added in whole steps: the first add takes capacity from 0 to 3, and the fourth finds
    // the array full and takes it to 6.
    EXPECT_EQ (array.capacity(), 3u);
    array.add (2);
    array.add (3);
    array.add (4);
    EXPECT_EQ (array.capacity(), 6u);
    EXPECT_EQ (contents (array, 4), (std::vector<int> { 1, 2, 3, 4 }));
}

TEST (GrowableArray, ReserveFillsNewSlotsAndNeverShrinks)
{
    GrowableArray<float> array;
    array.reserve (32, 0.5f);
    EXPECT_EQ (array.capacity(), 32u);
    EXPECT_EQ (array.size(), 0u);
    EXPECT_TRUE (std::all_of (array.data(), array.data() + 32, [] (float x) { return x == 0.5f; }));

    const float* block = array.data();
    // A request below the current capacity does nothing at all: same block, and the new fill value
    // is not written.
    array.reserve (16, 9.0f);
    EXPECT_EQ (array.capacity(), 32u);
    EXPECT_EQ (array.data(), block);
    EXPECT_EQ (array[31], 0.5f);
}

TEST (GrowableArray, ReserveKeepsEverySlotOfTheOldBlockNotOnlyThoseInUse)
{
    GrowableArray<int> array;
    array.reserve (4, 7);
    array.add (1);
    // After the first reserve the slots are 7 7 7 7, and the add overwrites slot 0 with 1. This
    // call must carry over all four old slots, not just the one in use, and fill only slots 4 to 7
    // with 9.
    array.reserve (8, 9);

    EXPECT_EQ (array.size(), 1u);
    EXPECT_EQ (contents (array, 8), (std::vector<int> { 1, 7, 7, 7, 9, 9, 9, 9 }));
}

TEST (GrowableArray, AddingOwnElementToFullArraySurvivesTheReallocation)
{
    GrowableArray<std::vector<int>> array;
    array.add ({ 1, 2, 3 });
    ASSERT_EQ (array.size(), array.capacity());

    // The argument refers into the block that this add has to replace. The value must be taken
    // before the old block is released, or the new element would be read from freed memory.
    array.add (array[0]);
    ASSERT_EQ (array.size(), 2u);
    EXPECT_EQ (array[1], (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (array[0], (std::vector<int> { 1, 2, 3 }));
}

TEST (GrowableArray, FailedGrowthKeepsTheOldBlock)
{
    GrowableArray<int> array;
    array.add (5);
    array.add (6);
    const int* block = array.data();

    // 2^60 ints need 2^62 bytes, so the allocation fails. The checks below hold only if the new
    // block is obtained before the old one or the capacity is touched.
    EXPECT_THROW (array.reserve (std::uint64_t { 1 } << 60), std::bad_alloc);

    EXPECT_EQ (array.data(), block);
    EXPECT_EQ (array.size(), 2u);
    EXPECT_EQ (array.capacity(), 2u);
    EXPECT_EQ (contents (array, 2), (std::vector<int> { 5, 6 }));
}

TEST (GrowableArray, AddWithinCapacityNeverAllocates)
{
    GrowableArray<float> floats;
    floats.reserve (128);
    GrowableArray<void*> pointers;
    pointers.reserve (128);

    // Created after both reserves so that their allocations stay out of the measured stretch. The
    // 128 adds then fill each array exactly to its capacity; one more would have to grow.
    vantor_test::AllocationCounter counter;

    for (int i = 0; i < 128; ++i)
    {
        floats.add ((float) i);
        pointers.add (&floats[0]);
    }

    EXPECT_EQ (counter.count(), 0);
    EXPECT_EQ (floats.size(), 128u);
    EXPECT_EQ (floats[127], 127.0f);
}

TEST (OwnedGrowableArray, ResizeDeletesTheObjectsItCutsOffAndLeavesNullSlots)
{
    std::vector<int> deleted;
    OwnedGrowableArray<Tracked> array;

    for (int i = 0; i < 5; ++i)
        array.add (new Tracked (deleted, i));

    array.resize (2);
    // The order in which the cut-off objects are deleted is not part of the contract, so the log
    // is sorted before comparing.
    std::sort (deleted.begin(), deleted.end());
    EXPECT_EQ (deleted, (std::vector<int> { 2, 3, 4 }));
    EXPECT_EQ (array.size(), 2u);
    EXPECT_EQ (array.capacity(), 5u);
    EXPECT_EQ (array[0]->number, 0);
    EXPECT_EQ (array[1]->number, 1);

    // Grows again within the capacity of 5. Slots 2 and 3 held objects that are now deleted, so
    // they must read as null and not as stale pointers.
    array.resize (4);
    EXPECT_EQ (array.size(), 4u);
    EXPECT_EQ (array[2], nullptr);
    EXPECT_EQ (array[3], nullptr);
    EXPECT_EQ (deleted.size(), 3u);
}

TEST (OwnedGrowableArray, ClearThenResizeGivesNullSlotsNeverDeletedObjects)
{
    std::vector<int> deleted;
    {
        OwnedGrowableArray<Tracked> array;

        for (int i = 0; i < 3; ++i)
            array.add (new Tracked (deleted, i));

        array.clear();
        EXPECT_EQ (array.size(), 0u);
        EXPECT_EQ (array.capacity(), 3u);
        EXPECT_EQ (deleted.size(), 3u);

        // The block survived clear(), so old pointers could reappear here, and the destructor
        // would then delete those objects a second time.
        array.resize (3);
        for (std::uint64_t i = 0; i < 3; ++i)
            EXPECT_EQ (array[i], nullptr);
    }

    // The destructor found only null slots: nothing was deleted twice.
    std::sort (deleted.begin(), deleted.end());
    EXPECT_EQ (deleted, (std::vector<int> { 0, 1, 2 }));
}

TEST (OwnedGrowableArray, DestructionDeletesEachObjectExactlyOnce)
{
    std::vector<int> deleted;
    {
        OwnedGrowableArray<Tracked> array;
        for (int i = 0; i < 6; ++i)
            array.add (new Tracked (deleted, i));

        array.resize (8);                              // two null slots on top
        array.resize (9, new Tracked (deleted, 100)); // a filled slot is owned too
        // Slot 6 is one of the null slots, so this assignment replaces no object. Slot 7 stays
        // null and adds nothing to the log.
        array[6] = new Tracked (deleted, 6);           // swapping in objects as the synthesizer does
    }

    std::sort (deleted.begin(), deleted.end());
    EXPECT_EQ (deleted, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 100 }));
}

TEST (OwnedGrowableArray, NonNullFillIsStoredOnceSoItIsDeletedOnce)
{
    std::vector<int> deleted;
    {
        OwnedGrowableArray<Tracked> array;
        auto* shared = new Tracked (deleted, 7);
        // Only the first new slot receives the pointer. Storing it in all three would delete the
        // same object three times on destruction.
        array.resize (3, shared);

        EXPECT_EQ (array[0], shared);
        EXPECT_EQ (array[1], nullptr);
        EXPECT_EQ (array[2], nullptr);
    }

    EXPECT_EQ (deleted, (std::vector<int> { 7 }));
}

TEST (OwnedGrowableArray, HeapFunctionsAreDestroyedAndFreed)
{
    auto captured = std::make_shared<int> (3);
    {
        OwnedGrowableArray<std::function<int()>> routes;
        routes.add (new std::function<int()> ([captured] { return *captured; }));
        routes.add (new std::function<int()> ([captured] { return *captured * 2; }));
        EXPECT_EQ ((*routes[1])(), 6);
        // One reference is held here and one by each stored function. Cutting the array to 1 drops
        // the count to 2, and destroying it leaves 1.
        EXPECT_EQ (captured.use_count(), 3);

        routes.resize (1);
        EXPECT_EQ (captured.use_count(), 2);
    }
    EXPECT_EQ (captured.use_count(), 1);
}
