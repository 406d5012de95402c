#include "engine/MixerThreadPool.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Sleeping and waking on a word of memory (futex): the kernel checks the word as it puts the
// thread to sleep, so a change made meanwhile is never missed, and neither side takes a lock.
template <typename Word>
void sleepWhileEqual (std::atomic<Word>& word, Word value) noexcept
{
    static_assert (sizeof (std::atomic<Word>) == 4 && std::atomic<Word>::is_always_lock_free);
    ::syscall (SYS_futex, reinterpret_cast<Word*> (&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

template <typename Word>
void wakeAll (std::atomic<Word>& word) noexcept
{
    ::syscall (SYS_futex, reinterpret_cast<Word*> (&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// One word, so a worker never reads the class of one change with the priority of another.
std::uint64_t pack (const brackvane_utilities::ThreadScheduling& s) noexcept
{
    return ((std::uint64_t) (std::uint16_t) s.policy << 32) | ((std::uint64_t) (std::uint16_t) s.priority << 16)
           | (std::uint64_t) (std::uint16_t) s.nice;
}

brackvane_utilities::ThreadScheduling unpack (std::uint64_t word) noexcept
{
    brackvane_utilities::ThreadScheduling s;
    s.policy = (std::int16_t) (word >> 32);
    s.priority = (std::int16_t) (word >> 16);
    s.nice = (std::int16_t) word;
    return s;
}
} // namespace

//==============================================================================
MixerThreadPool::MixerThread::MixerThread (MixerThreadPool& owner, int participantIndex)
    : juce::Thread ("vantor2 voices"), pool (owner), participant (participantIndex)
{
}

MixerThreadPool::MixerThread::~MixerThread()
{
    stopThread (stopTimeoutMs);
}

void MixerThreadPool::MixerThread::adoptCallerScheduling (std::uint64_t wanted)
{
    appliedScheduling = wanted;
    unpack (wanted).applyToCurrentThread();
    realtime = brackvane_utilities::ThreadScheduling::ofCurrentThread().isRealtime();
}

void MixerThreadPool::MixerThread::run()
{
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (true);
    started = true;

    const auto followCaller = [this]
    {
        if (const auto wanted = pool.callerScheduling.load (std::memory_order_acquire); wanted != appliedScheduling)
            adoptCallerScheduling (wanted);
    };

    for (;;)
    {
        followCaller();

        // Read before the exit flag: stopThreads sets the flag, then moves this count on.
        const auto seenJob = pool.publishedJobs.load();

        if (threadShouldExit())
            break;

        int index = -1;

        if (auto* piece = pool.enterCurrent (participant, index))
        {
            // The caller may have changed since the check above, just before it published.
            followCaller();
            pool.finishVoices (*piece, participant, index);
            leave (*piece);
        }
        else if (! pool.spinForJob (seenJob))
        {
            // Counted asleep before the kernel compares: a piece published meanwhile either
            // sees the count and wakes this thread, or changed the word the kernel compares.
            pool.sleepingWorkers.fetch_add (1);
            sleepWhileEqual (pool.publishedJobs, seenJob);
            pool.sleepingWorkers.fetch_sub (1);
        }
    }
}

//==============================================================================
MixerThreadPool::MixerThreadPool()
    : callerScheduling (pack ({})), followedScheduling (pack ({}))
{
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
        numWorkers = 0;
        workers.fill (nullptr);
        stopping.swapWith (threads);
    }

    // Outside the lock: a worker on its way out may still need it to finish its walk.
    for (auto* thread : stopping)
        thread->signalThreadShouldExit();

    publishedJobs.fetch_add (1);
    wakeAll (publishedJobs);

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

    for (int i = 0; i < threads.size(); ++i)
        workers[(std::size_t) i] = threads[i];

    numWorkers.store (threads.size(), std::memory_order_release);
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
void MixerThreadPool::followCaller() noexcept
{
    // Read every call: a new rendering thread may reuse the last one's pthread_t, and a caller
    // may change its own priority between blocks.
    const auto scheduling = pack (brackvane_utilities::ThreadScheduling::ofCurrentThread());

    if (scheduling != followedScheduling)
    {
        followedScheduling = scheduling;
        callerScheduling.store (scheduling, std::memory_order_release);
    }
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

    if (job.followCaller)
        followCaller();

    const int workerCount = numWorkers.load (std::memory_order_acquire);
    const int samples = juce::jmax (1, job.samples);

    for (int first = 0; first < job.numVoices; first += maxJobVoices)
    {
        const int count = juce::jmin (maxJobVoices, job.numVoices - first);
        const int participants = juce::jmin (workerCount + 1, count);
        const double units = (double) count * samples;
        auto& piece = pieces[(std::size_t) nextPiece];

        // A worker still on its way out of the piece to fill: this one renders alone.
        if (participants > 1 && piece.users.load() == 0 && shouldShare (participants, units))
        {
            renderShared (piece, job, first, count, participants, units);
            nextPiece ^= 1;
        }
        else
        {
            renderAlone (job, first, count, units);
        }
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

void MixerThreadPool::renderShared (Piece& piece, Job& job, int first, int count, int participants, double units)
{
    const auto start = now();

    // No worker is inside the piece (users was 0 after it was withdrawn), and one that enters
    // now finds it unpublished and leaves without reading it.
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

    current.store (&piece);
    publishedJobs.fetch_add (1);

    if (sleepingWorkers.load() > 0)
        wakeAll (publishedJobs);

    if (const auto index = takeIndex (piece, 0); index >= 0)
        finishVoices (piece, 0, index);

    if (! spinUntilDone (piece))
    {
        // Marked asleep before it looks: the worker that counts the last voice either sees the
        // mark and wakes this thread, or this thread sees the count at 0.
        callerSleeping.store (true);

        for (auto remaining = piece.remaining.load(); remaining > 0; remaining = piece.remaining.load())
            sleepWhileEqual (piece.remaining, remaining);

        callerSleeping.store (false);
    }

    current.store (nullptr);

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

MixerThreadPool::Piece* MixerThreadPool::enterCurrent (int participant, int& index) noexcept
{
    auto* piece = current.load();

    if (piece == nullptr)
        return nullptr;

    // Counted in before it looks again: the calling thread refills a piece only while nobody
    // is counted in, and publishes it only when it is filled.
    piece->users.fetch_add (1);

    if (current.load() == piece)
    {
        index = takeIndex (*piece, participant);

        if (index >= 0)
            return piece;
    }

    leave (*piece);
    return nullptr;
}

void MixerThreadPool::leave (Piece& piece) noexcept
{
    piece.users.fetch_sub (1, std::memory_order_release);
}

void MixerThreadPool::finishVoices (Piece& piece, int participant, int index)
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

        // After this count the piece may be withdrawn, but not refilled while this thread is
        // counted in (users).
        if (piece.remaining.fetch_sub (1) == 1 && callerSleeping.load())
            wakeAll (piece.remaining);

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

bool MixerThreadPool::spinUntilDone (const Piece& piece) noexcept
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
