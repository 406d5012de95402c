#include "engine/MixerThreadPool.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <pthread.h>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace Morvex::MultiCPU
{

namespace
{
constexpr int spinIterations = 512; // with the pause below, about ten microseconds

// Sharing must promise at least this fraction of the time alone, so that estimation noise never
// makes a piece slower than one thread.
constexpr double requiredGain = 0.8;

// Every this many pieces that could gain from cheaper fork-joins, one is shared anyway to
// measure the fork-join cost afresh.
constexpr std::uint32_t probeInterval = 256;

constexpr std::uint32_t aloneTimingInterval = 8;

constexpr double estimateWeight = 0.125;     // running-average weight of a new measurement
constexpr double maxForkJoinNs = 1.0e6;      // one outlier (a preempted worker) counts as at most 1 ms

inline void pause() noexcept
{
   #if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
   #endif
}

double nanosecondsPerTick() noexcept
{
    static const double value = 1.0e9 / (double) juce::Time::getHighResolutionTicksPerSecond();
    return value;
}

inline std::int64_t now() noexcept { return juce::Time::getHighResolutionTicks(); }

inline void average (double& estimate, double measurement) noexcept
{
    estimate += (measurement - estimate) * estimateWeight;
}
} // namespace

//==============================================================================
MixerThreadPool::MixerThread::MixerThread (MixerThreadPool& owner, int participantIndex)
    : juce::Thread ("com.brackvane.vantor2.voices"), pool (owner), participant (participantIndex)
{
}

MixerThreadPool::MixerThread::~MixerThread()
{
    stopThread (stopTimeoutMs);
}

void MixerThreadPool::MixerThread::adoptCallerScheduling()
{
    appliedScheduling = pool.schedulingGeneration.load (std::memory_order_acquire);

    brackvane_utilities::ThreadScheduling wanted;
    wanted.policy = pool.callerPolicy.load (std::memory_order_relaxed);
    wanted.priority = pool.callerPriority.load (std::memory_order_relaxed);
    wanted.nice = pool.callerNice.load (std::memory_order_relaxed);
    wanted.applyToCurrentThread();
    realtime = brackvane_utilities::ThreadScheduling::ofCurrentThread().isRealtime();
}

void MixerThreadPool::MixerThread::run()
{
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (true);
    started = true;

    while (! threadShouldExit())
    {
        if (pool.schedulingGeneration.load (std::memory_order_acquire) != appliedScheduling)
            adoptCallerScheduling();

        const auto seenJob = pool.publishedJobs.load (std::memory_order_acquire);
        int index = -1;

        if (pool.takeFromCurrent (participant, index))
        {
            // The caller may have changed since the check above, just before it published.
            if (pool.schedulingGeneration.load (std::memory_order_acquire) != appliedScheduling)
                adoptCallerScheduling();

            pool.finishVoices (participant, index);
        }
        else if (! pool.spinForJob (seenJob))
            wait (-1); // a piece published meanwhile has signalled this thread: no wake-up is lost
    }
}

//==============================================================================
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
        numWorkers = 0;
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
    juce::ignoreUnused (sampleRate, blockSize);
    count = juce::jlimit (0, maxParticipants - 1, count);

    if (count == getNumThreads())
        return;

    stopThreads();

    for (int i = 0; i < count; ++i)
    {
        // Normal scheduling until the first render tells which scheduling the caller has.
        auto thread = std::make_unique<MixerThread> (*this, i + 1);
        thread->appliedScheduling = schedulingGeneration.load() - 1; // adopt at the first turn
        thread->startThread();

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

    const std::lock_guard<std::mutex> sl (lock);
    numWorkers = threads.size();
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

//==============================================================================
void MixerThreadPool::followCaller()
{
    const auto self = (std::uint64_t) ::pthread_self();

    if (callerThread.load (std::memory_order_relaxed) == self)
        return;

    // A new rendering thread (in practice once): the workers follow its scheduling.
    callerThread.store (self, std::memory_order_relaxed);
    const auto scheduling = brackvane_utilities::ThreadScheduling::ofCurrentThread();
    callerPolicy.store (scheduling.policy, std::memory_order_relaxed);
    callerPriority.store (scheduling.priority, std::memory_order_relaxed);
    callerNice.store (scheduling.nice, std::memory_order_relaxed);
    schedulingGeneration.fetch_add (1, std::memory_order_release);
}

bool MixerThreadPool::shouldShare (int participants, double units) noexcept
{
    if (sharing == Sharing::always)
        return true;

    if (voiceSampleCostNs <= 0.0)
        return false; // nothing measured yet: render alone first

    const double alone = voiceSampleCostNs * units;
    const double perThread = alone / participants;

    if (perThread + forkJoinCostNs < requiredGain * alone)
        return true;

    // Would pay with a fork-join four times cheaper than estimated: measure it now and then.
    if (perThread + 0.25 * forkJoinCostNs < requiredGain * alone && ++piecesSinceShared >= probeInterval)
        return true;

    return false;
}

void MixerThreadPool::renderVoices (Job& job)
{
    job.shared = false;

    if (job.numVoices <= 0)
        return;

    followCaller();
    const int workers = numWorkers.load (std::memory_order_relaxed);
    const int samples = juce::jmax (1, job.samples);

    for (int first = 0; first < job.numVoices; first += maxJobVoices)
    {
        const int count = juce::jmin (maxJobVoices, job.numVoices - first);
        const int participants = juce::jmin (workers + 1, count);
        const double units = (double) count * samples;

        if (participants > 1 && shouldShare (participants, units))
            renderShared (job, first, count, participants, units);
        else
            renderAlone (job, first, count, units);
    }
}

void MixerThreadPool::renderAlone (Job& job, int first, int count, double units)
{
    // Reading the clock costs about as much as a short voice: only some pieces are timed.
    const bool timed = voiceSampleCostNs <= 0.0 || (++piecesAlone % aloneTimingInterval) == 0;
    const auto start = timed ? now() : 0;

    for (int i = first; i < first + count; ++i)
        job.renderer->renderVoice (i);

    if (timed)
        average (voiceSampleCostNs, (double) (now() - start) * nanosecondsPerTick() / units);
}

void MixerThreadPool::renderShared (Job& job, int first, int count, int participants, double units)
{
    const auto start = now();

    // The piece is set up outside the lock: no worker reads it until it is published, and none
    // still works on the previous one (all of its voices were counted).
    piece.renderer = job.renderer;
    piece.firstIndex = first;
    piece.participants = participants;
    piece.rangeStart.fill (0);

    // Sort the voices by participant (key modulo the participant count), counting first.
    std::array<std::int16_t, maxJobVoices> home;

    for (int i = 0; i < count; ++i)
    {
        const auto key = (unsigned) job.renderer->getVoiceKey (first + i);
        home[(std::size_t) i] = (std::int16_t) (key % (unsigned) participants);
        ++piece.rangeStart[(std::size_t) home[(std::size_t) i] + 1];
    }

    std::array<std::int32_t, maxParticipants> fill {};

    for (int p = 0; p < participants; ++p)
    {
        piece.rangeStart[(std::size_t) p + 1] += piece.rangeStart[(std::size_t) p];
        fill[(std::size_t) p] = piece.rangeStart[(std::size_t) p];
        piece.cursors[(std::size_t) p].next.store (0, std::memory_order_relaxed);
    }

    for (int i = 0; i < count; ++i)
        piece.order[(std::size_t) fill[(std::size_t) home[(std::size_t) i]]++] = (std::int16_t) i;

    piece.busyTicks.store (0, std::memory_order_relaxed);
    piece.remaining.store (count, std::memory_order_relaxed);

    {
        const std::lock_guard<std::mutex> sl (lock);
        current = &piece;
        publishedJobs.fetch_add (1, std::memory_order_release);

        for (auto* thread : threads)
            thread->notify();
    }

    if (const auto index = takeIndex (piece, 0); index >= 0)
        finishVoices (0, index);

    // A signal left over from an earlier piece whose last worker counted before this thread
    // looked only costs one more turn of the loop.
    if (! spinUntilDone())
        while (piece.remaining.load (std::memory_order_acquire) > 0)
            done.wait (-1);

    {
        const std::lock_guard<std::mutex> sl (lock);
        current = nullptr;
    }

    const double wallNs = (double) (now() - start) * nanosecondsPerTick();
    const double busyNs = (double) piece.busyTicks.load (std::memory_order_acquire) * nanosecondsPerTick();
    average (voiceSampleCostNs, busyNs / units);
    average (forkJoinCostNs, juce::jlimit (0.0, maxForkJoinNs, wallNs - busyNs / participants));
    piecesSinceShared = 0;
    job.shared = true;
}

int MixerThreadPool::takeIndex (Piece& target, int participant) noexcept
{
    const int participants = target.participants;

    for (int k = 0; k < participants; ++k)
    {
        const auto p = (std::size_t) ((participant + k) % participants);
        const auto begin = target.rangeStart[p];
        const auto end = target.rangeStart[p + 1];

        if (target.cursors[p].next.load (std::memory_order_relaxed) >= end - begin)
            continue;

        const auto position = begin + target.cursors[p].next.fetch_add (1, std::memory_order_relaxed);

        if (position < end)
            return target.order[(std::size_t) position];
    }

    return -1;
}

bool MixerThreadPool::takeFromCurrent (int participant, int& index)
{
    const std::lock_guard<std::mutex> sl (lock);

    if (current == nullptr)
        return false;

    index = takeIndex (*current, participant);
    return index >= 0;
}

void MixerThreadPool::finishVoices (int participant, int index)
{
    const auto start = now();

    for (;;)
    {
        piece.renderer->renderVoice (piece.firstIndex + index);

        // Taken before this voice is counted, while the piece surely stays published: a thread
        // keeps going through one piece without the lock.
        const auto next = takeIndex (piece, participant);

        if (next < 0)
            piece.busyTicks.fetch_add (now() - start, std::memory_order_relaxed);

        // After this count the piece may be withdrawn: only the pool's own event is touched.
        if (piece.remaining.fetch_sub (1, std::memory_order_acq_rel) == 1)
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

bool MixerThreadPool::spinUntilDone() const noexcept
{
    for (int i = 0; i < spinIterations; ++i)
    {
        if (piece.remaining.load (std::memory_order_acquire) <= 0)
            return true;

        pause();
    }

    return false;
}

} // namespace Morvex::MultiCPU
