#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Morvex::MultiCPU
{

/** Renders the active voices of one audio block on several cores: one fewer worker thread than
    there are logical processors, plus the audio thread itself.

    The audio thread publishes a job, wakes the workers, takes voices itself alongside them and
    waits until the last one is done. Voices are taken from the end of the list towards its start
    by atomic decrement, each exactly once, by whichever thread is free; every index taken is
    counted as done, rendered or not, so a job always completes, even when no worker wakes.

    The event that signals the end of a job belongs to the pool, not to the job, so a worker that
    finishes the last voice never touches the job's memory after its final count, and the pool
    stops its workers before that event goes away. Workers run at real-time priority (normal high
    priority where that is refused) with denormals flushed to zero. No allocation per block.
*/
class MixerThreadPool
{
public:
    /** What a job renders: voice index of its list, on whichever thread takes it. Must not block
        and must skip a voice that is absent or no longer plays. */
    class VoiceRenderer
    {
    public:
        virtual ~VoiceRenderer() = default;
        virtual void renderVoice (int index) = 0;
    };

    /** One render call; lives on the audio thread's stack for the duration of renderVoices. */
    struct Job
    {
        Job (VoiceRenderer& rendererToUse, int voiceCount) : renderer (&rendererToUse), numVoices (voiceCount) {}

        Job* next = nullptr;
        MixerThreadPool* pool = nullptr;
        VoiceRenderer* renderer;
        int numVoices;
        std::atomic<std::int32_t> nextIndex { 0 }; // the next index to take is nextIndex - 1
        std::atomic<std::int32_t> remaining { 0 }; // voices not yet finished
    };

    /** A worker: sleeps on its notification between jobs. */
    class MixerThread : public juce::Thread
    {
    public:
        explicit MixerThread (MixerThreadPool& owner);

        /** Stops the thread, waiting up to stopTimeoutMs. */
        ~MixerThread() override;

        void run() override;

        /** Whether the thread was granted real-time scheduling. */
        bool hasRealtimePriority() const noexcept { return realtime; }

    private:
        friend class MixerThreadPool;
        MixerThreadPool& pool;
        bool realtime = false;
        std::atomic<bool> started { false };
    };

    static constexpr int stopTimeoutMs = 5000;

    MixerThreadPool() = default;

    /** Stops and deletes every worker. */
    ~MixerThreadPool();

    MixerThreadPool (const MixerThreadPool&) = delete;
    MixerThreadPool& operator= (const MixerThreadPool&) = delete;

    /** Makes the pool hold count workers (count below 0 counts as 0). Nothing happens when it
        already does; otherwise the old workers are stopped and count new ones started with
        real-time priority 9 and the block length, blockSize / sampleRate seconds, as their
        processing-time hint; it returns once they are running (or after a second). Not while
        a job runs. */
    void setNumThreads (int count, double sampleRate, std::uint64_t blockSize);

    int getNumThreads() const;

    /** Workers granted real-time scheduling. */
    int getNumRealtimeThreads() const;

    /** Stops and deletes every worker; answers whether each ended within stopTimeoutMs. */
    bool stopThreads();

    /** The audio-thread side: publishes the job, renders alongside the workers and returns when
        every voice of the job is done. */
    void renderVoices (Job& job);

private:
    /** Under the lock, takes the next voice of the first job that has one left. */
    bool takeVoice (Job*& job, int& index);

    /** Renders the voice taken and every further voice of the job this thread can take, counting
        each; the thread that finishes the last one signals done. */
    void finishVoice (Job& job, int index);

    /** Spins briefly (about ten microseconds, no system call) until a job newer than seenJob is
        published; answers whether one was. Jobs come in bursts (one per piece of a block), and
        a thread that catches the next one awake saves two system calls. */
    bool spinForJob (std::uint32_t seenJob) const noexcept;

    /** Spins briefly until the job's voices are all done; answers whether they were. */
    static bool spinUntilDone (const Job& job) noexcept;

    // Guards threads and jobs; held only to link, unlink or walk a job, never while rendering.
    // A plain mutex: the priority-inheriting kind goes through the kernel on every contention.
    mutable std::mutex lock;
    juce::WaitableEvent done;   // auto-reset
    juce::OwnedArray<MixerThread> threads;
    Job* jobs = nullptr;
    std::atomic<std::uint32_t> publishedJobs { 0 }; // counts every job published
};

} // namespace Morvex::MultiCPU
