/*
 * Exercises a pool that makes histories in fill and lends them out through borrow until giveBack
 * returns them. The step rate sets the length of a history, the demand sets how many are wanted,
 * and fill brings the stock in line with both. The tests cover the limits on that stock, a change
 * of length while a history is lent, a shrinking demand, and several threads borrowing while fill
 * runs.
 */
#include "product/DelayHistoryPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using Morvex::DelayHistoryPool;

namespace
{
constexpr float stepsAt48k = 48000.0f / 16.0f; // 4 s of them: 16384 steps, 64 KB a history
}

TEST (DelayHistoryPool, LendsWhatFillMadeWithinTheDemandAndTheLimits)
{
    DelayHistoryPool pool;
    pool.setStepRate (stepsAt48k);
    // 4 s at 3000 steps a second are 12000 steps, which become the next power of two, 16384. At
    // four times the rate 48000 steps become 65536.
    EXPECT_EQ (pool.getHistoryLength(), 16384u);
    EXPECT_EQ (pool.borrow(), nullptr) << "nothing is made before it is wanted";

    pool.setDemand (3);
    pool.fill();
    std::set<DelayHistoryPool::History*> lent;

    for (int i = 0; i < 3; ++i)
    {
        auto* history = pool.borrow();
        ASSERT_NE (history, nullptr);
        EXPECT_EQ (history->length, 16384u);
        EXPECT_EQ (history->samples[16383], 0.0f);
        lent.insert (history);
    }

    // A set drops duplicates, so a size of 3 proves that three different histories were lent.
    EXPECT_EQ (lent.size(), 3u);
    EXPECT_EQ (pool.borrow(), nullptr);

    for (auto* history : lent)
        pool.giveBack (history);

    pool.giveBack (nullptr);
    EXPECT_EQ (pool.getNumFree(), 3u);

    // At most 1024 histories and 64 MiB: at 48 kHz both allow 1024, at 192 kHz (256 KB each) 256.
    pool.setDemand (5000);
    pool.fill();
    EXPECT_EQ (pool.getNumHistories(), 1024u);

    // Taken at the old length of 16384 and held across the rate change, so the pool has to account
    // for a history it cannot replace yet.
    auto* old = pool.borrow();
    pool.setStepRate (4.0f * stepsAt48k);
    EXPECT_EQ (pool.getCapacity(), 256u);
    EXPECT_EQ (pool.getNumHistories(), 256u) << "the lent one counts until it is back";

    pool.giveBack (old);
    pool.fill();
    EXPECT_EQ (pool.getNumHistories(), 256u);

    // Borrowing the whole stock shows that the returned short history was replaced and not lent
    // again at the wrong length.
    for (std::size_t i = 0; i < 256; ++i)
    {
        auto* history = pool.borrow();
        ASSERT_NE (history, nullptr);
        EXPECT_EQ (history->length, 65536u);
    }

    EXPECT_EQ (pool.borrow(), nullptr);
}

TEST (DelayHistoryPool, FillFreesOnlyWhatIsFreeAndUnwanted)
{
    DelayHistoryPool pool;
    pool.setStepRate (stepsAt48k);
    pool.setDemand (4);
    pool.fill();
    auto* kept = pool.borrow();

    pool.setDemand (0);
    pool.fill();
    // Of the 4 histories made, the 3 free ones are gone; the lent one stays until its borrower
    // returns it and fill runs again.
    EXPECT_EQ (pool.getNumHistories(), 1u);
    EXPECT_EQ (pool.getNumFree(), 0u);

    kept->samples[0] = 1.0f; // still the borrower's
    pool.giveBack (kept);
    pool.fill();
    EXPECT_EQ (pool.getNumHistories(), 0u);
}

TEST (DelayHistoryPool, ThreadsNeverHoldTheSameHistory)
{
    DelayHistoryPool pool;
    pool.setStepRate (stepsAt48k);
    pool.setDemand (6);
    pool.fill();

    std::atomic<int> clashes { 0 }, borrowed { 0 };
    std::vector<std::thread> threads;

    // Tags start at 1 so that they differ from the zero a new history holds.
    for (int t = 1; t <= 4; ++t)
    {
        threads.emplace_back ([&, t] {
            for (int i = 0; i < 20000; ++i)
            {
                auto* history = pool.borrow();

                // An empty pool is a normal answer for a borrower, so the thread moves on to its
                // next attempt without waiting.
                if (history == nullptr)
                    continue;

                ++borrowed;
                // The tag is written, other work follows, and the tag is read back. A second
                // thread holding the same history could put its own number there in between, which
                // counts as a clash.
                history->samples[0] = (float) t;
                history->samples[1] += 1.0f;

                if (history->samples[0] != (float) t)
                    ++clashes;

                pool.giveBack (history);
            }
        });
    }

    // Fill runs meanwhile, as the builder thread would.
    for (int i = 0; i < 50; ++i)
        pool.fill();

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (clashes.load(), 0);
    // Of 80000 attempts enough must succeed, or the absence of clashes would prove nothing.
    EXPECT_GT (borrowed.load(), 1000);
    EXPECT_EQ (pool.getNumFree(), 6u);
    EXPECT_EQ (pool.getNumHistories(), 6u);
}
