#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace Morvex
{

class StreamingSampleGenerator;

/** The disk-streaming thread: streaming sample generators that run low queue themselves here,
    and this thread refills their rings from the samples' files, in request order.

    The audio side never waits for the disk: a request takes only the queue's short spin lock,
    which the streaming thread never holds (it reads the queue lock-free as its single consumer),
    and a refill reads the file before it takes the generator's lock for the copy into the ring.
    The thread asks for real-time priority; where that is refused it runs at high normal priority
    and refills all the same. When idle it waits at most 1 ms for new requests.

    Also publishes the ring sizes that every generator uses and keeps statistics: fill and idle
    times and underruns. */
class SampleStreamer : public juce::Thread
{
public:
    static constexpr std::int32_t ringSize = 65536;
    static constexpr std::int32_t ringMask = ringSize - 1;
    static constexpr std::int32_t refillBlock = 32768;
    static constexpr std::int32_t lowWaterMark = 16384;
    static constexpr std::uint64_t queueSize = 1024;
    static constexpr std::uint64_t queueMask = queueSize - 1;

    /** The process-wide streamer, started on first use. */
    static SampleStreamer& getInstance();

    /** A streamer of its own (tests): with tryRealtime false it starts as if real-time priority
        had been refused; with startRunning false no thread runs and serveOne does its work. */
    explicit SampleStreamer (bool tryRealtime = true, bool startRunning = true);

    /** Stops the thread (100 ms time-out) and detaches the samples of the requests still queued. */
    ~SampleStreamer() override;

    /** Queues a generator; false (and the full flag set) when 1023 requests wait already.
        Called from the rendering threads; never blocks on disk. */
    bool enqueue (StreamingSampleGenerator* generator);

    /** Takes back every queued request of a generator and waits until the thread is not working
        on it: a generator calls this when it is destroyed. */
    void cancel (StreamingSampleGenerator* generator);

    /** Serves one request (or none); the thread's loop, callable directly where no thread runs. */
    bool serveOne();

    void run() override;

    bool isQueueFull() const { return full.load(); }
    bool isRealtime() const { return realtime; }
    std::uint64_t getNumQueued() const { return (writeIndex.load() - readIndex.load()) & queueMask; }

    /** Underrun statistics, updated by the generators. */
    void countUnderrun()
    {
        underrunCount.fetch_add (1, std::memory_order_relaxed);
        underrunLoopsLeft.store (indicatorLoops, std::memory_order_relaxed);
    }

    std::int32_t getUnderrunCount() const { return underrunCount.load (std::memory_order_relaxed); }
    /** 1 right after an underrun, then 0.00025 less per loop of the thread. */
    float getUnderrunIndicator() const
    {
        return (float) underrunLoopsLeft.load (std::memory_order_relaxed) * (1.0f / (float) indicatorLoops);
    }

    /** Lowers the underrun indicator by one loop's step (0.00025; 4000 loops from 1 to 0). */
    void decayUnderrunIndicator();

    double getTotalFillTimeMicroseconds() const { return totalFillTime.load(); }
    double getLongestFillTimeMicroseconds() const { return longestFillTime.load(); }
    double getTotalIdleTimeMicroseconds() const { return totalIdleTime.load(); }
    std::uint64_t getNumRefills() const { return refills.load(); }

private:
    class SpinLock
    {
    public:
        void lock() noexcept { while (flag.test_and_set (std::memory_order_acquire)) {} }
        void unlock() noexcept { flag.clear (std::memory_order_release); }

    private:
        std::atomic_flag flag = ATOMIC_FLAG_INIT;
    };

    StreamingSampleGenerator* take();

    SpinLock queueLock;
    std::atomic<std::uint64_t> readIndex { 0 }, writeIndex { 0 };
    std::array<std::atomic<StreamingSampleGenerator*>, queueSize> queue {};
    std::atomic<bool> full { false };
    std::atomic<StreamingSampleGenerator*> serving { nullptr };

    std::atomic<std::int32_t> underrunCount { 0 };
    static constexpr std::int32_t indicatorLoops = 4000;
    std::atomic<std::int32_t> underrunLoopsLeft { 0 };
    std::atomic<double> totalFillTime { 0.0 }, longestFillTime { 0.0 }, totalIdleTime { 0.0 };
    std::atomic<std::uint64_t> refills { 0 };
    bool realtime = false;
};

} // namespace Morvex
