#include "engine/MixerThreadPool.h"

#include "engine/dsp/DspRandom.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <climits>
#include <ctime>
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

// Sharing may cost at most this fraction of the time alone in extra processor time over all
// threads (waking, spinning, waiting, slower voices): below the goal of a tenth, for the noise.
constexpr double cpuBudget = 0.08;

// Before any shared piece was measured: what one more worker costs in processor time.
constexpr double initialWorkerCpuNs = 15000.0;

// Sharing must promise at least this fraction of the time alone, so that estimation noise never
// makes a piece slower than one thread.
constexpr double requiredGain = 0.8;

// Pieces of at least this many samples measure what a voice costs per sample; shorter ones what
// it costs per call beyond its samples (clearing its buffer, calls, its modulation step).
constexpr int longPieceSamples = 8;

// One piece rendered alone in this many has every voice clocked, for the per-sound estimates.
constexpr std::uint32_t timingInterval = 8;

constexpr double estimateWeight = 0.125;     // running-average weight of a new measurement
constexpr double maxForkJoinNs = 1.0e6;      // one outlier (a preempted worker) counts as at most 1 ms

// Once in checkInterval shared pieces, a run of checkRunLength is rendered alone, to keep the
// estimates of voices alone fresh; a check moves the scale of those estimates by checkWeight.
constexpr std::uint32_t checkInterval = 32;
constexpr int checkRunLength = 4;
constexpr double checkWeight = 0.5;

// While pieces render alone, each fork-join estimate drifts back towards the lowest one measured
// by this fraction per piece, so that a burst of outliers does not turn sharing off for good.
constexpr double relaxWeight = 1.0 / 4096.0;

// Before any fork-join with that many participants was measured: pessimistic.
constexpr double initialForkJoinNs (int participants) noexcept { return 30000.0 + 5000.0 * participants; }

// A shared range is cut into chunks of about this many nanoseconds (at least minChunksPerRange):
// one atomic step per chunk is nothing beside it, and the thread that takes the last one is
// done soon after the others.
constexpr double chunkNs = 15000.0;

// The former distribution: every this many pieces that could gain from cheaper fork-joins, one
// is shared anyway to measure the fork-join cost afresh; alone pieces timed now and then.
constexpr std::uint32_t formerProbeInterval = 256;
constexpr std::uint32_t formerAloneTimingInterval = 8;

inline void pause() noexcept
{
   #if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
   #endif
}

// Nanoseconds (the clock the voices are timed with resolves them; JUCE's ticks are microseconds).
inline std::int64_t now() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of the calling thread in nanoseconds, its time in the kernel included (a system
// call: a worker reads it once per piece it takes part in).
inline std::int64_t threadCpuNs() noexcept
{
    timespec time {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (std::int64_t) time.tv_sec * 1000000000 + time.tv_nsec;
}

// What one reading of the clock adds to a measured voice: the least of a few back-to-back reads.
double measureClockRead() noexcept
{
    std::int64_t least = INT64_MAX;

    for (int i = 0; i < 64; ++i)
    {
        const auto start = now();
        least = std::min (least, now() - start);
    }

    return (double) least;
}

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
void wake (std::atomic<Word>& word, int count) noexcept
{
    ::syscall (SYS_futex, reinterpret_cast<Word*> (&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

/** Cuts positions [begin, end) of costs into parts runs of about equal cost: a position goes to
    the run its cost's midpoint falls into. Writes parts + 1 bounds (runs may be empty). */
void cutEqual (const float* costs, int begin, int end, int parts, std::int32_t* bounds) noexcept
{
    double total = 0.0;

    for (int i = begin; i < end; ++i)
        total += costs[i];

    bounds[0] = begin;
    int position = begin;
    double sum = 0.0;

    for (int k = 1; k < parts; ++k)
    {
        const double target = total * k / parts;

        while (position < end && sum + 0.5 * costs[position] < target)
            sum += costs[position++];

        bounds[k] = position;
    }

    bounds[parts] = end;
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

void MixerThreadPool::MixerThread::signal() noexcept
{
    // Moved on before the flag is read: a thread about to sleep either is seen asleep here, or
    // finds the word changed when the kernel compares it.
    signals.fetch_add (1);

    if (sleeping.load())
    {
        pool.wakes.fetch_add (1, std::memory_order_relaxed);
        wake (signals, 1);
    }
}

bool MixerThreadPool::MixerThread::spinForSignal (std::uint32_t seen) const noexcept
{
    for (int i = 0; i < spinIterations; ++i)
    {
        if (signals.load (std::memory_order_relaxed) != seen)
            return true;

        pause();
    }

    return false;
}

void MixerThreadPool::MixerThread::run()
{
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (true);

    // Voices render inside random scopes of their own; a thread that holds no scope of its own
    // would claim a lending slot and give it back for every voice, searching the whole table
    // each time. Held for the thread's life, its slot is found at once.
    DspRandom ownRandom { DspRandom::seedFor ((std::uint64_t) participant << 32) };
    const DspRandom::Scope keepsItsSlot (ownRandom);
    started = true;

    const auto followCaller = [this]
    {
        if (const auto wanted = pool.callerScheduling.load (std::memory_order_acquire); wanted != appliedScheduling)
            adoptCallerScheduling (wanted);
    };

    // Reported whole from one piece to the next, so that the kernel's part of sleeping and
    // waking counts too.
    auto cpuReported = threadCpuNs();

    for (;;)
    {
        followCaller();

        // Read before the exit flag: stopThreads sets the flag, then signals.
        const auto seen = signals.load();

        if (threadShouldExit())
            break;

        int chunk = -1;

        if (auto* piece = pool.enterCurrent (participant, chunk))
        {
            // The caller may have changed since the check above, just before it published.
            followCaller();
            pool.finishChunks (*piece, participant, chunk, &cpuReported);
            leave (*piece);
        }
        else if (! (pool.nextPieceSoon.load (std::memory_order_relaxed) && spinForSignal (seen)))
        {
            sleeping.store (true);
            sleepWhileEqual (signals, seen);
            sleeping.store (false);
        }
    }
}

//==============================================================================
MixerThreadPool::MixerThreadPool()
    : callerScheduling (pack ({})), followedScheduling (pack ({})), clockReadNs (measureClockRead())
{
    for (int p = 0; p <= maxParticipants; ++p)
    {
        forkJoinNs[(std::size_t) p] = initialForkJoinNs (p);
        forkJoinFloorNs[(std::size_t) p] = maxForkJoinNs; // none measured yet
    }

    workerCpuNs = initialWorkerCpuNs;
    workerCpuFloorNs = maxForkJoinNs;
}

MixerThreadPool::~MixerThreadPool()
{
    stopThreads();
}

bool MixerThreadPool::stopThreads()
{
    const std::lock_guard<std::mutex> changeLock (changing);
    juce::OwnedArray<MixerThread> none;
    return replaceWorkers (none);
}

void MixerThreadPool::setNumThreads (int count, double sampleRate, std::uint64_t blockSize)
{
    juce::ignoreUnused (sampleRate, blockSize);
    count = juce::jlimit (0, maxParticipants - 1, count);
    const std::lock_guard<std::mutex> changeLock (changing);

    if (count == getNumThreads())
        return;

    juce::OwnedArray<MixerThread> started;

    for (int i = 0; i < count; ++i)
    {
        // Normal scheduling until the first render tells which scheduling the caller has.
        started.add (new MixerThread (*this, i + 1))->startThread();
    }

    // The first blocks should find the workers asleep on their notification, their start-up
    // (which allocates) behind them.
    for (int waited = 0; waited < 1000; ++waited)
    {
        bool allStarted = true;

        for (auto* thread : started)
            allStarted = allStarted && thread->started;

        if (allStarted)
            break;

        juce::Thread::sleep (1);
    }

    replaceWorkers (started);
}

bool MixerThreadPool::replaceWorkers (juce::OwnedArray<MixerThread>& replacements)
{
    // The set no render holds: the last change waited for those that held it to leave.
    auto& next = workerSets[publishedWorkers.load() == &workerSets[0] ? 1 : 0];
    next.workers.fill (nullptr);
    next.size = replacements.size();

    for (int i = 0; i < replacements.size(); ++i)
        next.workers[(std::size_t) i] = replacements[i];

    publishedWorkers.store (&next);

    {
        const std::lock_guard<std::mutex> sl (lock);
        threads.swapWith (replacements);
    }

    // A render that entered before the store may still signal the old workers: wait for it to
    // leave. One that enters later reads the new set.
    if (const auto seen = renders.load(); (seen & 1) != 0)
    {
        changeWaiting.store (true);

        while (renders.load() == seen)
            sleepWhileEqual (renders, seen);

        changeWaiting.store (false);
    }

    for (auto* thread : replacements)
    {
        thread->signalThreadShouldExit();
        thread->signal();
    }

    bool allEnded = true;

    for (auto* thread : replacements)
        allEnded = thread->stopThread (stopTimeoutMs) && allEnded;

    replacements.clear();
    return allEnded;
}

const MixerThreadPool::WorkerSet& MixerThreadPool::enterRender() noexcept
{
    // Counted in before the set is read: a change that publishes after this either sees the
    // count odd and waits, or published before the read below.
    renders.fetch_add (1);
    return *publishedWorkers.load();
}

void MixerThreadPool::leaveRender() noexcept
{
    renders.fetch_add (1);

    if (changeWaiting.load())
        wake (renders, INT_MAX);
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

double MixerThreadPool::getForkJoinCostNs (int participants) const noexcept
{
    return forkJoinNs[(std::size_t) juce::jlimit (2, maxParticipants, participants)];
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

int MixerThreadPool::chooseParticipants (const Job& job, int first, int count, int available, double& aloneNs) noexcept
{
    const double samples = juce::jmax (1, job.samples);
    estimateSum = 0.0;

    if (sharing != Sharing::always)
    {
        if (voiceSampleCostNs <= 0.0 || available < 2)
            return 1; // nothing measured yet: render alone first

        // Too small to pay even if its voices were four times the average: no need to look at
        // each of them.
        const double rough = 4.0 * count * (voiceOverheadNs + voiceSampleCostNs * samples);

        if (rough / available + forkJoinFloorNs[(std::size_t) available] >= requiredGain * rough)
            return 1;
    }

    // Every voice's cost in this piece, kept for cutting the ranges; unknown ones cost the
    // average.
    const double fallback = voiceSampleCostNs > 0.0 ? voiceSampleCostNs : 1.0;
    double total = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const float perSample = job.renderer->getVoiceCost (first + i);
        const double cost = voiceOverheadNs + (perSample > 0.0f ? perSample : fallback) * samples;
        voiceCosts[(std::size_t) i] = (float) cost;
        total += cost;
    }

    // The voices' estimates add up to a little more or less than a piece alone takes.
    estimateSum = voiceSampleCostNs > 0.0 ? total : 0.0;
    aloneNs = estimateSum * aloneScale;

    if (sharing == Sharing::always)
        return available;

    int best = 1;
    double bestNs = requiredGain * aloneNs;

    // Only participants whose extra processor time stays within the budget.
    for (int p = 2; p <= available && sharingCpuNs ((double) count * samples, p) <= cpuBudget * aloneNs; ++p)
    {
        const double shared = aloneNs / p + forkJoinNs[(std::size_t) p];

        if (shared < bestNs)
        {
            best = p;
            bestNs = shared;
        }
    }

    if (best == 1)
    {
        for (int p = 2; p <= available; ++p)
            if (forkJoinFloorNs[(std::size_t) p] < forkJoinNs[(std::size_t) p])
                forkJoinNs[(std::size_t) p] += (forkJoinFloorNs[(std::size_t) p] - forkJoinNs[(std::size_t) p]) * relaxWeight;

        if (workerCpuFloorNs < workerCpuNs)
            workerCpuNs += (workerCpuFloorNs - workerCpuNs) * relaxWeight;

        if (collectMovedFloorNs < collectMovedNs)
            collectMovedNs += (collectMovedFloorNs - collectMovedNs) * relaxWeight;
    }
    else if (++piecesSinceChecked >= checkInterval)
    {
        // Sharing rests on estimates that only pieces rendered alone refresh: now and then a
        // few pieces are rendered alone, at little cost. The first of them finds the voices in
        // the caches of other cores and is not measured.
        piecesSinceChecked = 0;
        checkRunLeft = checkRunLength;
    }

    if (checkRunLeft > 0)
        return 1;

    return best;
}

int MixerThreadPool::chooseParticipantsFormer (int available, double units) noexcept
{
    if (sharing == Sharing::always)
        return available;

    if (voiceSampleCostNs <= 0.0)
        return 1;

    const double alone = voiceSampleCostNs * units;
    const double perThread = alone / available;

    if (perThread + formerForkJoinNs < requiredGain * alone)
        return available;

    // Would pay with a fork-join four times cheaper than estimated: measure it now and then.
    if (perThread + 0.25 * formerForkJoinNs < requiredGain * alone && ++formerPiecesSinceShared >= formerProbeInterval)
        return available;

    return 1;
}

void MixerThreadPool::renderVoices (Job& job)
{
    job.shared = false;
    job.participants = 1;

    if (job.numVoices <= 0)
    {
        job.renderer->collectVoices();
        return;
    }

    // Read when the job is first shared: a job rendered alone needs no workers to follow.
    callerToFollow = callerToFollow || job.followCaller;

    const auto& workers = enterRender();
    const int samples = juce::jmax (1, job.samples);
    double movedUnits = 0.0;

    for (int first = 0; first < job.numVoices; first += maxJobVoices)
    {
        const int count = juce::jmin (maxJobVoices, job.numVoices - first);
        const int available = juce::jmin (workers.size + 1, count);
        auto& piece = pieces[(std::size_t) nextPiece];
        double aloneNs = 0.0;
        int participants = 1;

        // A worker still on its way out of the piece to fill: this one renders alone.
        if (distribution == Distribution::ranges)
            participants = chooseParticipants (job, first, count, piece.users.load() == 0 ? available : 1, aloneNs);
        else if (available > 1 && piece.users.load() == 0)
            participants = chooseParticipantsFormer (available, (double) count * samples);

        if (participants > 1)
        {
            nextPieceSoon.store (job.moreToFollow || first + count < job.numVoices, std::memory_order_relaxed);
            renderShared (piece, workers, job, first, count, participants, aloneNs);
            nextPiece ^= 1;
            movedUnits += (double) count * samples * (participants - 1) / participants;
        }
        else
        {
            renderAlone (job, first, count);
        }
    }

    leaveRender();
    collect (job, movedUnits);
}

double MixerThreadPool::sharingCpuNs (double units, int participants) const noexcept
{
    return (participants - 1) * (workerCpuNs + units * collectMovedNs / participants);
}

void MixerThreadPool::collect (const Job& job, double movedUnits)
{
    const auto start = now();
    job.renderer->collectVoices();

    if (distribution != Distribution::ranges)
        return;

    // Short pieces take mostly the per-voice part.
    if (job.samples < longPieceSamples)
        return;

    const double units = (double) job.numVoices * job.samples;
    const double tookNs = juce::jmin ((double) (now() - start), maxForkJoinNs);

    if (movedUnits <= 0.0)
    {
        average (collectNs, tookNs / units);
    }
    else
    {
        average (collectMovedNs, juce::jmax (0.0, tookNs - collectNs * units) / movedUnits);
        collectMovedFloorNs = juce::jmin (collectMovedFloorNs, collectMovedNs);
    }
}

void MixerThreadPool::renderAlone (Job& job, int first, int count)
{
    if (distribution == Distribution::formerPerVoice)
    {
        // Reading the clock costs about as much as a short voice: only some pieces are timed.
        const bool timed = voiceSampleCostNs <= 0.0 || (++piecesSinceTimed % formerAloneTimingInterval) == 0;
        const auto start = timed ? now() : 0;

        for (int i = first; i < first + count; ++i)
            job.renderer->renderVoice (i);

        if (timed)
            average (voiceSampleCostNs, (double) (now() - start) / ((double) count * juce::jmax (1, job.samples)));

        return;
    }

    // Until anything is known, every long piece is timed (and short ones need a known cost).
    const bool longPiece = job.samples >= longPieceSamples;
    const bool checking = checkRunLeft > 0;
    const bool measured = ! checking || checkRunLeft < checkRunLength;
    const bool timed = checking ? checkRunLeft == 1
                                : (voiceSampleCostNs <= 0.0 ? longPiece : ++piecesSinceTimed >= timingInterval);
    checkRunLeft -= checking ? 1 : 0;
    const auto start = now();

    if (timed)
    {
        piecesSinceTimed = 0;
        auto last = start;

        for (int i = 0; i < count; ++i)
        {
            job.renderer->renderVoice (first + i);
            const auto time = now();
            aloneVoiceNs[(std::size_t) i] = (float) ((double) (time - last) - clockReadNs);
            last = time;
        }
    }
    else
    {
        for (int i = first; i < first + count; ++i)
            job.renderer->renderVoice (i);
    }

    if (estimateSum > 0.0 && measured)
    {
        // A check is the only measurement of a piece like those shared: it counts more.
        const double scale = ((double) (now() - start) - (timed ? count * clockReadNs : 0.0)) / estimateSum;
        aloneScale += (scale - aloneScale) * (checking ? checkWeight : estimateWeight);
    }

    if (timed)
        reportMeasurements (job, first, count);
}

void MixerThreadPool::reportMeasurements (Job& job, int first, int count)
{
    const int samples = juce::jmax (1, job.samples);

    if (samples < longPieceSamples)
    {
        // Voice time beyond the per-sample cost estimated for it (voiceCosts holds both).
        if (estimateSum <= 0.0)
            return;

        double beyond = 0.0;

        for (int i = 0; i < count; ++i)
            beyond += aloneVoiceNs[(std::size_t) i] - (voiceCosts[(std::size_t) i] - voiceOverheadNs);

        average (voiceOverheadNs, juce::jmax (0.0, beyond / count));
        return;
    }

    double total = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const double time = aloneVoiceNs[(std::size_t) i];
        const double perSample = juce::jmax (0.1 * time, time - voiceOverheadNs) / samples;
        job.renderer->voiceMeasured (first + i, (float) perSample);
        total += perSample;
    }

    const double mean = total / count;

    // A cost that changed by more than half (another sound, or the first measurement) is taken
    // as it is; small changes are averaged.
    if (voiceSampleCostNs <= 0.0 || mean > 2.0 * voiceSampleCostNs || mean < 0.5 * voiceSampleCostNs)
        voiceSampleCostNs = mean;
    else
        average (voiceSampleCostNs, mean);
}

void MixerThreadPool::cutRanges (Piece& piece, int count, int participants) noexcept
{
    std::array<std::int32_t, maxParticipants + 1> ranges;
    cutEqual (voiceCosts.data(), 0, count, participants, ranges.data());
    int chunks = 0;

    for (int p = 0; p < participants; ++p)
    {
        piece.rangeStart[(std::size_t) p] = chunks;
        const int begin = ranges[(std::size_t) p], end = ranges[(std::size_t) p + 1];
        double cost = 0.0;

        for (int i = begin; i < end; ++i)
            cost += voiceCosts[(std::size_t) i];

        // At least a few chunks, so that a late worker's range is shared out; more when voices
        // are heavy, so that the last chunk taken ends the piece soon after the others.
        const int parts = juce::jmin (end - begin, juce::jmax (minChunksPerRange, (int) (cost / chunkNs)));

        if (parts > 0)
        {
            cutEqual (voiceCosts.data(), begin, end, parts, piece.chunkStart.data() + chunks);
            chunks += parts;
        }
    }

    piece.rangeStart[(std::size_t) participants] = chunks;
    piece.chunkStart[(std::size_t) chunks] = count;

    for (int i = 0; i < count; ++i)
        piece.order[(std::size_t) i] = (std::int16_t) i;
}

void MixerThreadPool::cutByKey (Piece& piece, const Job& job, int first, int count, int participants) noexcept
{
    // Voices sorted by participant (key modulo the participant count), one voice per chunk.
    std::array<std::int32_t, maxParticipants + 1> counts {};
    std::array<std::int16_t, maxJobVoices> home;

    for (int i = 0; i < count; ++i)
    {
        const auto key = (unsigned) job.renderer->getVoiceKey (first + i);
        home[(std::size_t) i] = (std::int16_t) (key % (unsigned) participants);
        ++counts[(std::size_t) home[(std::size_t) i] + 1];
    }

    std::array<std::int32_t, maxParticipants> fill {};

    for (int p = 0; p < participants; ++p)
    {
        counts[(std::size_t) p + 1] += counts[(std::size_t) p];
        fill[(std::size_t) p] = piece.rangeStart[(std::size_t) p] = counts[(std::size_t) p];
    }

    piece.rangeStart[(std::size_t) participants] = count;

    for (int i = 0; i < count; ++i)
        piece.order[(std::size_t) fill[(std::size_t) home[(std::size_t) i]]++] = (std::int16_t) i;

    for (int i = 0; i <= count; ++i)
        piece.chunkStart[(std::size_t) i] = i;
}

void MixerThreadPool::renderShared (Piece& piece, const WorkerSet& workers, Job& job, int first, int count, int participants, double aloneNs)
{
    const auto start = now();
    const bool former = distribution == Distribution::formerPerVoice;

    // Timed with the piece: the workers need it only because it is shared.
    if (callerToFollow)
    {
        followCaller();
        callerToFollow = false;
    }

    // No worker is inside the piece (users was 0 after it was withdrawn), and one that enters
    // now finds it unpublished and leaves without reading it.
    piece.renderer = job.renderer;
    piece.firstIndex = first;
    piece.participants = participants;
    if (former)
        cutByKey (piece, job, first, count, participants);
    else
        cutRanges (piece, count, participants);

    for (int p = 0; p < participants; ++p)
        piece.cursors[(std::size_t) p].next.store (0, std::memory_order_relaxed);

    piece.busyTicks.store (0, std::memory_order_relaxed);
    piece.workersCpuNs.store (0, std::memory_order_relaxed);
    piece.remaining.store (piece.rangeStart[(std::size_t) participants], std::memory_order_relaxed);

    current.store (&piece);

    for (int p = 1; p < participants; ++p)
        workers.workers[(std::size_t) p - 1]->signal();

    const auto callerBusyFrom = now();

    if (const auto chunk = takeChunk (piece, 0); chunk >= 0)
        finishChunks (piece, 0, chunk);

    const auto callerBusyNs = now() - callerBusyFrom;

    std::int64_t asleepNs = 0;

    if (! spinUntilDone (piece))
    {
        // Marked asleep before it looks: the worker that counts the last chunk either sees the
        // mark and wakes this thread, or this thread sees the count at 0.
        const auto asleepFrom = now();
        callerSleeping.store (true);

        for (auto remaining = piece.remaining.load(); remaining > 0; remaining = piece.remaining.load())
            sleepWhileEqual (piece.remaining, remaining);

        callerSleeping.store (false);
        asleepNs = now() - asleepFrom;
    }

    current.store (nullptr);

    const double wallNs = (double) (now() - start);
    job.shared = true;
    job.participants = participants;

    if (former)
    {
        const double units = (double) count * juce::jmax (1, job.samples);
        const double busyNs = (double) piece.busyTicks.load (std::memory_order_acquire);
        average (voiceSampleCostNs, busyNs / units);
        average (formerForkJoinNs, juce::jlimit (0.0, maxForkJoinNs, wallNs - busyNs / participants));
        formerPiecesSinceShared = 0;
        return;
    }

    // What sharing cost beyond a perfect split of the time alone: waking the workers, their
    // cold caches and slow first cycles, the wait for the last range. Voices are not timed
    // here: rendered shared they take longer than alone, and their estimates are of alone.
    if (aloneNs > 0.0)
    {
        auto& estimate = forkJoinNs[(std::size_t) participants];
        average (estimate, juce::jlimit (0.0, maxForkJoinNs, wallNs - aloneNs / participants));
        forkJoinFloorNs[(std::size_t) participants] = juce::jmin (forkJoinFloorNs[(std::size_t) participants], estimate);

        // Processor time beyond the time alone, per worker: what the caller and the workers
        // spent beside rendering (the caller: its time here but asleep; the workers: each
        // reports, before its last count, its time since its last report, the sleep and
        // wake-up before this piece included), and the voices' time beyond the estimate alone.
        // Counted apart, so that an estimate alone that is too high hides none of the first.
        const auto workersNs = (double) piece.workersCpuNs.load (std::memory_order_relaxed);
        const auto busyNs = (double) piece.busyTicks.load (std::memory_order_relaxed);
        const double callerNs = wallNs - (double) asleepNs;
        const double spentNs = callerNs + workersNs;
        const double besideNs = juce::jmax (0.0, callerNs - (double) callerBusyNs)
                              + juce::jmax (0.0, workersNs - (busyNs - (double) callerBusyNs));
        const double extraNs = (besideNs + juce::jmax (0.0, busyNs - aloneNs)) / (participants - 1);

        // Shared, the voices took no less than alone: an estimate above what they took is high.
        if (spentNs < aloneNs)
            average (aloneScale, aloneScale * spentNs / aloneNs);
        average (workerCpuNs, juce::jlimit (0.0, maxForkJoinNs, extraNs));
        workerCpuFloorNs = juce::jmin (workerCpuFloorNs, workerCpuNs);
    }
}

int MixerThreadPool::takeChunk (Piece& target, int participant) noexcept
{
    const int participants = target.participants;

    for (int k = 0; k < participants; ++k)
    {
        const auto p = (std::size_t) ((participant + k) % participants);
        const auto begin = target.rangeStart[p];
        const auto end = target.rangeStart[p + 1];

        if (target.cursors[p].next.load (std::memory_order_relaxed) >= end - begin)
            continue;

        const auto chunk = begin + target.cursors[p].next.fetch_add (1, std::memory_order_relaxed);

        if (chunk < end)
            return chunk;
    }

    return -1;
}

MixerThreadPool::Piece* MixerThreadPool::enterCurrent (int participant, int& chunk) noexcept
{
    auto* piece = current.load();

    if (piece == nullptr)
        return nullptr;

    // Counted in before it looks again: the calling thread refills a piece only while nobody
    // is counted in, and publishes it only when it is filled.
    piece->users.fetch_add (1);

    if (current.load() == piece && participant < piece->participants)
    {
        chunk = takeChunk (*piece, participant);

        if (chunk >= 0)
            return piece;
    }

    leave (*piece);
    return nullptr;
}

void MixerThreadPool::leave (Piece& piece) noexcept
{
    piece.users.fetch_sub (1, std::memory_order_release);
}

void MixerThreadPool::finishChunks (Piece& piece, int participant, int chunk, std::int64_t* cpuReported)
{
    const auto start = now();

    for (;;)
    {
        const int end = piece.chunkStart[(std::size_t) chunk + 1];

        for (int position = piece.chunkStart[(std::size_t) chunk]; position < end; ++position)
            piece.renderer->renderVoice (piece.firstIndex + piece.order[(std::size_t) position]);

        // Taken before this chunk is counted, while the piece surely stays published: a thread
        // keeps going through one piece without the lock.
        const auto next = takeChunk (piece, participant);

        if (next < 0)
        {
            piece.busyTicks.fetch_add (now() - start, std::memory_order_relaxed);

            // A worker's time since it last reported, before its last count: the thread that
            // sees the piece done sees every report.
            if (cpuReported != nullptr)
            {
                const auto cpu = threadCpuNs();
                piece.workersCpuNs.fetch_add (cpu - *cpuReported, std::memory_order_relaxed);
                *cpuReported = cpu;
            }
        }

        // After this count the piece may be withdrawn, but not refilled while this thread is
        // counted in (users).
        if (piece.remaining.fetch_sub (1) == 1 && callerSleeping.load())
            wake (piece.remaining, INT_MAX);

        if (next < 0)
            return;

        chunk = next;
    }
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
