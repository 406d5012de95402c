#include "engine/MixerThreadPool.h"

#include "utilities/platform/RealtimeThreads.h"

#include <juce_audio_basics/juce_audio_basics.h>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace Morvex::MultiCPU
{

namespace
{
constexpr int spinIterations = 512; // with the pause below, about ten microseconds

inline void pause() noexcept
{
   #if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
   #endif
}
} // namespace

MixerThreadPool::MixerThread::MixerThread (MixerThreadPool& owner)
    : juce::Thread ("com.brackvane.vantor2.voices"), pool (owner)
{
}

MixerThreadPool::MixerThread::~MixerThread()
{
    stopThread (stopTimeoutMs);
}

void MixerThreadPool::MixerThread::run()
{
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (true);
    started = true;

    while (! threadShouldExit())
    {
        const auto seenJob = pool.publishedJobs.load (std::memory_order_acquire);
        Job* job = nullptr;
        int index = -1;

        if (pool.takeVoice (job, index))
            pool.finishVoice (*job, index);
        else if (! pool.spinForJob (seenJob))
            wait (-1); // a job published meanwhile has signalled this thread: no wake-up is lost
    }
}

MixerThreadPool::~MixerThreadPool()
{
    stopThreads();
}

bool MixerThreadPool::stopThreads()
{
    juce::OwnedArray<MixerThread> stopping;

    {
        const std::lock_guard<std::mutex> sl (lock);
        stopping.swapWith (threads);
    }

    // Outside the lock: a worker on its way out may still need it to finish its walk.
    bool allEnded = true;

    for (auto* thread : stopping)
        allEnded = thread->stopThread (stopTimeoutMs) && allEnded;

    stopping.clear();
    return allEnded;
}

void MixerThreadPool::setNumThreads (int count, double sampleRate, std::uint64_t blockSize)
{
    count = juce::jmax (0, count);

    if (count == getNumThreads())
        return;

    stopThreads();

    juce::Thread::RealtimeOptions options;
    options.priority = 9;
    options.workDurationMs = (std::uint32_t) ((double) blockSize / sampleRate * 1000.0);

    for (int i = 0; i < count; ++i)
    {
        auto thread = std::make_unique<MixerThread> (*this);
        thread->realtime = brackvane_utilities::RealtimeThreads::start (*thread, options);

        const std::lock_guard<std::mutex> sl (lock);
        threads.add (thread.release());
    }

    // The first blocks should find the workers asleep on their notification, their start-up
    // (which allocates) behind them.
    for (int waited = 0; waited < 1000; ++waited)
    {
        bool allStarted = true;

        {
            const std::lock_guard<std::mutex> sl (lock);

            for (auto* thread : threads)
                allStarted = allStarted && thread->started;
        }

        if (allStarted)
            break;

        juce::Thread::sleep (1);
    }
}

int MixerThreadPool::getNumThreads() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return threads.size();
}

int MixerThreadPool::getNumRealtimeThreads() const
{
    const std::lock_guard<std::mutex> sl (lock);
    int realtime = 0;

    for (auto* thread : threads)
        realtime += thread->hasRealtimePriority() ? 1 : 0;

    return realtime;
}

bool MixerThreadPool::takeVoice (Job*& job, int& index)
{
    const std::lock_guard<std::mutex> sl (lock);

    for (auto* candidate = jobs; candidate != nullptr; candidate = candidate->next)
    {
        const auto taken = candidate->nextIndex.fetch_sub (1) - 1;

        if (taken >= 0)
        {
            job = candidate;
            index = taken;
            return true;
        }
    }

    return false;
}

void MixerThreadPool::finishVoice (Job& job, int index)
{
    for (;;)
    {
        if (index < job.numVoices)
            job.renderer->renderVoice (index);

        // Taken before this voice is counted, while the job is surely alive: a thread keeps
        // going through one job without the lock.
        const auto next = job.nextIndex.fetch_sub (1) - 1;

        // After this count the job may be gone: only the pool's own event is touched.
        if (job.remaining.fetch_sub (1, std::memory_order_acq_rel) == 1)
            done.signal();

        if (next < 0)
            return;

        index = next;
    }
}

bool MixerThreadPool::spinForJob (std::uint32_t seenJob) const noexcept
{
    for (int i = 0; i < spinIterations; ++i)
    {
        if (publishedJobs.load (std::memory_order_relaxed) != seenJob)
            return true;

        pause();
    }

    return false;
}

bool MixerThreadPool::spinUntilDone (const Job& job) noexcept
{
    for (int i = 0; i < spinIterations; ++i)
    {
        if (job.remaining.load (std::memory_order_acquire) <= 0)
            return true;

        pause();
    }

    return false;
}

void MixerThreadPool::renderVoices (Job& job)
{
    if (job.numVoices <= 0)
        return;

    job.pool = this;
    job.remaining.store (job.numVoices);
    job.nextIndex.store (job.numVoices);

    {
        const std::lock_guard<std::mutex> sl (lock);
        job.next = jobs;
        jobs = &job;
        publishedJobs.fetch_add (1, std::memory_order_release);

        for (auto* thread : threads)
            thread->notify();
    }

    if (const auto index = job.nextIndex.fetch_sub (1) - 1; index >= 0)
        finishVoice (job, index);

    // A signal left over from an earlier job whose last worker counted before this thread
    // looked only costs one more turn of the loop.
    if (! spinUntilDone (job))
        while (job.remaining.load (std::memory_order_acquire) > 0)
            done.wait (-1);

    const std::lock_guard<std::mutex> sl (lock);

    for (auto** link = &jobs; *link != nullptr; link = &(*link)->next)
    {
        if (*link == &job)
        {
            *link = job.next;
            break;
        }
    }
}

} // namespace Morvex::MultiCPU
