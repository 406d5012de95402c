#pragma once

#include "engine/OscillatorBase.h"
#include "engine/dsp/SincFIRManager.h"
#include "samples/SamplePlayback.h"
#include "samples/StreamingSample.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Morvex
{

class SampleStreamer;

/** Plays one channel of a streamed sample from a private ring of 65536 samples (plus a 48-sample
    guard copy) that starts with the sample's preloaded head and is refilled in halves of 32768,
    by the streaming thread or, when the owner asks for it, at once. Loops are not played by
    jumping back: they are unrolled into the ring as it is refilled (read up to the loop end, then
    copied from one loop length back, or read again from the loop start for long loops). Pitch,
    loop tunes, fades, the note-off trigger and the 48-tap interpolation follow the sample
    oscillator.

    Ring position r holds file frame r - 8; a read position x reads file position x - 8, the
    position its fades, loop-speed switch and end test use, from ring frames x - 23 .. x + 24
    (masked, so the window may start in the ring's last 47 frames and run on into the guard). The audio thread only reads the ring and queues
    requests; it never waits for the disk. The generator's lock guards the sample and the ring
    writes; a refill reads the file outside it and takes it only to copy into the ring, so a
    voice that sets a sample or restarts waits at most for that copy.

    Parameters: 0 pitch, 1 tune (Hz of note 69, 440), 2 fixed-mode rate, 3 start (fraction; at
    most frame 32767, inside the preloaded head), 4 / 5 loop start / end offsets, 6 end
    (fraction, 1), 7 / 8 fade-in / fade-out length, 9 fixed rate (>= 0.5), 11 note-off trigger. */
class StreamingSampleGenerator : public OscillatorBase
{
public:
    /** Whoever owns the generator answers whether refills must run at once (offline rendering). */
    struct Owner
    {
        virtual ~Owner() = default;
        virtual bool wantsSynchronousRefill() const = 0;
    };

    explicit StreamingSampleGenerator (SampleStreamer* streamer = nullptr);
    ~StreamingSampleGenerator() override;

    void setMasterTune (float hz) override { setParameter (1, hz); }
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

    virtual void setOwner (const Owner* owner);
    virtual void setInterpolator (const SincFIRManager* manager);

    /** Makes the ring (65536 + 48 samples) and the refill scratch; nothing when made already.
        Call before the first note, off the audio thread. */
    virtual void allocateRing();

    /** The sample (not owned) and channel; null detaches, or, while a refill request waits,
        marks the release as pending for the streaming thread to complete. */
    virtual void setSample (const StreamingSample* sample, int channel);

    virtual bool isFinished() const { return finished.load(); }

    bool hasSample() const { return sample != nullptr; }

    /** Refills n samples of the ring (the streaming thread, or the synchronous path); answers
        the samples handled, 0 without a sample. */
    int refill (int n);

    /** Queues a refill with the streaming thread, or refills at once when the owner asks. */
    void requestRefill();

    // For the streaming thread.
    bool isReleasePending() const { return releasePending.load(); }
    void clearPendingRequest() { pendingRequest.store (0); }
    /** refill (n) for a queued request, then clears the pending request, unless a restart or a
        new sample made the refill stale: the restart cleared it, and a request made since is
        still queued. */
    int serveRequest (int n);
    bool isRequestPending() const { return pendingRequest.load() != 0; }
    void detachPendingRelease();

    double getReadPosition() const { return readPosition; }
    double getSpeed() const { return currentSpeed; }
    std::int64_t getFilePosition() const { return filePosition; }
    bool isLoopCopyMode() const { return loopCopyMode; }
    const float* getRing() const { return ring.get(); }

private:
    /** refill (n), telling whether a restart or a new sample made it stale while it read. */
    int refill (int n, bool& stale);
    SampleStreamer& streamer() const;
    void updatePitch();
    void updateRange();
    void setupLoop();
    void restart();
    void refreshKernel();
    bool loopActive() const { return loopLength > 0; }
    /** True while refills unroll the active loop: a loop held until release stops after note-off. */
    bool loopKeepsRepeating() const;
    void copyGuard();
    void advanceWrite (int k) { writePosition.store ((writePosition.load() + k) & ringMask); }
    void fillSilence (int k);
    void fillFromLoop (int k);
    void copyToRing (const float* source, int k);

    static constexpr int ringMask = 65535;
    static constexpr int ringSize = 65536;
    /** Copies of the ring's first frames past its end, for a window that wraps. */
    static constexpr int guardFrames = SincFIR::numTaps;

    SampleStreamer* streamerToUse;
    const Owner* owner = nullptr;
    std::mutex lock; // the sample and the ring writes

    const StreamingSample* sample = nullptr;
    StreamingSampleData* streamData = nullptr;
    int channel = 0;
    std::uint64_t generation = 0; // changes with every restart and sample change

    const SincFIRManager* kernels = nullptr;
    const SincFIR* kernelSet = nullptr;

    std::unique_ptr<float[]> ring, scratch;
    std::int64_t filePosition = 0;
    std::atomic<std::int64_t> refillThreshold { 0 };
    std::atomic<int> writePosition { 0 };

    double readPosition = 0.0;
    SamplePlayback::Range range;
    double currentSpeed = 0.0, loopSpeed = 0.0;
    std::int64_t activeLoop = 0;
    int speedSwitches = 0;
    double loopEnd = 0.0;
    std::int64_t loopStartInt = 0, loopEndInt = 0, loopLength = 0;

    std::atomic<std::int64_t> pendingRequest { 0 };
    int zeroFills = 0;
    std::atomic<bool> refilling { false };
    bool loopCopyMode = false, noteHeld = false, noteOffTrigger = false;
    std::atomic<bool> finished { true }, releasePending { false }, released { false };
    std::atomic<bool> everQueued { false };
};

} // namespace Morvex
