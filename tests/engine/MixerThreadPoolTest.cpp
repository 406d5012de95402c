#include "engine/MixerThreadPool.h"

#include <gtest/gtest.h>

#include "support/LockRecorder.h"
#include "utilities/platform/ThreadScheduling.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <string>
#include <random>
#include <thread>
#include <vector>

using Morvex::MultiCPU::MixerThreadPool;

namespace
{
/** Counts how often each voice index is rendered and by which threads. */
struct CountingRenderer : MixerThreadPool::VoiceRenderer
{
    explicit CountingRenderer (int voices) : counts ((std::size_t) voices) {}

    void renderVoice (int index) override
    {
        if (absent.count (index) == 0)
            ++counts[(std::size_t) index];

        if (delayMicroseconds > 0)
            std::this_thread::sleep_for (std::chrono::microseconds (delayMicroseconds));

        // Busy, as a voice is: the processor time the pool measures is spent.
        for (const auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::microseconds (busyMicroseconds);)
        {
        }

        if (std::this_thread::get_id() != audioThread)
            ++onWorkers;
    }

    void collectVoices() override
    {
        ++collections;
        collectedOnAudioThread = std::this_thread::get_id() == audioThread;

        for (int i = 0; i < (int) counts.size(); ++i)
            allDoneWhenCollected = allDoneWhenCollected && counts[(std::size_t) i].load() == (absent.count (i) ? 0 : 1);
    }

    std::vector<std::atomic<int>> counts;
    std::set<int> absent; // voices that are skipped: nothing rendered, still counted done
    int delayMicroseconds = 0;
    int busyMicroseconds = 0;
    std::thread::id audioThread = std::this_thread::get_id();
    std::atomic<int> onWorkers { 0 };
    int collections = 0;
    bool collectedOnAudioThread = false;
    bool allDoneWhenCollected = true;
};
} // namespace

TEST (MixerThreadPool, KeepsItsWorkersWhenTheCountIsUnchanged)
{
    MixerThreadPool pool;
    EXPECT_EQ (pool.getNumThreads(), 0);

    pool.setNumThreads (7, 44100.0, 256);
    EXPECT_EQ (pool.getNumThreads(), 7);
    EXPECT_LE (pool.getNumRealtimeThreads(), 7);

    pool.setNumThreads (7, 48000.0, 512); // another block size: the same workers
    EXPECT_EQ (pool.getNumThreads(), 7);

    pool.setNumThreads (-3, 48000.0, 512);
    EXPECT_EQ (pool.getNumThreads(), 0);
}

TEST (MixerThreadPool, WithoutWorkersTheAudioThreadRendersEverything)
{
    MixerThreadPool pool;
    CountingRenderer renderer (4);
    MixerThreadPool::Job job (renderer, 4);
    pool.renderVoices (job);

    for (auto& count : renderer.counts)
        EXPECT_EQ (count.load(), 1);

    EXPECT_FALSE (job.shared);
    EXPECT_EQ (renderer.onWorkers.load(), 0);
}

TEST (MixerThreadPool, SkippedVoicesStillCountSoTheJobCompletes)
{
    MixerThreadPool pool;
    pool.setNumThreads (3, 48000.0, 64);
    pool.setSharing (MixerThreadPool::Sharing::always);
    CountingRenderer renderer (9);
    renderer.absent = { 0, 4, 8 };

    MixerThreadPool::Job job (renderer, 9);
    pool.renderVoices (job);
    EXPECT_TRUE (job.shared);

    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (renderer.counts[(std::size_t) i].load(), renderer.absent.count (i) ? 0 : 1) << i;
}

TEST (MixerThreadPool, WorkersShareSlowVoices)
{
    MixerThreadPool pool;
    pool.setNumThreads (3, 48000.0, 64);
    pool.setSharing (MixerThreadPool::Sharing::always);
    CountingRenderer renderer (8);
    renderer.delayMicroseconds = 5000;

    MixerThreadPool::Job job (renderer, 8);
    pool.renderVoices (job);

    for (auto& count : renderer.counts)
        EXPECT_EQ (count.load(), 1);

    EXPECT_GT (renderer.onWorkers.load(), 0);
}

TEST (MixerThreadPool, EveryVoiceOnceOverManyJobs)
{
    // Many short jobs back to back, with the finishing order shuffled by random delays: every
    // voice is rendered exactly once and no wait hangs.
    MixerThreadPool pool;
    pool.setNumThreads (juce::jmax (2, juce::SystemStats::getNumCpus() - 1), 48000.0, 64);
    pool.setSharing (MixerThreadPool::Sharing::always);
    std::mt19937 random (11);

    for (int round = 0; round < 2000; ++round)
    {
        const int voices = 1 + (int) (random() % 40);
        CountingRenderer renderer (voices);
        renderer.delayMicroseconds = round % 50 == 0 ? 200 : 0;
        MixerThreadPool::Job job (renderer, voices);
        pool.renderVoices (job);

        for (auto& count : renderer.counts)
            ASSERT_EQ (count.load(), 1) << round;

        ASSERT_EQ (renderer.collections, 1) << round;
        ASSERT_TRUE (renderer.allDoneWhenCollected) << round;
    }
}

TEST (MixerThreadPool, CollectsOnceOnTheCallingThreadAfterEveryVoice)
{
    // No voices, a few, and more than one job part holds.
    MixerThreadPool pool;
    pool.setNumThreads (3, 48000.0, 64);

    for (const auto sharing : { MixerThreadPool::Sharing::measured, MixerThreadPool::Sharing::always })
    {
        pool.setSharing (sharing);

        for (const int voices : { 0, 5, MixerThreadPool::maxJobVoices + 300 })
        {
            CountingRenderer renderer (voices);
            MixerThreadPool::Job job (renderer, voices, 64);
            pool.renderVoices (job);
            EXPECT_EQ (renderer.collections, 1) << voices;
            EXPECT_TRUE (renderer.collectedOnAudioThread) << voices;
            EXPECT_TRUE (renderer.allDoneWhenCollected) << voices;
        }
    }
}

TEST (MixerThreadPool, StopsItsWorkersWithinTheTimeOut)
{
    for (int round = 0; round < 20; ++round)
    {
        auto pool = std::make_unique<MixerThreadPool>();
        pool->setNumThreads (4, 48000.0, 64);
        pool->setSharing (MixerThreadPool::Sharing::always);
        CountingRenderer renderer (16);
        MixerThreadPool::Job job (renderer, 16);
        pool->renderVoices (job); // the last worker may still be signalling when this returns

        EXPECT_TRUE (pool->stopThreads()) << round; // every worker ended, none was killed
        EXPECT_EQ (pool->getNumThreads(), 0);
        pool->renderVoices (job);
        pool.reset();
    }
}

TEST (MixerThreadPool, DestroyingThePoolRightAfterAJobIsSafe)
{
    // The signalling event belongs to the pool; workers are stopped before it goes away.
    for (int round = 0; round < 200; ++round)
    {
        MixerThreadPool pool;
        pool.setNumThreads (3, 48000.0, 64);
        pool.setSharing (MixerThreadPool::Sharing::always);
        CountingRenderer renderer (6);
        MixerThreadPool::Job job (renderer, 6);
        pool.renderVoices (job);
        ASSERT_TRUE (job.shared);
        ASSERT_EQ (renderer.counts[5].load(), 1);
    }
}

namespace
{
/** Holds the render in its first cost query, after the pool has read its workers and before it
    signals any, until released. */
struct HeldRenderer : CountingRenderer
{
    using CountingRenderer::CountingRenderer;

    float getVoiceCost (int index) override
    {
        if (index == 0)
        {
            std::unique_lock<std::mutex> sl (mutex);
            held = true;
            changed.notify_all();
            changed.wait (sl, [this] { return released; });
        }

        return 0.0f;
    }

    void waitUntilHeld()
    {
        std::unique_lock<std::mutex> sl (mutex);
        changed.wait (sl, [this] { return held; });
    }

    void release()
    {
        const std::lock_guard<std::mutex> sl (mutex);
        released = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false;
};
} // namespace

TEST (MixerThreadPool, ARenderUnderWayKeepsItsWorkersWhileThePoolIsStoppedOrResized)
{
    // Another thread stops or resizes the pool while a render holds between reading the workers
    // and signalling them: the render still finds every worker it read, the change returns only
    // after the render has, and the next render shares with the new workers (or renders alone).
    struct Case { int from, to; };

    for (const auto c : { Case { 3, 0 }, Case { 3, 1 }, Case { 1, 3 } })
    {
        SCOPED_TRACE (std::to_string (c.from) + " to " + std::to_string (c.to) + " workers");
        MixerThreadPool pool;
        pool.setNumThreads (c.from, 48000.0, 64);
        pool.setSharing (MixerThreadPool::Sharing::always);
        HeldRenderer renderer (8);
        int participants = 0;

        std::thread audio ([&]
        {
            MixerThreadPool::Job job (renderer, 8, 64);
            pool.renderVoices (job);
            participants = job.participants;
        });
        renderer.waitUntilHeld();

        int renderedBeforeTheChangeReturned = 0;

        std::thread host ([&]
        {
            if (c.to == 0)
                EXPECT_TRUE (pool.stopThreads());
            else
                pool.setNumThreads (c.to, 48000.0, 64);

            for (auto& count : renderer.counts)
                renderedBeforeTheChangeReturned += count.load();
        });

        // The new workers are out before the render goes on.
        while (pool.getNumThreads() != c.to)
            std::this_thread::yield();

        renderer.release();
        audio.join();
        host.join();

        EXPECT_EQ (participants, c.from + 1);
        EXPECT_EQ (renderedBeforeTheChangeReturned, 8);

        for (auto& count : renderer.counts)
            EXPECT_EQ (count.load(), 1);

        CountingRenderer next (8);
        next.audioThread = std::this_thread::get_id();
        MixerThreadPool::Job job (next, 8, 64);
        pool.renderVoices (job);
        EXPECT_EQ (job.participants, c.to + 1);

        for (auto& count : next.counts)
            EXPECT_EQ (count.load(), 1);
    }
}

TEST (MixerThreadPool, SharesOnlyWhatIsWorthAForkJoin)
{
    // Measured sharing: cheap voices never wake the workers; voices that take long are shared
    // once their cost is known (the first piece measures it alone).
    MixerThreadPool pool;
    pool.setNumThreads (3, 48000.0, 64);

    CountingRenderer cheap (16);

    for (int round = 0; round < 500; ++round)
    {
        MixerThreadPool::Job job (cheap, 16, 64);
        pool.renderVoices (job);
        ASSERT_FALSE (job.shared) << round;
    }

    EXPECT_EQ (cheap.onWorkers.load(), 0);
    EXPECT_EQ (pool.getNumWakes(), 0u); // not even to measure
    EXPECT_GT (pool.getVoiceSampleCostNs(), 0.0);

    // Alone pieces are timed only now and then (one in eight), so the cost is known after a
    // few of them and the next piece is shared. How much is shared after that depends on what
    // sharing costs on this machine at the time, so only the first share is waited for.
    CountingRenderer slow (8);
    slow.busyMicroseconds = 400;
    int firstShared = -1;

    for (int round = 0; round < 200 && firstShared < 0; ++round)
    {
        MixerThreadPool::Job job (slow, 8, 64);
        pool.renderVoices (job);

        if (job.shared)
            firstShared = round;
    }

    EXPECT_GE (firstShared, 1); // the first slow piece is measured alone
    EXPECT_GT (slow.onWorkers.load(), 0);
}

TEST (MixerThreadPool, EachThreadStartsOnARangeOfItsOwnCutByCost)
{
    // The calling thread renders the first range, from its first voice on: ranges are cut at
    // equal estimated cost, each into a few chunks of consecutive voices.
    struct OrderRecorder : MixerThreadPool::VoiceRenderer
    {
        void renderVoice (int index) override
        {
            std::this_thread::sleep_for (std::chrono::microseconds (100 * (int) getVoiceCost (index)));

            if (std::this_thread::get_id() == caller)
                callerOrder.push_back (index);
        }

        float getVoiceCost (int index) override { return index < heavy ? 3.0f : 1.0f; }

        int heavy = 0;
        std::thread::id caller = std::this_thread::get_id();
        std::vector<int> callerOrder;
    };

    struct Case
    {
        int voices, heavy;
        std::vector<int> callerStarts;
    };

    // 64 equal voices: the caller's range is 0..15, its first chunk 0..3. 32 voices of which
    // the first 8 cost three times the rest: its range is 0..3, one voice per chunk.
    for (const auto& c : { Case { 64, 0, { 0, 1, 2, 3 } }, Case { 32, 8, { 0, 1 } } })
    {
        MixerThreadPool pool;
        pool.setNumThreads (3, 48000.0, 64);
        pool.setSharing (MixerThreadPool::Sharing::always);
        OrderRecorder recorder;
        recorder.heavy = c.heavy;
        recorder.callerOrder.reserve (64);

        MixerThreadPool::Job job (recorder, c.voices, 64);
        pool.renderVoices (job);
        ASSERT_EQ (job.participants, 4);
        ASSERT_GE (recorder.callerOrder.size(), c.callerStarts.size());
        EXPECT_EQ (std::vector<int> (recorder.callerOrder.begin(), recorder.callerOrder.begin() + (long) c.callerStarts.size()),
                   c.callerStarts)
            << c.voices;
    }
}

TEST (MixerThreadPool, VoicesStayWithTheirThreadFromPieceToPiece)
{
    // While the list stays put, its ranges do: each participant renders its own range first, so
    // a voice keeps its thread (only a late worker's voices get taken by others).
    struct ThreadRecorder : MixerThreadPool::VoiceRenderer
    {
        void renderVoice (int index) override
        {
            std::this_thread::sleep_for (std::chrono::microseconds (150));
            const std::lock_guard<std::mutex> sl (lock);
            ++seen[(std::size_t) index][std::this_thread::get_id()];
        }

        std::mutex lock;
        std::array<std::map<std::thread::id, int>, 16> seen;
    };

    MixerThreadPool pool;
    pool.setNumThreads (3, 48000.0, 64);
    pool.setSharing (MixerThreadPool::Sharing::always);
    ThreadRecorder recorder;

    for (int round = 0; round < 60; ++round)
    {
        MixerThreadPool::Job job (recorder, 16, 64);
        pool.renderVoices (job);
    }

    int stable = 0;

    for (auto& perVoice : recorder.seen)
    {
        int total = 0, most = 0;

        for (auto& [thread, count] : perVoice)
        {
            total += count;
            most = std::max (most, count);
        }

        ASSERT_EQ (total, 60);
        stable += most * 2 >= total ? 1 : 0;
    }

    EXPECT_GE (stable, 12); // free-for-all taking leaves most voices without a home thread
}

TEST (MixerThreadPool, WorkersNeverRunAboveTheCallingThread)
{
    // The rendering thread runs at a lower priority (a higher nice value) than the workers
    // started with: the workers follow it down before they render.
    struct SchedulingRecorder : MixerThreadPool::VoiceRenderer
    {
        void renderVoice (int) override
        {
            std::this_thread::sleep_for (std::chrono::microseconds (500));
            const auto scheduling = brackvane_utilities::ThreadScheduling::ofCurrentThread();
            const std::lock_guard<std::mutex> sl (lock);
            nices.push_back (scheduling.nice);
            realtime = realtime || scheduling.isRealtime();
        }

        std::mutex lock;
        std::vector<int> nices;
        bool realtime = false;
    };

    MixerThreadPool pool;
    pool.setNumThreads (3, 48000.0, 64);
    pool.setSharing (MixerThreadPool::Sharing::always);
    SchedulingRecorder recorder;
    int callerNice = 0;

    std::thread caller ([&]
    {
        auto scheduling = brackvane_utilities::ThreadScheduling::ofCurrentThread();
        scheduling.nice = juce::jmin (19, scheduling.nice + 7);
        scheduling.applyToCurrentThread();
        callerNice = brackvane_utilities::ThreadScheduling::ofCurrentThread().nice;

        for (int round = 0; round < 5; ++round)
        {
            MixerThreadPool::Job job (recorder, 8, 64);
            pool.renderVoices (job);
        }
    });
    caller.join();

    ASSERT_EQ (recorder.nices.size(), 40u);
    EXPECT_FALSE (recorder.realtime);

    for (auto nice : recorder.nices)
        EXPECT_GE (nice, callerNice);
}

namespace
{
using brackvane_utilities::ThreadScheduling;

/** Records the scheduling and name of the workers that render voices. */
struct WorkerRecorder : MixerThreadPool::VoiceRenderer
{
    void renderVoice (int) override
    {
        std::this_thread::sleep_for (std::chrono::microseconds (300));

        if (std::this_thread::get_id() == caller)
            return;

        char name[32] {};
        ::pthread_getname_np (::pthread_self(), name, sizeof (name));
        const std::lock_guard<std::mutex> sl (lock);
        seen.push_back (ThreadScheduling::ofCurrentThread());
        names.insert (name);
    }

    /** Renders from the calling thread until workers took part; answers what they ran at. */
    std::vector<ThreadScheduling> render (MixerThreadPool& pool)
    {
        caller = std::this_thread::get_id();

        {
            const std::lock_guard<std::mutex> sl (lock);
            seen.clear();
        }

        for (int attempt = 0; attempt < 50; ++attempt)
        {
            MixerThreadPool::Job job (*this, 8, 64);
            pool.renderVoices (job);
            const std::lock_guard<std::mutex> sl (lock);

            if (! seen.empty())
                return seen;
        }

        return {};
    }

    std::mutex lock;
    std::vector<ThreadScheduling> seen;
    std::set<std::string> names;
    std::thread::id caller;
};

/** A pool whose workers take part in every piece. */
struct SharingPool : MixerThreadPool
{
    explicit SharingPool (int workers)
    {
        setNumThreads (workers, 48000.0, 64);
        setSharing (Sharing::always);
    }
};

ThreadScheduling withNice (int offset)
{
    auto scheduling = ThreadScheduling::ofCurrentThread();
    scheduling.nice = juce::jmin (19, scheduling.nice + offset);
    scheduling.applyToCurrentThread();
    return ThreadScheduling::ofCurrentThread();
}

::testing::AssertionResult allRunAt (const std::vector<ThreadScheduling>& seen, const ThreadScheduling& wanted)
{
    if (seen.empty())
        return ::testing::AssertionFailure() << "no voice rendered on a worker";

    for (const auto& s : seen)
        if (! (s == wanted))
            return ::testing::AssertionFailure() << "a worker ran at policy " << s.policy << " priority " << s.priority
                                                 << " nice " << s.nice << ", the caller at policy " << wanted.policy
                                                 << " priority " << wanted.priority << " nice " << wanted.nice;

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (MixerThreadPool, WorkersFollowANewCallerThatReusesTheLastOnesHandle)
{
    SharingPool pool (2);
    WorkerRecorder recorder;
    pthread_t firstHandle {};

    std::thread first ([&]
    {
        firstHandle = ::pthread_self();
        const auto caller = withNice (2);
        EXPECT_TRUE (allRunAt (recorder.render (pool), caller));
    });
    first.join();

    bool reused = false;

    std::thread second ([&]
    {
        reused = ::pthread_equal (firstHandle, ::pthread_self()) != 0;
        const auto caller = withNice (5);
        EXPECT_TRUE (allRunAt (recorder.render (pool), caller));
    });
    second.join();

    if (! reused)
        GTEST_LOG_ (INFO) << "the C library gave the second caller a new handle this time";
}

TEST (MixerThreadPool, WorkersFollowACallerThatChangesItsPriority)
{
    SharingPool pool (2);
    WorkerRecorder recorder;

    std::thread caller ([&]
    {
        EXPECT_TRUE (allRunAt (recorder.render (pool), withNice (2)));
        EXPECT_TRUE (allRunAt (recorder.render (pool), withNice (3)));

        // Real-time classes need a privilege (root or a real-time limit) that CI may not grant.
        sched_param fifo {};
        fifo.sched_priority = 5;

        if (::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &fifo) != 0)
        {
            GTEST_LOG_ (INFO) << "skipping the real-time cases: SCHED_FIFO is not permitted here";
            return;
        }

        EXPECT_TRUE (allRunAt (recorder.render (pool), ThreadScheduling::ofCurrentThread()));
        fifo.sched_priority = 7;
        ::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &fifo);
        const auto higher = ThreadScheduling::ofCurrentThread();
        EXPECT_EQ (higher.priority, 7);
        EXPECT_TRUE (allRunAt (recorder.render (pool), higher));

        sched_param normal {};
        ::pthread_setschedparam (::pthread_self(), SCHED_OTHER, &normal);
        EXPECT_TRUE (allRunAt (recorder.render (pool), ThreadScheduling::ofCurrentThread()));
    });
    caller.join();
}

TEST (MixerThreadPool, WorkersCarryTheirName)
{
    // Linux applies thread names of up to 15 characters and silently ignores longer ones.
    SharingPool pool (2);
    WorkerRecorder recorder;
    ASSERT_FALSE (recorder.render (pool).empty());
    EXPECT_EQ (recorder.names, (std::set<std::string> { "vantor2 voices" }));
}

TEST (MixerThreadPool, TheCallingThreadSharesNoMutexWithTheGetters)
{
    // A getter on another thread (an editor asking for the worker count) must never hold up a
    // render: the calling thread takes no lock a getter takes.
    SharingPool pool (3);
    CountingRenderer renderer (16);
    renderer.delayMicroseconds = 50;

    vantor_test::LockRecorder renderLocks;

    for (int round = 0; round < 20; ++round)
    {
        MixerThreadPool::Job job (renderer, 16, 64);
        pool.renderVoices (job);
        EXPECT_TRUE (job.shared);
    }

    // As the estimates decide, with pieces alone (timed) among them.
    pool.setSharing (MixerThreadPool::Sharing::measured);

    for (int round = 0; round < 40; ++round)
    {
        MixerThreadPool::Job job (renderer, 16, round % 2 == 0 ? 64 : 4);
        pool.renderVoices (job);
    }

    std::thread getter ([&]
    {
        vantor_test::LockRecorder getterLocks;
        EXPECT_EQ (pool.getNumThreads(), 3);
        EXPECT_LE (pool.getNumRealtimeThreads(), 3);
        ASSERT_GT (getterLocks.count(), 0);
        EXPECT_FALSE (getterLocks.sharesAMutexWith (renderLocks));
    });
    getter.join();
}
