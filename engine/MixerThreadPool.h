#pragma once

#include "utilities/platform/ThreadScheduling.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Morvex::MultiCPU
{

/** Renders the active voices of one piece of an audio block on several cores: up to one fewer
    worker thread than there are logical processors, plus the calling (audio) thread.

    Whether a piece is worth sharing is decided per piece from measured cost: the pool keeps a
    running estimate of the time one voice takes per sample and of what a fork-join costs (wake
    the workers, wait for the last voice), and renders on the calling thread alone whenever
    sharing would not be clearly faster. So the mixer never makes a piece slower than one thread,
    whatever the voice count, block size or event density; every so often a piece that could
    gain is shared anyway, to keep the fork-join estimate fresh.

    A shared piece splits its voices by a stable key (the voice's pool slot): each participant
    renders its own voices first, so a voice stays on one core from block to block, and then
    takes what is left of the others'. Every index is taken exactly once, by atomic increment of
    a per-participant cursor, and every index taken is counted done, rendered or not, so a job
    always completes, even when no worker wakes.

    Workers take over the scheduling class, priority and nice value of the thread that renders
    (never a higher one): the caller's is read on every render call that asks for it (one system
    call; the synthesizer asks once per host block) and, when it differs from the one the workers
    follow, published for them to apply to themselves at their next wake-up. Denormals are
    flushed on every worker.

    The calling thread takes no lock: it publishes a piece through an atomic pointer, wakes the
    workers that sleep and sleeps itself until the last voice is done on futexes, and never
    waits for a worker that is late to leave a piece (pieces alternate between two buffers; when
    the one to fill is still held, that piece renders alone). No allocation per piece.
*/
class MixerThreadPool
{
public:
    static constexpr int maxParticipants = 64;   // workers plus the calling thread
    static constexpr int maxJobVoices = 1024;    // larger jobs are rendered in several parts

    /** What a job renders: voice index of its list, on whichever thread takes it. Must not block
        and must skip a voice that is absent or no longer plays. */
    class VoiceRenderer
    {
    public:
        virtual ~VoiceRenderer() = default;
        virtual void renderVoice (int index) = 0;

        /** A key that stays with the voice from block to block (its slot in the pool): voices
            with the same key modulo the participant count render on the same thread. */
        virtual int getVoiceKey (int index) { return index; }
    };

    /** One render call: numVoices voices of the renderer's list, samplesPerVoice samples each
        (the piece length, for the cost estimate; 0 counts as 1). */
    struct Job
    {
        Job (VoiceRenderer& rendererToUse, int voiceCount, int samplesPerVoice = 0)
            : renderer (&rendererToUse), numVoices (voiceCount), samples (samplesPerVoice)
        {
        }

        VoiceRenderer* renderer;
        int numVoices;
        int samples;

        // Whether to read the caller's scheduling first (one system call, about a microsecond):
        // a caller that renders several pieces of one block needs to for the first only.
        bool followCaller = true;

        bool shared = false; // set by renderVoices: whether the workers took part
    };

    /** A worker: sleeps on the count of published pieces between jobs. */
    class MixerThread : public juce::Thread
    {
    public:
        MixerThread (MixerThreadPool& owner, int participantIndex);

        /** Stops the thread, waiting up to stopTimeoutMs. */
        ~MixerThread() override;

        void run() override;

        /** Whether the thread currently runs under a real-time scheduling class. */
        bool hasRealtimePriority() const noexcept { return realtime; }

    private:
        friend class MixerThreadPool;
        void adoptCallerScheduling (std::uint64_t wanted);

        MixerThreadPool& pool;
        const int participant;
        std::atomic<bool> realtime { false };
        std::atomic<bool> started { false };
        std::uint64_t appliedScheduling = ~std::uint64_t (0); // none: adopt at the first turn
    };

    static constexpr int stopTimeoutMs = 5000;

    MixerThreadPool();

    /** Stops and deletes every worker. */
    ~MixerThreadPool();

    MixerThreadPool (const MixerThreadPool&) = delete;
    MixerThreadPool& operator= (const MixerThreadPool&) = delete;

    /** Makes the pool hold count workers (limited to 0 .. maxParticipants - 1). Nothing happens
        when it already does; otherwise the old workers are stopped and count new ones started;
        it returns once they are running (or after a second). The block length is kept as a hint
        for the cost estimate. Not while a job runs. */
    void setNumThreads (int count, double sampleRate, std::uint64_t blockSize);

    int getNumThreads() const;

    /** Workers that run under a real-time scheduling class (they follow the calling thread). */
    int getNumRealtimeThreads() const;

    /** Stops and deletes every worker; answers whether each ended within stopTimeoutMs. */
    bool stopThreads();

    /** The calling thread's side: renders every voice of the job, alone or together with the
        workers as the cost estimate decides, and returns when all are done. */
    void renderVoices (Job& job);

    /** How pieces are given to the workers: measured (the default), or always shared when
        there are workers (for tests of the sharing itself). */
    enum class Sharing { measured, always };
    void setSharing (Sharing newSharing) noexcept { sharing = newSharing; }

    /** The current estimates, in nanoseconds: one voice for one sample, and one fork-join. */
    double getVoiceSampleCostNs() const noexcept { return voiceSampleCostNs; }
    double getForkJoinCostNs() const noexcept { return forkJoinCostNs; }

private:
    /** A piece being shared: its voices sorted by participant, one cursor per participant.
        Owned by the pool, published while `current` points at it. */
    struct Piece
    {
        VoiceRenderer* renderer = nullptr;
        int firstIndex = 0;
        int participants = 1;
        std::atomic<std::int32_t> remaining { 0 };   // voices not yet finished
        std::atomic<std::int64_t> busyTicks { 0 };   // time spent rendering, all threads
        std::atomic<std::int32_t> users { 0 };       // workers inside the piece
        std::array<std::int16_t, maxJobVoices> order {};
        std::array<std::int32_t, maxParticipants + 1> rangeStart {};
        struct alignas (64) Cursor { std::atomic<std::int32_t> next { 0 }; };
        std::array<Cursor, maxParticipants> cursors {};
    };

    bool shouldShare (int participants, double units) noexcept;
    void renderAlone (Job& job, int first, int count, double units);
    void renderShared (Piece& piece, Job& job, int first, int count, int participants, double units);

    /** Takes the next index of the piece for participant p: its own range first, then the
        others'. -1 when none is left. */
    static int takeIndex (Piece& piece, int participant) noexcept;

    /** A worker's side: enters the published piece and takes an index of it. The worker leaves
        the piece (leave) once it has counted what it took. */
    Piece* enterCurrent (int participant, int& index) noexcept;
    static void leave (Piece& piece) noexcept;

    /** Renders the taken index and every further one this thread can take, counting each; the
        thread that finishes the last one signals done. Adds the time spent to the piece. */
    void finishVoices (Piece& piece, int participant, int index);

    bool spinForJob (std::uint32_t seenJob) const noexcept;
    static bool spinUntilDone (const Piece& piece) noexcept;

    /** Reads the calling thread's scheduling and publishes it when it changed. */
    void followCaller() noexcept;

    // Guards the list of workers (the threads that start, stop and count them); never taken by
    // the calling thread of a render.
    mutable std::mutex lock;
    juce::OwnedArray<MixerThread> threads;

    // The workers as the calling thread sees them: the first numWorkers entries, set while no
    // job runs.
    std::array<MixerThread*, maxParticipants> workers {};
    std::atomic<int> numWorkers { 0 };

    std::atomic<std::int32_t> sleepingWorkers { 0 };
    std::atomic<bool> callerSleeping { false };
    std::array<Piece, 2> pieces;
    int nextPiece = 0;
    std::atomic<Piece*> current { nullptr };
    std::atomic<std::uint32_t> publishedJobs { 0 };

    // The scheduling the workers follow, packed (see pack in the source): written by the
    // calling thread, read by the workers.
    std::atomic<std::uint64_t> callerScheduling;
    std::uint64_t followedScheduling; // the calling thread's copy

    // Cost estimates, touched by the calling thread only.
    Sharing sharing = Sharing::measured;
    double voiceSampleCostNs = 0.0;     // 0 until the first measured piece
    double forkJoinCostNs = 20000.0;    // pessimistic until measured
    std::uint32_t piecesSinceShared = 0;
    std::uint32_t piecesAlone = 0;
};

} // namespace Morvex::MultiCPU
