/*
 * Runs a bounded queue of generators that need sample data and serves them one at a time, normally
 * on its own thread. Requests enter through enqueue; serveOne takes the oldest and either refills
 * it or detaches its sample if a release is pending. The queue lock guards the slots, while the
 * serving pointer marks the generator being worked on, so that cancel can wait until it is no
 * longer in use.
 */
#include "SampleStreamer.h"

#include "samples/StreamingSampleGenerator.h"
#include "utilities/platform/RealtimeThreads.h"

#include <chrono>

namespace Morvex
{
namespace
{
double microsecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
}

void addTo (std::atomic<double>& total, double amount)
{
    auto old = total.load();
    // A failed exchange reloads old, so the sum is formed again from the current total and no
    // addition is lost.
    while (! total.compare_exchange_weak (old, old + amount)) {}
}
} // namespace

SampleStreamer& SampleStreamer::getInstance()
{
    static SampleStreamer streamer;
    return streamer;
}

SampleStreamer::SampleStreamer (bool tryRealtime, bool startRunning) : juce::Thread ("vantor2 samples")
{
    if (! startRunning)
        return;

    juce::Thread::RealtimeOptions options;
    options.priority = 9;
    options.workDurationMs = 2;

    // Where real-time priority is refused, the same thread runs at high normal priority.
    if (tryRealtime)
        realtime = brackvane_utilities::RealtimeThreads::start (*this, options);
    else
        startThread (juce::Thread::Priority::highest);
}

SampleStreamer::~SampleStreamer()
{
    // The thread stops first, so that the drain below is the only one taking requests. These
    // requests are detached, not refilled.
    stopThread (100);

    while (auto* generator = take())
    {
        generator->detachPendingRelease();
        serving.store (nullptr);
    }
}

bool SampleStreamer::enqueue (StreamingSampleGenerator* generator)
{
    const std::lock_guard<SpinLock> guard (queueLock);
    const auto write = writeIndex.load (std::memory_order_relaxed);
    const auto next = (write + 1) & queueMask;

    // One slot stays empty so that a full queue differs from an empty one: with write at 1023 and
    // read at 0, next wraps to 0 and the request is refused.
    if (next == readIndex.load (std::memory_order_acquire))
    {
        full.store (true);
        return false;
    }

    queue[write].store (generator, std::memory_order_relaxed);
    writeIndex.store (next, std::memory_order_release);
    full.store (false);
    return true;
}

StreamingSampleGenerator* SampleStreamer::take()
{
    const std::lock_guard<SpinLock> guard (queueLock);

    for (;;)
    {
        const auto read = readIndex.load (std::memory_order_relaxed);

        if (read == writeIndex.load (std::memory_order_acquire))
            return nullptr;

        auto* generator = queue[read].exchange (nullptr, std::memory_order_relaxed);
        readIndex.store ((read + 1) & queueMask, std::memory_order_release);

        // A slot emptied by cancel is no request.
        if (generator != nullptr)
        {
            // Set while the lock is still held: cancel therefore finds a generator either in its
            // slot or here, never in between.
            serving.store (generator);
            return generator;
        }
    }
}

// Slots are nulled rather than removed, so the indices stay put and take skips the gaps. Must not
// be called from within the generator's own serveRequest, since the wait below would then never
// end.
void SampleStreamer::cancel (StreamingSampleGenerator* generator)
{
    {
        const std::lock_guard<SpinLock> guard (queueLock);

        for (auto i = readIndex.load(); i != writeIndex.load(); i = (i + 1) & queueMask)
            if (queue[i].load() == generator)
                queue[i].store (nullptr);
    }

    while (serving.load() == generator)
        std::this_thread::yield();
}

bool SampleStreamer::serveOne()
{
    auto* generator = take();

    if (generator == nullptr)
        return false;

    if (generator->isReleasePending())
    {
        generator->detachPendingRelease();
    }
    else
    {
        const auto start = std::chrono::steady_clock::now();
        generator->serveRequest (refillBlock);
        const auto duration = microsecondsSince (start);
        addTo (totalFillTime, duration);

        // The separate load and store rely on one server at a time.
        if (duration > longestFillTime.load())
            longestFillTime.store (duration);

        refills.fetch_add (1);
    }

    // Nothing may touch the generator after this store, because a waiting cancel can now return
    // and its caller may destroy the generator.
    serving.store (nullptr);
    return true;
}

void SampleStreamer::decayUnderrunIndicator()
{
    const auto left = underrunLoopsLeft.load (std::memory_order_relaxed);

    if (left > 0)
        underrunLoopsLeft.store (left - 1, std::memory_order_relaxed);
}

void SampleStreamer::run()
{
    while (! threadShouldExit())
    {
        if (! serveOne())
        {
            const auto start = std::chrono::steady_clock::now();
            // Waits only when the queue was empty; a backlog is served without pauses. enqueue
            // sends no wake-up, so a new request may have to sit out this millisecond.
            wait (1);
            addTo (totalIdleTime, microsecondsSince (start));
        }

        // Runs after refills and idle waits alike, so the indicator's fall in real time depends on
        // how long the loops take.
        decayUnderrunIndicator();
    }
}

} // namespace Morvex
