/*
 * Checks that samples streamed from a reader come out as the signal they were made from, using a
 * computed wave whose value at any frame is known. A StreamedSample wraps the reader,
 * prepareGenerator connects it to a generator, and render pulls blocks that are then compared with
 * the formula. Refill requests are handled in three ways: by the streamer's own thread, by the
 * test calling serveOne or refill, or inside the render through SynchronousOwner. A streamer built
 * with false as its second argument runs no thread, so a paced render would wait forever on a
 * request queued there.
 */
#include "samples/SampleOscillator.h"
#include "samples/SampleStreamer.h"
#include "samples/StreamingSampleGenerator.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <functional>
#include <thread>

using namespace Morvex;

namespace
{
const SincFIRManager& kernels()
{
    // Built on first use and kept until the process ends, so the pointers given to setInterpolator
    // stay valid, and the generator and the oscillator read through the same kernels.
    static const SincFIRManager instance;
    return instance;
}

/** A reader of a computed signal; reads can be held at a gate to stand for a slow disk. */
class FunctionReader : public juce::AudioFormatReader
{
public:
    // Handshake between a test and the thread that reads: the test sets open, the reader sets
    // waiting. Both are touched only under lock, and changed is notified after either side's news.
    struct Gate
    {
        std::mutex lock;
        std::condition_variable changed;
        bool open = true;
        bool waiting = false;
    };

    FunctionReader (std::int64_t frames, std::function<float (std::int64_t)> f, Gate* g = nullptr)
        : juce::AudioFormatReader (nullptr, "Test"), function (std::move (f)), gate (g)
    {
        sampleRate = 44100.0;
        bitsPerSample = 32;
        lengthInSamples = frames;
        numChannels = 1;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int count) override
    {
        if (gate != nullptr)
        {
            std::unique_lock<std::mutex> hold (gate->lock);
            // The lock is held from here until waiting is cleared, except while the wait blocks.
            // With the gate open the wait returns without letting go of the lock, so another
            // thread can see waiting as true only when a read is really held up.
            gate->waiting = true;
            gate->changed.notify_all();
            gate->changed.wait (hold, [this] { return gate->open; });
            gate->waiting = false;
        }

        // The int pointers carry floats because usesFloatingPointData is set. Null channels are
        // skipped, and frames from lengthInSamples on read as silence: with 40000 frames, a read
        // of 16 from 39990 gives 10 computed values and 6 zeros.
        for (int c = 0; c < numDest; ++c)
            if (auto* d = reinterpret_cast<float*> (dest[c]))
                for (int i = 0; i < count; ++i)
                    d[offset + i] = start + i < lengthInSamples ? function (start + i) : 0.0f;

        return true;
    }

private:
    std::function<float (std::int64_t)> function;
    // Not owned and may be null, which means no holding. A gate must outlive the reader.
    Gate* gate;
};

// Holds one reference to the sample and drops it on destruction. The tests declare it ahead of
// their generators, so it is destroyed after them.
struct StreamedSample
{
    StreamingSample* sample;

    StreamedSample (const std::string& path, std::int64_t frames, std::function<float (std::int64_t)> f,
                    FunctionReader::Gate* gate = nullptr)
    {
        auto* data = StreamingSampleData::create (path, std::make_unique<FunctionReader> (frames, std::move (f), gate), true);
        sample = new StreamingSample (path);
        sample->setStreamingData (data);
        // Drops the constructor's own reference. This has to follow setStreamingData, so that the
        // data is not released before the sample has it.
        data->decReferenceCount();
        sample->setRootNote (60.0f);
    }

    ~StreamedSample() { sample->decReferenceCount(); }
};

// A sine of 1000 frames per period, peaking at 0.5 on frame 250. Loops whose length is a multiple
// of 1000 therefore join without a step.
float wave (std::int64_t i) { return 0.5f * (float) std::sin (2.0 * M_PI * (double) i / 1000.0); }

void prepareGenerator (StreamingSampleGenerator& gen, const StreamingSample* sample)
{
    gen.prepare (44100.0f, 16);
    gen.setInterpolator (&kernels());
    gen.allocateRing();
    gen.setSample (sample, 0);
    // Equal to the root note set by StreamedSample. With 44100 Hz on both sides, the file then
    // plays at one frame per output sample, which is what lets bestMatchError compare by whole
    // shifts.
    gen.setParameter (0, 60.0f);
}

/** Renders in 16-sample blocks; with pace set, waits for each queued refill (a real-time
    render would leave the thread the time). */
std::vector<float> render (StreamingSampleGenerator& gen, std::size_t total, bool pace = true)
{
    std::vector<float> out (total);
    for (std::size_t at = 0; at < total; at += 16)
    {
        // The last block may be shorter: a total of 100002 leaves 2 samples after 6250 full
        // blocks.
        gen.processChannel (nullptr, out.data() + at, std::min<std::size_t> (16, total - at));
        while (pace && gen.isRequestPending())
            std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
    return out;
}

/** The largest difference between out[i] and reference(i + shift) over [from, to), for the best
    whole shift in -16..16. */
float bestMatchError (const std::vector<float>& out, const std::function<float (std::int64_t)>& reference,
                      std::size_t from, std::size_t to)
{
    float best = 1.0e9f;
    // The shift absorbs the fixed delay of the restart's lead-in. One shift has to fit the whole
    // range, so a slip at a refill still shows: one frame of wave is up to 0.5 * 2 * pi / 1000,
    // about 0.0031, above the 0.001 the tests allow.
    for (int shift = -16; shift <= 16; ++shift)
    {
        float worst = 0.0f;
        for (std::size_t i = from; i < to; ++i)
            worst = std::max (worst, std::abs (out[i] - reference ((std::int64_t) i + shift)));
        best = std::min (best, worst);
    }
    return best;
}

// Lets a test without a streaming thread play past the preloaded head: refills happen during the
// render, so the result does not depend on timing.
struct SynchronousOwner : StreamingSampleGenerator::Owner
{
    bool wantsSynchronousRefill() const override { return true; }
};
} // namespace

TEST (SampleStreamer, QueueHoldsAtMost1023Requests)
{
    SampleStreamer streamer (true, false);
    StreamingSampleGenerator gen (&streamer);

    for (int i = 0; i < 1023; ++i)
        ASSERT_TRUE (streamer.enqueue (&gen));
    // The flag reports a refused request, not the fill level: it is still false with 1023 queued,
    // turns true when the next enqueue fails, and clears again on the next one that succeeds,
    // although the count is then back at 1023.
    EXPECT_FALSE (streamer.isQueueFull());
    EXPECT_FALSE (streamer.enqueue (&gen));
    EXPECT_TRUE (streamer.isQueueFull());
    EXPECT_EQ (streamer.getNumQueued(), 1023u);

    EXPECT_TRUE (streamer.serveOne());
    EXPECT_TRUE (streamer.enqueue (&gen));
    EXPECT_FALSE (streamer.isQueueFull());
    // The generator is destroyed before the streamer, in reverse order of declaration, so its
    // entries must be cancelled while it still exists.
    gen.setSample (nullptr, 0);
    streamer.cancel (&gen); // queued by hand, so the generator does not take itself out
}

TEST (SampleStreamer, ARequestWhoseReleaseIsPendingIsDetachedNotRefilled)
{
    StreamedSample streamed ("/stream/release", 100000, wave);
    SampleStreamer streamer (true, false);
    StreamingSampleGenerator gen (&streamer);
    prepareGenerator (gen, streamed.sample);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);

    gen.requestRefill();
    // With a request still queued, the sample cannot be let go here. The call only marks the
    // release, and the streamer completes it when it reaches the request.
    gen.setSample (nullptr, 0);
    EXPECT_TRUE (gen.isReleasePending());
    EXPECT_TRUE (gen.hasSample());

    EXPECT_TRUE (streamer.serveOne());
    EXPECT_FALSE (gen.hasSample());
    EXPECT_FALSE (gen.isRequestPending());
    EXPECT_EQ (streamer.getNumRefills(), 0u);
}

TEST (SampleStreamer, ShutDownDetachesWhatIsStillQueued)
{
    StreamedSample streamed ("/stream/shutdown", 100000, wave);
    {
        SampleStreamer streamer (true, false);
        StreamingSampleGenerator queued (&streamer);
        prepareGenerator (queued, streamed.sample);
        queued.noteOn (0, 0, 60, 0, 1, 0, 0);
        queued.requestRefill();
        EXPECT_EQ (streamer.getNumQueued(), 1u);
        // A generator destroyed while queued takes its request back.
        {
            StreamingSampleGenerator gone (&streamer);
            prepareGenerator (gone, streamed.sample);
            gone.requestRefill();
        }
        EXPECT_EQ (streamer.getNumQueued(), 2u); // the slot stays, emptied

        // The streamer goes first: its queue is detached, not refilled. A fresh one takes its
        // place for the generator's own end.
        streamer.~SampleStreamer();
        // Built in the same storage, so the pointer held by the generator leads to a live streamer
        // again, and the end of the scope has an object to destroy.
        new (&streamer) SampleStreamer (true, false);
        EXPECT_FALSE (queued.hasSample());
        EXPECT_EQ (streamer.getNumRefills(), 0u);
    }
}

TEST (SampleStreamer, UnderrunIndicatorDecaysOver4000Loops)
{
    SampleStreamer streamer (true, false);
    streamer.countUnderrun();
    EXPECT_EQ (streamer.getUnderrunCount(), 1);
    EXPECT_EQ (streamer.getUnderrunIndicator(), 1.0f);

    // 3999 steps must leave something and the 4000th must land on exactly zero, hence the
    // comparison without a tolerance.
    for (int i = 0; i < 3999; ++i)
        streamer.decayUnderrunIndicator();
    EXPECT_GT (streamer.getUnderrunIndicator(), 0.0f);
    streamer.decayUnderrunIndicator();
    EXPECT_EQ (streamer.getUnderrunIndicator(), 0.0f);
}

TEST (SampleStreamer, IdleThreadWaitsAndCountsItsIdleTime)
{
    SampleStreamer streamer;
    EXPECT_TRUE (streamer.isThreadRunning());
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    EXPECT_GT (streamer.getTotalIdleTimeMicroseconds(), 0.0);
    EXPECT_EQ (streamer.getNumRefills(), 0u);
}

TEST (StreamingSampleGenerator, StreamsALongFileAcrossRefillsEvenWithoutRealTimePriority)
{
    StreamedSample streamed ("/stream/long", 300000, wave);

    for (bool tryRealtime : { true, false })
    {
        SampleStreamer streamer (tryRealtime);
        ASSERT_TRUE (streamer.isThreadRunning());
        // Real-time priority may be refused by the system, so nothing is asserted about it when it
        // was asked for. Only the opposite case is certain.
        if (! tryRealtime)
        {
            EXPECT_FALSE (streamer.isRealtime());
        }

        StreamingSampleGenerator gen (&streamer);
        prepareGenerator (gen, streamed.sample);
        gen.noteOn (0, 0, 60, 0, 1, 0, 0);
        const auto out = render (gen, 250000);

        // A lower bound, not an exact count. Past the 32768 preloaded frames, 217232 more have to
        // come from refills, and six of 32768 frames bring 196608.
        EXPECT_GE (streamer.getNumRefills(), 6u) << tryRealtime;
        EXPECT_LT (bestMatchError (out, wave, 100, out.size()), 1.0e-3f) << tryRealtime;
        EXPECT_EQ (streamer.getUnderrunCount(), 0) << tryRealtime;
    }
}

TEST (StreamingSampleGenerator, StreamedPlaybackMatchesTheInMemoryOscillator)
{
    // Off the root, the streamed note is the in-memory one two samples later (the restart's
    // lead-in), sample for sample: the same kernels read the same frames at the same positions,
    // across refills, and a start at frame 0 reads silence before it even after a note that
    // filled the whole ring.
    const auto rich = [] (std::int64_t i)
    { return 0.4f * (float) std::sin ((double) i * 0.17) + 0.3f * (float) std::sin ((double) i * 2.3); };
    // Long enough to stay clear of the end: 3.7 semitones above the root is a speed of about
    // 1.238, so 100002 output samples reach only about frame 123800.
    constexpr int frames = 150000;
    StreamedSample streamed ("/stream/match", frames, rich);
    auto* data = SampleData::getOrCreate ("/stream/match-memory");
    data->setSize (1, frames, 32, true);
    for (int i = 0; i < frames; ++i)
        data->getWritePointer (0)[i] = rich (i);
    auto* memory = new Sample ("/stream/match-memory");
    memory->setSampleData (data);
    data->decReferenceCount();
    memory->setRootNote (60.0f);

    SampleStreamer streamer (true, false);
    SynchronousOwner owner;
    StreamingSampleGenerator gen (&streamer);
    gen.setOwner (&owner);
    prepareGenerator (gen, streamed.sample);
    gen.setParameter (0, 63.7f);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);
    render (gen, 70000, false); // every ring frame written

    SampleOscillator osc;
    osc.prepare (44100.0f, 16);
    osc.setInterpolator (&kernels());
    osc.setSample (memory, 0);
    osc.setParameter (0, 63.7f);
    // Compared exactly because an error in speed adds up: a difference of 0.000001 would put the
    // two read positions 0.1 frame apart after 100000 samples.
    ASSERT_EQ (osc.getSpeed(), gen.getSpeed());
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);

    std::vector<float> expected (100000);
    for (std::size_t at = 0; at < expected.size(); at += 16)
        osc.processChannel (nullptr, expected.data() + at, 16);
    // Two samples more than expected holds, for the lead-in that shifts the streamed output.
    const auto out = render (gen, 100002, false);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (out[i + 2], expected[i], 1.0e-5f) << i;

    // The lead-in reads before frame 0: silence there, as in the sample's own zero pad.
    for (int j = 0; j < 2; ++j)
    {
        const double x = -(2 - j) * osc.getSpeed();
        // Rounding down keeps the fraction between 0 and 1 at negative positions. For j = 0, x is
        // about -2.477, giving frame -3 and fraction 0.523; truncation would give -2 and a
        // negative fraction.
        const double g = std::floor (x);
        const float* window = memory->getReadPointer (0) + (std::ptrdiff_t) g - SincFIR::tapsBefore;
        EXPECT_NEAR (out[(std::size_t) j], osc.getKernelSet()->read (window, x - g), 1.0e-6f) << j;
    }
    memory->decReferenceCount();
}

TEST (StreamingSampleGenerator, ShortLoopsAreCopiedInTheRingAndLongOnesReadAgain)
{
    struct Case { std::int64_t frames, loopStart, loopEnd; bool copied; };
    // The loops are 10000, 40000 and 150000 frames long, and only the last is expected to be too
    // long to copy. All are whole multiples of the wave's period.
    for (const auto& c : { Case { 20000, 5000, 15000, true }, Case { 60000, 10000, 50000, true },
                           Case { 300000, 100000, 250000, false } })
    {
        StreamedSample streamed ("/stream/loop" + std::to_string (c.frames), c.frames, wave);
        streamed.sample->setLoop (0, 1, 0, (double) c.loopStart, (double) c.loopEnd, 0.0, 0.0f);
        SampleStreamer streamer;
        StreamingSampleGenerator gen (&streamer);
        prepareGenerator (gen, streamed.sample);
        gen.noteOn (0, 0, 60, 0, 1, 0, 0);

        const auto length = (std::size_t) (c.loopEnd - c.loopStart);
        // Runs through the loop more than twice after first reaching its end. In the first case
        // that is 36000 samples from a file of 20000 frames, so only looping can keep the sine
        // going.
        const auto out = render (gen, (std::size_t) c.loopEnd + 2 * length + 1000);
        EXPECT_EQ (gen.isLoopCopyMode(), c.copied) << c.frames;

        // The loop's sine has a whole number of periods: past the loop end the output goes on
        // as one unbroken sine.
        EXPECT_LT (bestMatchError (out, wave, 100, out.size()), 1.0e-3f) << c.frames;
        EXPECT_FALSE (gen.isFinished());
    }
}

TEST (StreamingSampleGenerator, ALoopHeldUntilReleasePlaysOnToTheEndAfterNoteOff)
{
    // A short loop (copied in the ring) and a long one (read again from the file).
    struct Case { std::int64_t frames, loopStart, loopEnd; };
    for (const auto& c : { Case { 20000, 5000, 15000 }, Case { 300000, 100000, 250000 } })
    {
        StreamedSample streamed ("/stream/sustain" + std::to_string (c.frames), c.frames, wave);
        // Differs from the previous test in the second argument: 3 loops only while the note is
        // held, where 1 loops on.
        streamed.sample->setLoop (0, 3, 0, (double) c.loopStart, (double) c.loopEnd, 0.0, 0.0f);
        SampleStreamer streamer (true, false);
        SynchronousOwner owner;
        StreamingSampleGenerator gen (&streamer);
        gen.setOwner (&owner);
        prepareGenerator (gen, streamed.sample);
        gen.noteOn (0, 0, 60, 0, 1, 0, 0);

        const auto length = (std::size_t) (c.loopEnd - c.loopStart);
        render (gen, (std::size_t) c.loopEnd + 2 * length, false);
        EXPECT_FALSE (gen.isFinished()) << c.frames; // still looping while held

        gen.noteOff (0, 0, 60, 0, 0);
        // Room for the worst case after the release: the rest of one loop pass, the rest of the
        // file, and four blocks of 32768 for the silent refills that must pass before the
        // generator counts as finished.
        const auto out = render (gen, length + (std::size_t) c.frames + 4 * 32768, false);
        EXPECT_TRUE (gen.isFinished()) << c.frames;
        EXPECT_EQ (out.back(), 0.0f);
    }
}

TEST (StreamingSampleGenerator, EndOfFileGivesSilenceAndTheThirdSilentRefillFinishes)
{
    StreamedSample streamed ("/stream/end", 40000, wave);
    SampleStreamer streamer (true, false);
    StreamingSampleGenerator gen (&streamer);
    prepareGenerator (gen, streamed.sample);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);

    // The head covers 32768 of the 40000 frames, so this refill brings the last 7232 and 25536 of
    // silence. The return value counts both. The refill that crosses the end counts towards the
    // three, so two wholly silent ones follow.
    EXPECT_EQ (gen.refill (32768), 32768); // the rest of the file, then silence
    EXPECT_FALSE (gen.isFinished());
    gen.refill (32768);
    EXPECT_FALSE (gen.isFinished());
    gen.refill (32768);
    EXPECT_TRUE (gen.isFinished());

    // Played through with synchronous refills: the sound stops at the file's end.
    SynchronousOwner owner;
    StreamingSampleGenerator played (&streamer);
    played.setOwner (&owner);
    prepareGenerator (played, streamed.sample);
    played.noteOn (0, 0, 60, 0, 1, 0, 0);
    const auto out = render (played, 60000, false);
    // Stops short of frame 40000, where the kernel starts to mix the silence after the end into
    // its reads. The check for exact zeros likewise begins 100 samples after the end.
    EXPECT_LT (bestMatchError (out, wave, 100, 39990), 1.0e-3f);
    EXPECT_TRUE (played.isFinished());
    EXPECT_TRUE (std::all_of (out.begin() + 40100, out.end(), [] (float v) { return v == 0.0f; }));
}

TEST (StreamingSampleGenerator, StartIsLimitedToThePreloadedHeadAndNoteOffCanTrigger)
{
    StreamedSample streamed ("/stream/start", 100000, wave);
    SampleStreamer streamer (true, false);
    StreamingSampleGenerator gen (&streamer);
    prepareGenerator (gen, streamed.sample);
    gen.setParameter (3, 0.9f);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);
    // A start of 0.9 in a file of 100000 frames is pulled back to 32767, the last preloaded frame,
    // since nothing later is in memory at note-on. At speed 1 the expected position is 32767 + 8 -
    // 2 = 32773.
    EXPECT_NEAR (gen.getReadPosition(), 32767.0 + 8.0 - 2.0 * gen.getSpeed(), 1.0e-6);

    gen.setParameter (3, 0.0f);
    // With this parameter at 1 the note-on stays silent and the note-off starts the sound, from
    // the position that a normal start at frame 0 would have.
    gen.setParameter (11, 1.0f);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);
    const auto held = render (gen, 256, false);
    EXPECT_TRUE (std::all_of (held.begin(), held.end(), [] (float v) { return v == 0.0f; }));
    gen.noteOff (0, 0, 60, 0, 0);
    EXPECT_NEAR (gen.getReadPosition(), 8.0 - 2.0 * gen.getSpeed(), 1.0e-6);
    const auto played = render (gen, 512, false);
    // After the two lead-in samples this is frame 298 of the wave, about 0.48, well away from a
    // zero crossing.
    EXPECT_GT (std::abs (played[300]), 0.1f);
}

TEST (StreamingSampleGenerator, ReadingPastTheRefilledPartCountsUnderruns)
{
    StreamedSample streamed ("/stream/underrun", 200000, wave);
    SampleStreamer streamer (true, false); // nothing serves the requests
    StreamingSampleGenerator gen (&streamer);
    prepareGenerator (gen, streamed.sample);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);
    // Goes 7232 samples beyond the 32768 preloaded frames, with no refill to supply them.
    render (gen, 40000, false);
    EXPECT_GT (streamer.getUnderrunCount(), 0);
    EXPECT_EQ (streamer.getUnderrunIndicator(), 1.0f);
}

TEST (StreamingSampleGenerator, TheVoiceNeverWaitsWhileTheThreadReadsTheDisk)
{
    // Declared first so that it is destroyed last, after the streamer whose thread may be waiting
    // on it.
    FunctionReader::Gate gate;
    StreamedSample streamed ("/stream/slow", 300000, wave, &gate); // preloads with the gate open
    SampleStreamer streamer;
    StreamingSampleGenerator gen (&streamer);
    prepareGenerator (gen, streamed.sample);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);

    {
        const std::lock_guard<std::mutex> hold (gate.lock);
        gate.open = false;
    }

    // Play until a refill is under way and stuck in the "disk".
    std::vector<float> out (16);
    // Each pass plays one block, then gives the thread up to 1 ms to reach the gate. The lock is
    // released before the next block, and a timeout just means that no read has begun yet.
    while (true)
    {
        gen.processChannel (nullptr, out.data(), 16);
        std::unique_lock<std::mutex> hold (gate.lock);
        if (gate.changed.wait_for (hold, std::chrono::milliseconds (1), [&] { return gate.waiting; }))
            break;
    }

    // The streaming thread is inside the file read. Everything a voice does must go through:
    // rendering, queueing, restarting and setting the sample (a wait here would hang the test).
    vantor_test::AllocationCounter allocations;
    for (int i = 0; i < 100; ++i)
        gen.processChannel (nullptr, out.data(), 16);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);
    gen.setSample (streamed.sample, 0);
    gen.noteOn (0, 0, 60, 0, 1, 0, 0);
    // Read before the gate opens and before render, whose output vector allocates.
    EXPECT_EQ (allocations.count(), 0);

    {
        const std::lock_guard<std::mutex> hold (gate.lock);
        gate.open = true;
    }
    // Wakes the held read. Without it the thread could sleep on, and the paced render below would
    // wait for its request without end.
    gate.changed.notify_all();

    // The stale refill (planned before the restart) is dropped; playback goes on from the start.
    const auto after = render (gen, 100000);
    // Data from the dropped refill would break the sine somewhere and push the error over the
    // limit.
    EXPECT_LT (bestMatchError (after, wave, 100, after.size()), 1.0e-3f);
}
