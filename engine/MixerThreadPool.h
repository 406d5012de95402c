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

    A shared piece is cut into contiguous ranges of voices of about equal estimated cost, one
    range per participant, each range into a few chunks: a participant takes the chunks of its
    own range in order, one atomic step per chunk, and then takes what is left of the others'
    (a worker that wakes late loses its chunks to those already done). Every chunk is taken
    exactly once and counted done, so a job always completes, even when no worker wakes. While
    the active list stays put, a voice keeps its thread from piece to piece.

    The cost of a voice comes from the renderer (its sound's running estimate); the pool measures
    voices now and then when it renders alone (one clock read per voice) and hands the
    measurements back. How many
    participants share a piece is chosen from those costs and a running estimate of what a
    fork-join with that many costs (waking the workers, waiting for the last range); a piece
    that would not be clearly faster shared renders on the calling thread alone, so the mixer
    never makes a piece slower than one thread. Nor may sharing cost much more processor time
    than rendering alone: the workers report the processor time they spend (the kernel's part of
    sleeping and waking included), the caller's collection of voices rendered on other cores is
    timed against that of voices it rendered itself, and a piece takes only as many participants
    as keep the extra time within a small fraction of the time alone. No piece is shared only to
    measure, and no worker is woken for a piece rendered alone. After a piece, a worker waits
    awake a little while only when the caller said another piece of its call follows.

    Workers take over the scheduling class, priority and nice value of the thread that renders
    (never a higher one): the caller's is read on every render call that asks for it (one system
    call; the synthesizer asks once per host block) and, when it differs from the one the workers
    follow, published for them to apply to themselves at their next wake-up. Denormals are
    flushed on every worker.

    The calling thread takes no lock: it publishes a piece through an atomic pointer, wakes only
    the workers the piece needs (each sleeps on a word of its own) and sleeps itself until the
    last chunk is done on futexes, and never waits for a worker that is late to leave a piece
    (pieces alternate between two buffers; when the one to fill is still held, that piece
    renders alone). No allocation per piece.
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

        /** The estimated time one sample of voice index takes, in nanoseconds; 0 when unknown
            (the pool's average over all measured voices stands in). Calling thread, before the
            job is cut. */
        virtual float getVoiceCost (int index) { juce::ignoreUnused (index); return 0.0f; }

        /** A measurement of voice index, in nanoseconds per sample, for its estimate: given on
            the calling thread before renderVoices returns, for the pieces that were timed (only
            pieces rendered alone are). */
        virtual void voiceMeasured (int index, float nanosecondsPerSample) { juce::ignoreUnused (index, nanosecondsPerSample); }

        /** Takes up what the job's voices rendered (reads their results), on the calling thread
            once they are all done. Timed: reading results other cores wrote costs more, and
            that counts against sharing. */
        virtual void collectVoices() {}

        /** A key that stays with the voice from block to block (its slot in the pool); only the
            former one-voice-per-take distribution uses it. */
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

        // Whether to read the caller's scheduling (one system call, about a microsecond) before
        // the workers are next woken: a caller that renders several pieces of one block needs
        // to for the first only.
        bool followCaller = true;

        // Whether another job of the same call follows at once: workers then wait for it awake
        // a little while, rather than going to sleep at once.
        bool moreToFollow = false;

        bool shared = false;   // set by renderVoices: whether workers took part
        int participants = 1;  // set by renderVoices: threads that took part, the caller included
    };

    /** A worker: sleeps on a word of its own between the pieces it is asked to. */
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
        bool spinForSignal (std::uint32_t seen) const noexcept;

        /** Asks the thread to look for a piece, waking it when it sleeps. */
        void signal() noexcept;

        MixerThreadPool& pool;
        const int participant;
        std::atomic<bool> realtime { false };
        std::atomic<bool> started { false };
        std::uint64_t appliedScheduling = ~std::uint64_t (0); // none: adopt at the first turn
        alignas (64) std::atomic<std::uint32_t> signals { 0 };  // moved on for every piece it is asked to
        std::atomic<bool> sleeping { false };
    };

    static constexpr int stopTimeoutMs = 5000;

    MixerThreadPool();

    /** Stops and deletes every worker. */
    ~MixerThreadPool();

    MixerThreadPool (const MixerThreadPool&) = delete;
    MixerThreadPool& operator= (const MixerThreadPool&) = delete;

    /** Makes the pool hold count workers (limited to 0 .. maxParticipants - 1). Nothing happens
        when it already does; otherwise count new workers are started (waiting up to a second for
        them to run), published for the next render, and the old ones stopped once no render
        that may still signal them is in progress. Safe while a job renders on another thread. */
    void setNumThreads (int count, double sampleRate, std::uint64_t blockSize);

    int getNumThreads() const;

    /** Workers that run under a real-time scheduling class (they follow the calling thread). */
    int getNumRealtimeThreads() const;

    /** Stops and deletes every worker, after a render in progress has returned (later renders
        render alone); answers whether each ended within stopTimeoutMs. */
    bool stopThreads();

    /** The calling thread's side: renders every voice of the job, alone or together with the
        workers as the cost estimate decides, and returns when all are done. */
    void renderVoices (Job& job);

    /** How pieces are given to the workers: measured (the default), or always shared by every
        worker (for tests of the sharing itself). */
    enum class Sharing { measured, always };
    void setSharing (Sharing newSharing) noexcept { sharing = newSharing; }

    /** The current estimates, in nanoseconds: the average voice for one sample, and one
        fork-join with this many participants (2 .. maxParticipants). */
    double getVoiceSampleCostNs() const noexcept { return voiceSampleCostNs; }
    double getForkJoinCostNs (int participants) const noexcept;

    /** Workers woken from sleep so far (a signal to one awake is not counted). */
    std::uint64_t getNumWakes() const noexcept { return wakes.load (std::memory_order_relaxed); }

private:
    // The distribution before contiguous ranges (one voice per atomic take, voices sorted by
    // key, every worker woken, one cost for all voices, now and then a piece shared only to
    // measure): kept for the benchmark that sets it beside the current one.
    enum class Distribution { ranges, formerPerVoice };
    friend struct MixerDistributionAccess;
    Distribution distribution = Distribution::ranges;

    /** The workers as a render sees them: worker i is participant i + 1. */
    struct WorkerSet
    {
        std::array<MixerThread*, maxParticipants> workers {};
        int size = 0;
    };

    static constexpr int minChunksPerRange = 4;
    static constexpr int maxChunks = maxJobVoices;

    /** A piece being shared: chunks of positions into `order`, each participant's range a run
        of chunks with a cursor. Owned by the pool, published while `current` points at it. */
    struct Piece
    {
        VoiceRenderer* renderer = nullptr;
        int firstIndex = 0;
        int participants = 1;
        std::atomic<std::int32_t> remaining { 0 };   // chunks not yet finished
        std::atomic<std::int64_t> busyTicks { 0 };   // time spent rendering, all threads
        std::atomic<std::int64_t> workersCpuNs { 0 }; // processor time the workers reported
        std::atomic<std::int32_t> users { 0 };       // workers inside the piece
        std::array<std::int16_t, maxJobVoices> order {};
        std::array<std::int32_t, maxChunks + 1> chunkStart {};        // positions in order
        std::array<std::int32_t, maxParticipants + 1> rangeStart {}; // chunks per participant
        struct alignas (64) Cursor { std::atomic<std::int32_t> next { 0 }; };
        std::array<Cursor, maxParticipants> cursors {};
    };

    /** The participants (1: alone) that render the piece fastest by the estimates, and the
        piece's estimated time alone. */
    int chooseParticipants (const Job& job, int first, int count, int available, double& aloneNs) noexcept;
    int chooseParticipantsFormer (int available, double units) noexcept;

    void renderAlone (Job& job, int first, int count);
    void cutRanges (Piece& piece, int count, int participants) noexcept;
    void cutByKey (Piece& piece, const Job& job, int first, int count, int participants) noexcept;
    void renderShared (Piece& piece, const WorkerSet& workers, Job& job, int first, int count, int participants, double aloneNs);

    /** Calls the renderer's collectVoices and folds its time into the estimates: per voice
        sample alone, and what a voice sample rendered on another thread adds. */
    void collect (const Job& job, double movedUnits);

    /** Extra processor time sharing a piece of this many voice samples with p participants is
        expected to cost. */
    double sharingCpuNs (double units, int participants) const noexcept;

    /** Folds the voice times of a timed piece rendered alone into the renderer's and the pool's
        estimates. */
    void reportMeasurements (Job& job, int first, int count);

    /** Takes the next chunk of the piece for participant p: its own range first, then the
        others'. -1 when none is left. */
    static int takeChunk (Piece& piece, int participant) noexcept;

    /** A worker's side: enters the published piece and takes a chunk of it. The worker leaves
        the piece (leave) once it has counted what it took. */
    Piece* enterCurrent (int participant, int& chunk) noexcept;
    static void leave (Piece& piece) noexcept;

    /** Renders the taken chunk and every further one this thread can take, counting each; the
        thread that finishes the last one signals done. Adds the time spent to the piece, and a
        worker (cpuReported: its processor time at its last report) its processor time since. */
    void finishChunks (Piece& piece, int participant, int chunk, std::int64_t* cpuReported = nullptr);

    static bool spinUntilDone (const Piece& piece) noexcept;

    /** Reads the calling thread's scheduling and publishes it when it changed. */
    void followCaller() noexcept;

    /** Publishes a new set of started workers (or none) in place of the current ones, waits
        until no render can still be signalling those, then stops and deletes them. */
    bool replaceWorkers (juce::OwnedArray<MixerThread>& replacements);

    /** Enters and leaves a render: while one is in progress, the worker set it read stays. */
    const WorkerSet& enterRender() noexcept;
    void leaveRender() noexcept;

    // Serialises the changes of the worker set (setNumThreads, stopThreads); never taken by the
    // calling thread of a render.
    std::mutex changing;

    // Guards the list of workers the getters count; never taken by the calling thread of a
    // render.
    mutable std::mutex lock;
    juce::OwnedArray<MixerThread> threads;

    // Two sets: the published one, and the one the next change fills (no render holds it by
    // then). renders counts up on entering and on leaving a render, so it is odd while one is
    // in progress; a change waits for it to move on when it was odd after the new set was out.
    std::array<WorkerSet, 2> workerSets;
    std::atomic<const WorkerSet*> publishedWorkers { &workerSets[0] };
    alignas (64) std::atomic<std::uint32_t> renders { 0 };
    std::atomic<bool> changeWaiting { false };

    std::atomic<bool> callerSleeping { false };

    // Set by the calling thread before it publishes a piece: whether another follows at once
    // (workers spin for it), a hint read relaxed.
    std::atomic<bool> nextPieceSoon { false };
    std::atomic<std::uint64_t> wakes { 0 };

    std::array<Piece, 2> pieces;
    int nextPiece = 0;
    std::atomic<Piece*> current { nullptr };

    // The scheduling the workers follow, packed (see pack in the source): written by the
    // calling thread, read by the workers.
    std::atomic<std::uint64_t> callerScheduling;
    std::uint64_t followedScheduling; // the calling thread's copy
    bool callerToFollow = true;       // a job asked to follow the caller and none was shared since
    const double clockReadNs;         // what reading the clock adds to a timed voice

    // Cost estimates, touched by the calling thread only.
    Sharing sharing = Sharing::measured;
    double voiceSampleCostNs = 0.0;                        // 0 until the first measured piece
    double voiceOverheadNs = 0.0;                          // per voice and piece, beyond its samples
    double aloneScale = 1.0;                               // time alone / the sum of the estimates
    double estimateSum = 0.0;                              // of the piece being cut; 0: not summed
    std::uint32_t piecesSinceChecked = 0;
    int checkRunLeft = 0;                                  // pieces still to render alone for a check
    std::array<double, maxParticipants + 1> forkJoinNs {};     // by participant count
    std::array<double, maxParticipants + 1> forkJoinFloorNs {}; // the lowest measured
    double workerCpuNs;                                     // extra processor time per worker and shared piece
    double workerCpuFloorNs;                                // the lowest measured
    double collectNs = 0.0;                                 // per voice sample, rendered alone
    double collectMovedNs = 0.0;                            // added per voice sample rendered elsewhere
    double collectMovedFloorNs = 1.0e9;                     // the lowest measured (none yet)
    std::uint32_t piecesSinceTimed = 0;
    std::array<float, maxJobVoices> voiceCosts {};   // of the piece being cut, by position
    std::array<float, maxJobVoices> aloneVoiceNs {}; // of a timed piece rendered alone
    double formerForkJoinNs = 20000.0;
    std::uint32_t formerPiecesSinceShared = 0;
};

} // namespace Morvex::MultiCPU
