#include "plugin/ParameterChangeFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Morvex::ParameterChangeFifo;

namespace
{
std::vector<ParameterChangeFifo::Entry> drainAll (ParameterChangeFifo& fifo)
{
    std::vector<ParameterChangeFifo::Entry> out;
    fifo.drain ([&] (std::int32_t id, float value) { out.push_back ({ id, value }); });
    return out;
}
} // namespace

TEST (ParameterChangeFifo, CapacityIsTheNextPowerOfTwo)
{
    struct Case { std::uint64_t requested, capacity; };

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
        if (id < 10)
            fifo.push (id + 10, value);
    });

    EXPECT_EQ (delivered, 2);
    EXPECT_EQ (fifo.getNumWaiting(), 2u);

    const auto next = drainAll (fifo);
    ASSERT_EQ (next.size(), 2u);
    EXPECT_EQ (next[0].id, 11);
    EXPECT_EQ (next[1].id, 12);
}

TEST (ParameterChangeFifo, DeliversInPushOrderKeepingRepeatedIds)
{
    ParameterChangeFifo fifo (32768);
    ParameterChangeFifo::Entry e;
    EXPECT_FALSE (fifo.pop (e));

    fifo.push (7, 0.25f);
    fifo.push (7, 0.5f);
    fifo.push (-3, 1.0f);

    const auto out = drainAll (fifo);
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out[0].id, 7);
    EXPECT_EQ (out[0].value, 0.25f);
    EXPECT_EQ (out[1].id, 7);
    EXPECT_EQ (out[1].value, 0.5f);
    EXPECT_EQ (out[2].id, -3);
    EXPECT_FALSE (fifo.pop (e));
}

TEST (ParameterChangeFifo, AFullRingDropsTheOldestEntry)
{
    ParameterChangeFifo fifo (32768);

    for (int i = 0; i < 32767; ++i)
        fifo.push (i, (float) i);

    EXPECT_EQ (fifo.getNumWaiting(), 32767u);

    fifo.push (32767, 1.0f);
    EXPECT_EQ (fifo.getNumWaiting(), 32767u);

    const auto out = drainAll (fifo);
    ASSERT_EQ (out.size(), 32767u);
    EXPECT_EQ (out.front().id, 1);
    EXPECT_EQ (out.back().id, 32767);
}

TEST (ParameterChangeFifo, ClearLeavesOnlyLaterEntries)
{
    ParameterChangeFifo fifo (16);

    for (int i = 0; i < 10; ++i)
        fifo.push (i, 0.0f);

    fifo.clear();
    EXPECT_EQ (fifo.getNumWaiting(), 0u);

    fifo.push (42, 0.75f);
    const auto out = drainAll (fifo);
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].id, 42);
    EXPECT_EQ (out[0].value, 0.75f);
}

// Several producers and one consumer: nothing is lost or duplicated while the ring has room, and
// each producer's entries stay in their order.
TEST (ParameterChangeFifo, SeveralProducersOneConsumer)
{
    ParameterChangeFifo fifo (32768);
    constexpr int producers = 3, perProducer = 5000;
    std::atomic<bool> done { false };
    std::vector<int> lastSeen (producers, -1);
    int received = 0;
    bool ordered = true;

    std::thread consumer ([&]
    {
        auto take = [&] (std::int32_t id, float value)
        {
            const int p = id, n = (int) value;
            ordered = ordered && n == lastSeen[(size_t) p] + 1;
            lastSeen[(size_t) p] = n;
            ++received;
        };

        while (! done)
            fifo.drain (take);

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
