/*
 * Checks the parameter change queue from both ends: what push leaves waiting, and what drain, pop
 * and clear do with it. The single-threaded tests fix the capacity rounding, the bound on one
 * drain, push order and the loss of the oldest entry when full. The last test runs producers
 * against a live consumer. Most tests read the queue back through one helper that empties it into
 * a list, so contents and order are compared in a single step.
 */
#include "plugin/ParameterChangeFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

using Morvex::ParameterChangeFifo;

namespace
{
/** Parameter ids and values in delivery order. */
using Changes = std::vector<std::pair<std::int32_t, float>>;

Changes drainAll (ParameterChangeFifo& fifo)
{
    Changes out;
    fifo.drain ([&] (std::int32_t id, float value) { out.emplace_back (id, value); });
    return out;
}
} // namespace

TEST (ParameterChangeFifo, CapacityIsTheNextPowerOfTwo)
{
    struct Case { std::uint64_t requested, capacity; };

    // A power of two is kept as it is, and one more doubles it: 32768 stays, 32769 becomes 65536.
    // A request for 1 still gives 2.
    for (auto c : { Case { 20000, 32768 }, Case { 32768, 32768 }, Case { 32769, 65536 }, Case { 1, 2 }, Case { 3, 4 } })
        EXPECT_EQ (ParameterChangeFifo (c.requested).getCapacity(), c.capacity) << c.requested;
}

TEST (ParameterChangeFifo, DrainDeliversOnlyWhatWaitedWhenItStarted)
{
    // A producer that pushes from inside every delivery stands for host threads that never pause.
    ParameterChangeFifo fifo (64);
    fifo.push (1, 0.0f);
    fifo.push (2, 0.0f);

    int delivered = 0;
    fifo.drain ([&] (std::int32_t id, float value)
    {
        ++delivered;
        // Ids from 10 up push nothing, so a drain that wrongly ran on until empty would end with
        // four deliveries and fail the count instead of looping forever.
        if (id < 10)
            fifo.push (id + 10, value);
    });

    EXPECT_EQ (delivered, 2);
    EXPECT_EQ (fifo.getNumWaiting(), 2u);

    EXPECT_EQ (drainAll (fifo), (Changes { { 11, 0.0f }, { 12, 0.0f } }));
}

TEST (ParameterChangeFifo, DeliversInPushOrderKeepingRepeatedIds)
{
    ParameterChangeFifo fifo (32768);
    ParameterChangeFifo::Entry e;
    EXPECT_FALSE (fifo.pop (e));

    fifo.push (7, 0.25f);
    fifo.push (7, 0.5f);
    fifo.push (-3, 1.0f);

    EXPECT_EQ (drainAll (fifo), (Changes { { 7, 0.25f }, { 7, 0.5f }, { -3, 1.0f } }));
    EXPECT_FALSE (fifo.pop (e));
}

TEST (ParameterChangeFifo, AFullRingDropsTheOldestEntry)
{
    ParameterChangeFifo fifo (32768);

    // 32767 entries fill a ring of 32768, as one slot stays free. The next push therefore evicts
    // id 0, leaving ids 1 to 32767.
    for (int i = 0; i < 32767; ++i)
        fifo.push (i, (float) i);

    EXPECT_EQ (fifo.getNumWaiting(), 32767u);

    fifo.push (32767, 1.0f);
    EXPECT_EQ (fifo.getNumWaiting(), 32767u);

    const auto out = drainAll (fifo);
    ASSERT_EQ (out.size(), 32767u);
    EXPECT_EQ (out.front().first, 1);
    EXPECT_EQ (out.back().first, 32767);
}

TEST (ParameterChangeFifo, ClearLeavesOnlyLaterEntries)
{
    ParameterChangeFifo fifo (16);

    for (int i = 0; i < 10; ++i)
        fifo.push (i, 0.0f);

    fifo.clear();
    EXPECT_EQ (fifo.getNumWaiting(), 0u);

    fifo.push (42, 0.75f);
    EXPECT_EQ (drainAll (fifo), (Changes { { 42, 0.75f } }));
}

// Several producers and one consumer: nothing is lost or duplicated while the ring has room, and
// each producer's entries stay in their order.
TEST (ParameterChangeFifo, SeveralProducersOneConsumer)
{
    ParameterChangeFifo fifo (32768);
    // 15000 entries in all fit the ring even if the consumer never gets to run, so no push can
    // evict one.
    constexpr int producers = 3, perProducer = 5000;
    std::atomic<bool> done { false };
    std::vector<int> lastSeen (producers, -1);
    int received = 0;
    bool ordered = true;

    std::thread consumer ([&]
    {
        auto take = [&] (std::int32_t id, float value)
        {
            // The id carries the producer and the value its running number, which a float holds
            // exactly up to 4999.
            const int p = id, n = (int) value;
            ordered = ordered && n == lastSeen[(size_t) p] + 1;
            lastSeen[(size_t) p] = n;
            ++received;
        };

        while (! done)
            fifo.drain (take);

        // Entries pushed after the loop's last drain are still waiting here. The flag is set only
        // once the producers have joined, so this pass gets the rest.
        fifo.drain (take);
    });

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back ([&fifo, p] { for (int n = 0; n < perProducer; ++n) fifo.push (p, (float) n); });

    for (auto& t : threads)
        t.join();

    done = true;
    consumer.join();

    EXPECT_EQ (received, producers * perProducer);
    EXPECT_TRUE (ordered);
}
