#include "engine/MixerThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <memory>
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

        if (std::this_thread::get_id() != audioThread)
            ++onWorkers;
    }

    std::vector<std::atomic<int>> counts;
    std::set<int> absent; // voices that are skipped: nothing rendered, still counted done
    int delayMicroseconds = 0;
    std::thread::id audioThread = std::this_thread::get_id();
    std::atomic<int> onWorkers { 0 };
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

    EXPECT_EQ (job.remaining.load(), 0);
    EXPECT_EQ (renderer.onWorkers.load(), 0);
}

TEST (MixerThreadPool, SkippedVoicesStillCountSoTheJobCompletes)
{
    MixerThreadPool pool;
    pool.setNumThreads (3, 48000.0, 64);
    CountingRenderer renderer (9);
    renderer.absent = { 0, 4, 8 };

    MixerThreadPool::Job job (renderer, 9);
    pool.renderVoices (job);
    EXPECT_EQ (job.remaining.load(), 0);

    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (renderer.counts[(std::size_t) i].load(), renderer.absent.count (i) ? 0 : 1) << i;
}

TEST (MixerThreadPool, WorkersShareSlowVoices)
{
    MixerThreadPool pool;
    pool.setNumThreads (3, 48000.0, 64);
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
    }
}

TEST (MixerThreadPool, StopsItsWorkersWithinTheTimeOut)
{
    for (int round = 0; round < 20; ++round)
    {
        auto pool = std::make_unique<MixerThreadPool>();
        pool->setNumThreads (4, 48000.0, 64);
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
        CountingRenderer renderer (6);
        MixerThreadPool::Job job (renderer, 6);
        pool.renderVoices (job);
        ASSERT_EQ (job.remaining.load(), 0);
    }
}
