/*
 * Plays one channel of a streamed sample from a ring buffer: restart copies in the preloaded head,
 * processChannel interpolates from the ring, and refill reads further blocks of the file ahead of
 * the reader. The read position is not set back at a loop end; further passes of the loop are laid
 * into the ring instead. The lock and the generation counter let setSample and restart change the
 * voice while a refill reads the file. To sound, a voice needs allocateRing, setInterpolator and
 * setSample before noteOn.
 */
#include "StreamingSampleGenerator.h"

#include "samples/SampleStreamer.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

StreamingSampleGenerator::StreamingSampleGenerator (SampleStreamer* streamerForRefills) : streamerToUse (streamerForRefills)
{
    setNumParameters (12);
    parameters[1] = 440.0f;
    // Parameter 6 scales the range end, so 1 plays to the end of the sample.
    parameters[6] = 1.0f;
}

StreamingSampleGenerator::~StreamingSampleGenerator()
{
    // The streamer is given a plain pointer to this object, so it must drop it before the members
    // go. A generator that was never queued has nothing to cancel.
    if (everQueued.load())
        streamer().cancel (this);

    if (streamData != nullptr)
        streamData->decReferenceCount();
}

SampleStreamer& StreamingSampleGenerator::streamer() const
{
    return streamerToUse != nullptr ? *streamerToUse : SampleStreamer::getInstance();
}

void StreamingSampleGenerator::setOwner (const Owner* newOwner) { owner = newOwner; }

void StreamingSampleGenerator::setInterpolator (const SincFIRManager* manager)
{
    kernels = manager;
    // Speed 0 only picks a starting set; refreshKernel replaces it when the speed is worked out.
    kernelSet = manager != nullptr ? manager->getKernelSet (0.0) : nullptr;
}

void StreamingSampleGenerator::allocateRing()
{
    if (ring == nullptr)
    {
        // The trailing parentheses zero the buffers. restart, refill and processChannel check for
        // a null ring, so a voice without this call stays silent.
        ring.reset (new float[(std::size_t) (ringSize + guardFrames)]());
        scratch.reset (new float[(std::size_t) SampleStreamer::refillBlock]());
    }
}

void StreamingSampleGenerator::refreshKernel()
{
    if (kernels != nullptr)
        kernelSet = kernels->getKernelSet (currentSpeed);
}

// Clearing the sample while a request is pending is put off, and the old sample stays set until
// then. A non-null sample takes effect at once, and the raised generation makes a refill already
// under way discard its result.
void StreamingSampleGenerator::setSample (const StreamingSample* newSample, int newChannel)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (newSample == nullptr && pendingRequest.load() != 0)
    {
        releasePending.store (true); // the streaming thread detaches when the request comes up
        return;
    }

    releasePending.store (false);
    ++generation;
    sample = newSample;
    auto* data = sample != nullptr ? sample->getStreamingData() : nullptr;

    // Referenced before the old data is released, so setting the same sample again keeps its data
    // alive.
    if (data != nullptr)
        data->incReferenceCount();

    if (streamData != nullptr)
        streamData->decReferenceCount();

    streamData = data;
    channel = sample != nullptr && newChannel >= 0 && sample->getNumChannels() > (std::uint64_t) newChannel ? newChannel : 0;

    if (sample != nullptr)
    {
        // The range comes first because setupLoop falls back to range.end when there is no usable
        // loop.
        updateRange();
        setParameter (0, parameters[0]);
    }

    setupLoop();
}

void StreamingSampleGenerator::detachPendingRelease()
{
    const std::lock_guard<std::mutex> guard (lock);
    pendingRequest.store (0);
    releasePending.store (false);
    // Makes a refill planned before the detach stale, as in setSample.
    ++generation;
    sample = nullptr;

    if (streamData != nullptr)
        streamData->decReferenceCount();

    streamData = nullptr;
}

// Needs an index from 0 to 11. setSample calls this with the lock held, so neither this method nor
// the updates it triggers may take the lock: a std::mutex is not recursive.
void StreamingSampleGenerator::setParameter (int index, float value)
{
    if (! std::isfinite (value))
        value = 0.0f;

    parameters[(std::uint64_t) index] = value;

    switch (index)
    {
        case 0:
        case 1:
            updatePitch();
            break;
        case 2:
            if (sample != nullptr)
            {
                currentSpeed = SamplePlayback::fixedSpeed (*sample, value, samplePeriod);
                refreshKernel();
            }
            break;
        case 3: case 6: case 7: case 8: updateRange(); break;
        case 4: case 5: setupLoop(); break;
        default: break;
    }
}

void StreamingSampleGenerator::updatePitch()
{
    // At 0.5 or above, parameter 9 turns this calculation off, so a speed set through parameter 2
    // survives later pitch and loop updates.
    if (parameters[9] >= 0.5f)
        return;

    if (sample == nullptr)
    {
        currentSpeed = loopSpeed = 0.0;
        refreshKernel();
        return;
    }

    currentSpeed = SamplePlayback::speedFor (*sample, parameters[0], parameters[1], samplePeriod);
    loopSpeed = activeLoop < sample->getNumLoops()
                    ? SamplePlayback::speedFor (*sample, parameters[0], parameters[1], samplePeriod, sample->getLoopTune (activeLoop))
                    : currentSpeed;
    refreshKernel();
}

void StreamingSampleGenerator::updateRange()
{
    if (sample == nullptr)
        return;

    // With 100000 frames, no start offset and parameter 3 at 0.5, the start would be 50000 and is
    // cut to 32767. The end may lie anywhere in the file, since refills supply the rest.
    const double n = (double) sample->getNumSamples();
    // The start must lie in the preloaded head.
    const double start = std::clamp ((double) parameters[3] * n + (double) sample->getStartOffset(), 0.0,
                                     std::max (0.0, std::min (n - 1.0, 32767.0)));
    range = SamplePlayback::Range::make (start, std::clamp ((double) parameters[6] * n, 0.0, n), parameters[7], parameters[8]);
}

// Moves activeLoop past loops of type 0, then shifts the loop's ends by the whole-frame parts of
// parameters 4 and 5. A loop end of 300 with parameter 5 at 10.7 becomes 310, capped at the sample
// length; the start is kept between 0 and that end.
void StreamingSampleGenerator::setupLoop()
{
    loopLength = 0;

    if (sample != nullptr)
    {
        while (activeLoop < sample->getNumLoops() && sample->getLoopType (activeLoop) == 0)
            ++activeLoop;

        if (activeLoop < sample->getNumLoops())
        {
            const double n = (double) sample->getNumSamples();
            const auto& loop = sample->getLoop (activeLoop);
            const double end = std::min (n, std::trunc ((double) parameters[5]) + loop.end);
            const double start = std::max (0.0, std::min (end, std::trunc ((double) parameters[4]) + loop.start));

            if (end - start > 0.0)
            {
                loopEnd = end;
                loopStartInt = (std::int64_t) start;
                loopEndInt = (std::int64_t) end;
                loopLength = loopEndInt - loopStartInt;
            }
        }
    }

    // Also catches a loop too short to contain a whole frame. loopLength must be zero here,
    // because refill and the ring copies use it as a distance.
    if (loopLength <= 0)
    {
        loopLength = 0;
        loopEnd = range.end;
        loopStartInt = loopEndInt = (std::int64_t) range.end;
    }

    // loopSpeed depends on the tuning of activeLoop, which may just have changed.
    updatePitch();
}

void StreamingSampleGenerator::restart()
{
    const std::lock_guard<std::mutex> guard (lock);
    ++generation;
    activeLoop = 0;
    speedSwitches = 0;
    loopCopyMode = false;
    pendingRequest.store (0);
    setupLoop();
    // Starts two steps early, so the sound enters through the interpolation window: start 1000 at
    // speed 1.5 gives 1000 + 8 - 3 = 1005.
    readPosition = std::max (0.0, range.start + 8.0 - 2.0 * currentSpeed);

    if (streamData != nullptr && ring != nullptr)
    {
        const auto& preload = streamData->getPreloadBuffer();
        const int frames = std::min (preload.getNumSamples(), ringSize + guardFrames);

        if (channel < preload.getNumChannels())
            std::copy (preload.getReadPointer (channel), preload.getReadPointer (channel) + frames, ring.get());

        // A short file holds its loop whole: unroll it from the loop end (ring position loop end
        // + 8) to the end of the buffer.
        if (loopActive() && streamData->getLength() < ringSize + guardFrames)
            for (auto i = loopEndInt + 8; i < ringSize + guardFrames; ++i)
                ring[(std::size_t) i] = ring[(std::size_t) (i - loopLength)];

        // The kernel's window at the first positions reaches back past ring position 0, into the
        // ring's last frames: silence before the file, as the preloaded head's own pad. The first
        // refill writes those frames again before the reader gets there.
        std::fill (ring.get() + ringSize - SincFIR::tapsBefore, ring.get() + ringSize, 0.0f);
        copyGuard();
    }

    // The first refill writes at ring position 32768, which belongs to file frame 32768 - 8 =
    // 32760.
    filePosition = 32760;
    refillThreshold.store (32760);
    writePosition.store (32768);
}

bool StreamingSampleGenerator::loopKeepsRepeating() const
{
    if (! loopActive())
        return false;

    // Only a loop of type 3 ends with the release; others repeat on.
    return ! (released.load() && activeLoop < sample->getNumLoops() && sample->getLoopType (activeLoop) == 3);
}

void StreamingSampleGenerator::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    finished.store (false);
    zeroFills = 0;
    noteHeld = true;
    released.store (false);
    // Latched per note: changing parameter 11 while a note is held does not affect that note.
    noteOffTrigger = parameters[11] >= 0.5f;
    restart();
}

void StreamingSampleGenerator::noteOff (std::int64_t, int, int, float, std::int32_t)
{
    noteHeld = false;
    released.store (true);

    if (noteOffTrigger)
        restart();
}

// The synchronous path runs refill on the calling thread, and refill takes the lock, so this must
// not be called with the lock held.
void StreamingSampleGenerator::requestRefill()
{
    if (owner != nullptr && owner->wantsSynchronousRefill())
    {
        refill (SampleStreamer::refillBlock);
        return;
    }

    // Marked before it is queued: the streamer may serve it, and clear the mark, at once.
    everQueued.store (true);
    pendingRequest.store (1);

    if (! streamer().enqueue (this))
        pendingRequest.store (0); // a full queue drops it: the threshold asks again
}

// Must follow each write to the ring, since the write may have changed the first frames that the
// guard mirrors.
void StreamingSampleGenerator::copyGuard()
{
    std::copy (ring.get(), ring.get() + guardFrames, ring.get() + ringSize);
}

// Copies in one piece without wrapping, so the write position plus k must fit in the buffer.
void StreamingSampleGenerator::copyToRing (const float* source, int k)
{
    std::copy (source, source + k, ring.get() + writePosition.load());
    advanceWrite (k);
    copyGuard();
}

void StreamingSampleGenerator::fillSilence (int k)
{
    std::fill (ring.get() + writePosition.load(), ring.get() + writePosition.load() + k, 0.0f);
    advanceWrite (k);
    copyGuard();

    // The first silent fill does not end the voice, because real frames may still lie ahead of the
    // reader.
    if (++zeroFills >= 3)
        finished.store (true);
}

// Copies from one loop length back, frame by frame and in order: with a 200-frame loop, later
// frames copy ones written earlier in this same call. A block copy could not repeat the loop that
// way.
void StreamingSampleGenerator::fillFromLoop (int k)
{
    const int w = writePosition.load();
    const auto length = (int) loopLength;

    for (int i = 0; i < k; ++i)
        ring[(std::size_t) ((w + i) & ringMask)] = ring[(std::size_t) ((w + i - length) & ringMask)];

    advanceWrite (k);
    copyGuard();
}

int StreamingSampleGenerator::refill (int n)
{
    bool stale = false;
    return refill (n, stale);
}

int StreamingSampleGenerator::serveRequest (int n)
{
    bool stale = false;
    const auto handled = refill (n, stale);

    // After a restart the mark may belong to a newer request, so a stale refill leaves it set.
    if (! stale)
        clearPendingRequest();

    return handled;
}

// Works in three stages: plan up to three steps under the lock, read the file into scratch without
// it, then copy into the ring under it again. Scratch is filled outside the lock, so two refills
// of one generator must not overlap. Returns the clamped frame count, or 0 when there is nothing
// to refill.
int StreamingSampleGenerator::refill (int n, bool& stale)
{
    enum Kind { read, silence, fromLoop };

    struct Step
    {
        Kind kind;
        int count;
        std::int64_t from; // file position of a read
    };

    Step steps[3];
    int numSteps = 0;
    StreamingSampleData* data = nullptr;
    std::uint64_t planned = 0;
    int channelToRead = 0;

    // Plan under the lock; the state moves on as if the refill were done.
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (sample == nullptr || streamData == nullptr || ring == nullptr)
            return 0;

        n = std::clamp (n, 1, SampleStreamer::refillBlock);
        refillThreshold.store (refillThreshold.load() + n);
        // With n = 32768 this keeps just that bit: 32768 stays and 65536 wraps to 0.
        writePosition.store (writePosition.load() & n);
        const auto add = [&] (Kind kind, std::int64_t count, std::int64_t from = 0)
        {
            if (count > 0)
                steps[numSteps++] = { kind, (int) count, from };
        };

        // After the release of a loop held until release the file plays on from the loop end
        // (the copies already in the ring play out first).
        const bool looping = loopKeepsRepeating();

        if (loopCopyMode && looping)
        {
            add (fromLoop, n);
        }
        else
        {
            loopCopyMode = false;
            const auto rem = (looping ? loopEndInt : (std::int64_t) range.end) - filePosition;

            if (finished.load() || (rem < 0 && ! looping))
            {
                add (silence, n);
            }
            else if (rem >= n)
            {
                add (read, n, filePosition);
                filePosition += n;
            }
            else if (looping)
            {
                const auto head = std::max<std::int64_t> (0, rem);
                add (read, head, filePosition);
                filePosition += head;

                // A short loop is repeated from the ring without touching the disk again. A longer
                // one is read in two parts: for a loop from 20000 to 120000 with filePosition at
                // 98296 and n = 32768, 21704 frames reach the loop end, the position steps back to
                // 20000, and 11064 more leave it at 31064.
                if (loopLength <= 2 * (std::int64_t) n)
                {
                    loopCopyMode = true;
                    add (fromLoop, n - head);
                }
                else
                {
                    filePosition -= loopLength;
                    add (read, n - head, filePosition);
                    filePosition += n - head;
                }
            }
            else
            {
                const auto head = std::max<std::int64_t> (0, rem);
                add (read, head, filePosition);
                filePosition += head;
                add (silence, n - head);
            }
        }

        data = streamData;
        // This extra reference keeps the data alive if setSample replaces it during the unlocked
        // read.
        data->incReferenceCount();
        planned = generation;
        channelToRead = channel;
    }

    // Read the file without the lock: a voice setting a sample or restarting never waits for
    // the disk, only for the copy below.
    refilling.store (true);
    int scratchUsed = 0;

    for (int i = 0; i < numSteps; ++i)
    {
        if (steps[i].kind == read)
        {
            data->readFrames (scratch.get() + scratchUsed, steps[i].count, steps[i].from, channelToRead);
            scratchUsed += steps[i].count;
        }
    }

    {
        const std::lock_guard<std::mutex> guard (lock);

        // A restart or a new sample while the file was read makes this refill stale.
        stale = planned != generation;

        // A stale block is dropped whole, since it was planned for an earlier sample or start.
        if (! stale)
        {
            int scratchAt = 0;

            for (int i = 0; i < numSteps; ++i)
            {
                switch (steps[i].kind)
                {
                    case read: copyToRing (scratch.get() + scratchAt, steps[i].count); scratchAt += steps[i].count; break;
                    case silence: fillSilence (steps[i].count); break;
                    case fromLoop: fillFromLoop (steps[i].count); break;
                }
            }
        }
    }

    refilling.store (false);
    data->decReferenceCount();
    return n;
}

// Runs without the lock and reads the positions shared with refill through atomics. With a
// note-off trigger it stays silent until the key is released.
void StreamingSampleGenerator::processChannel (const float*, float* output, std::size_t count)
{
    if (sample == nullptr || ring == nullptr || kernelSet == nullptr || finished.load() || (noteOffTrigger && noteHeld))
    {
        std::fill (output, output + count, 0.0f);
        return;
    }

    auto& stream = streamer();
    const auto write = writePosition.load();

    if (refilling.load())
    {
        const auto g = (std::int64_t) readPosition;
        const bool insideTheRefill = (int) (g & 32768) == (write & 32768);
        // Needs enough frames for this block plus two spare steps; the mask keeps the distance
        // right when the write position has wrapped.
        const bool tooFewAhead = ((write - g) & ringMask) < (std::int64_t) ((double) (count + 2) * currentSpeed);

        if (insideTheRefill || tooFewAhead)
            stream.countUnderrun();
    }

    // Ring position r holds file frame r - 8.
    const double loopEndInRing = loopEnd + 8.0;

    for (std::size_t i = 0; i < count; ++i)
    {
        // The window starts 23 frames before the read point; the guard copy past the ring's end
        // keeps it contiguous.
        const double x = readPosition;
        // At x = 100.25 the window starts at 77, the fraction is 0.25 and the file position is
        // 92.25.
        const auto g = (std::int64_t) x;
        float value = kernelSet->read (ring.get() + ((g - SincFIR::tapsBefore) & ringMask), x - (double) g);
        const double file = x - 8.0;

        if (range.inFadeIn (file))
        {
            value *= range.fadeInGain (file);
        }
        else if (speedSwitches == 0 && x >= loopEndInRing && loopActive() && parameters[9] < 0.5f)
        {
            // Happens once per start, on first passing the loop end, so later passes use the
            // loop's own tuning. A fade-in still running delays it.
            currentSpeed = loopSpeed;
            refreshKernel();
            ++speedSwitches;
        }
        else if (file > range.fadeOutStart && ! loopActive())
        {
            value *= range.fadeOutGain (file);
        }

        // Non-finite values and peaks beyond 3.0 become silence rather than being clipped.
        output[i] = std::isfinite (value) && std::abs (value) <= 3.0f ? value : 0.0f;
        readPosition += currentSpeed;
    }

    if (! loopActive() && readPosition - 8.0 >= range.end + currentSpeed)
        finished.store (true);

    // The reader has reached the end of the frames already supplied, so this counts as an underrun
    // and asks again even if a request is pending.
    if (! finished.load() && readPosition >= (double) refillThreshold.load())
    {
        requestRefill();
        stream.countUnderrun();
    }

    // The normal request, made early while frames remain; the pending mark stops each block from
    // queueing another.
    if (pendingRequest.load() == 0 && ((writePosition.load() - (std::int64_t) readPosition) & ringMask) < SampleStreamer::lowWaterMark)
        requestRefill();
}

} // namespace Morvex
