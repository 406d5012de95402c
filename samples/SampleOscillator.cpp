/*
 * Turns a sample in memory into output samples by moving a fractional frame position through it
 * and filtering around that position with a kernel. Parameter changes are resolved ahead of time
 * into speed, range and loop markers, so processChannel mostly compares the position with those
 * markers to pick a cheap or a careful read path. The setup order matters: updateRange feeds
 * setupLoop, which ends in updatePitch, which picks the kernels through refreshKernel. A note-on
 * rewinds the position and loop state that loopSample then advances.
 */
#include "SampleOscillator.h"


#include <algorithm>
#include <cmath>

namespace Morvex
{

SampleOscillator::SampleOscillator()
{
    setNumParameters (15);
    parameters[1] = 440.0f;
    // An end fraction of 0 would put the range end at frame 0, and every read would be silent.
    parameters[7] = 1.0f;
}

void SampleOscillator::setInterpolator (const SincFIRManager* manager)
{
    kernels = manager;
    kernelSet = manager != nullptr ? manager->getKernelSet (0.0) : nullptr;
}

// Has to follow a change of currentSpeed, or reads go on with the kernels of the old speed.
// Without a manager the current set stays as it is.
void SampleOscillator::refreshKernel()
{
    if (kernels != nullptr)
        kernelSet = kernels->getKernelSet (currentSpeed);
}

void SampleOscillator::setSample (const Sample* newSample, int channel)
{
    sample = newSample;
    readPointer = nullptr;
    numFrames = 0.0;

    if (sample != nullptr)
    {
        const auto ch = channel >= 0 && sample->getNumChannels() > (std::uint64_t) channel ? (std::uint64_t) channel : 0;

        if (const auto* first = sample->getReadPointer (ch))
        {
            // Shifted back so that readPointer + g is the first frame of the window around frame
            // g; the silent pads before the sample make this valid even for g = 0.
            readPointer = first - SincFIR::tapsBefore;
            numFrames = (double) sample->getNumSamples();
        }

        // The range comes before setupLoop, which copies range.end into its markers when no loop
        // is active.
        updateRange();
        setParameter (0, parameters[0]);
    }

    setupLoop();
}

void SampleOscillator::setParameter (int index, float value)
{
    if (! std::isfinite (value))
        value = 0.0f;

    // Stored before the switch because the update methods read the array, not the argument. The
    // index is not checked here, so callers must keep it within the array.
    parameters[(std::uint64_t) index] = value;

    switch (index)
    {
        case 0:
        case 1: updatePitch(); break;
        case 2:
            if (readPointer != nullptr)
            {
                currentSpeed = SamplePlayback::fixedSpeed (*sample, value, samplePeriod);
                refreshKernel();
            }
            break;
        case 4: case 7: case 8: case 9: updateRange(); break;
        case 5: case 6: setupLoop(); break;
        default: break;
    }
}

void SampleOscillator::updatePitch()
{
    // In fixed-rate mode the speed set through parameter 2 must survive pitch changes and loop
    // setup.
    if (parameters[10] >= 0.5f)
        return;

    if (readPointer == nullptr)
    {
        currentSpeed = loopSpeed = 0.0;
        refreshKernel();
        return;
    }

    currentSpeed = SamplePlayback::speedFor (*sample, parameters[0], parameters[1], samplePeriod);
    // The first pass runs at the plain speed; loopSample switches to this one, which includes the
    // loop's own tune, when it wraps.
    loopSpeed = loopActive() && activeLoop < sample->getNumLoops()
                    ? SamplePlayback::speedFor (*sample, parameters[0], parameters[1], samplePeriod, sample->getLoopTune (activeLoop))
                    : currentSpeed;
    refreshKernel();
}

void SampleOscillator::updateRange()
{
    if (readPointer == nullptr)
        return;

    const double n = numFrames;
    auto start = (double) parameters[4] * n + (double) sample->getStartOffset();
    // Keeps the start on an existing frame: with 48000 frames, a fraction of 0.25 gives 12000 and
    // a fraction of 1 gives 47999.
    start = start < 0.0 ? 0.0 : std::min (start, std::max (0.0, n - 1.0));

    // A position still resting on the old start moves with it; one already under way is left
    // alone.
    if (position == range.start)
        position = start;

    // Past the last frame there is only silence: the end stays within the sample.
    range = SamplePlayback::Range::make (start, std::clamp ((double) parameters[7] * n, 0.0, n), parameters[8], parameters[9]);
}

void SampleOscillator::setupLoop()
{
    crossfadeGain = 1.0f;
    loopLength = 0.0;

    if (readPointer != nullptr)
    {
        // Loops of type 0 are skipped. The index only moves forward here, so a restart must reset
        // activeLoop first.
        while (activeLoop < sample->getNumLoops() && sample->getLoopType (activeLoop) == 0)
            ++activeLoop;

        if (activeLoop < sample->getNumLoops())
        {
            const auto& loop = sample->getLoop (activeLoop);
            const double end = std::min (numFrames, std::trunc ((double) parameters[6]) + loop.end);
            const double start = std::max (0.0, std::min (end, std::trunc ((double) parameters[5]) + loop.start));

            if (end - start > 0.0)
            {
                loopEnd = end;
                loopLength = end - start;
                // The window reaches 24 frames past its centre. For a loop end at 1000 this gives
                // 975, one frame before the window first takes in frame 1000.
                seamStart = (double) (std::int64_t) end - (SincFIR::numTaps - SincFIR::tapsBefore);
                loopStartInt = (std::int64_t) start;
                loopEndInt = (std::int64_t) end;

                // The crossfade reads one loop length back, so it never reaches before frame 0.
                const double fade = std::min ({ loopLength, loop.crossfade, start });

                if (fade > 0.0)
                {
                    // A fade of 100 frames before a loop end at 1000 starts at 900 with a step of
                    // 0.01 per frame.
                    crossfadeStart = end - fade;
                    crossfadeStep = (float) (1.0 / fade);
                }
                else
                {
                    // Lies beyond the loop end, so no position inside the loop enters the
                    // crossfade branch.
                    crossfadeStart = end + 1.0;
                    crossfadeStep = 0.0f;
                }
            }
        }
    }

    // Without a loop the markers collapse onto the range end; equal integer bounds give readLooped
    // a length of 0, which makes it read plainly.
    if (! loopActive())
    {
        loopEnd = seamStart = range.end;
        loopStartInt = loopEndInt = (std::int64_t) range.end;
        crossfadeStart = range.end + 1.0;
        crossfadeStep = 0.0f;
    }

    updatePitch();
}

// Splits x into frame and fraction, 10.25 into 10 and 0.25. The cast truncates towards zero, so x
// must not be negative.
float SampleOscillator::read (double x) const noexcept
{
    const auto g = (std::int64_t) x;
    return kernelSet->read (readPointer + g, x - (double) g);
}

float SampleOscillator::readSeam (double x) const noexcept
{
    const auto g = (std::int64_t) x;
    // readLooped expects a pointer to frame 0, so the shift in readPointer is undone here.
    return SamplePlayback::readLooped (readPointer + SincFIR::tapsBefore, g, x - (double) g, *kernelSet, loopStartInt,
                                       loopEndInt, repeatCounter > 0, { crossfadeStart, crossfadeStep });
}

// With start 100 and a fade-in of 50 frames, frame 100 gets 0.02 and frame 149 gets 1. The
// fade-out applies only without an active loop, since a loop may circle inside that zone.
float SampleOscillator::fadeGain (double x) const noexcept
{
    // Only the first pass fades in: a loop that starts before the start position plays its
    // frames there at full level.
    if (range.inFadeIn (x))
        return range.fadeInGain (x);

    if (x > range.fadeOutStart && ! loopActive())
        return range.fadeOutGain (x);

    return 1.0f;
}

float SampleOscillator::readFaded (double x) const noexcept
{
    return x >= 0.0 && x < range.end ? limit (read (x) * fadeGain (x)) : 0.0f;
}

// One output sample of the loop path; the position then moves by the speed plus fmOffset.
float SampleOscillator::loopSample (double fmOffset)
{
    if (position >= loopEnd && loopActive())
    {
        const auto playCount = sample->getLoopPlayCount (activeLoop);
        const bool released = ! noteHeld && sample->getLoopType (activeLoop) == 3;

        // A play count of 0 or less repeats without limit. A count of 2 allows two jumps back, and
        // the third arrival at the end leaves the loop. A type 3 loop is also left at its end once
        // the key is up.
        if (! released && (playCount <= 0 || repeatCounter < (std::uint32_t) playCount))
        {
            ++repeatCounter;
            crossfadeGain = 1.0f;
            // Subtracting the length keeps the overshoot: in a loop from 100 to 200, position
            // 200.4 becomes 100.4.
            position -= loopLength;

            if (parameters[10] < 0.5f)
            {
                currentSpeed = loopSpeed;
                refreshKernel();
            }
        }
        else
        {
            ++activeLoop;
            repeatCounter = 0;
            setupLoop(); // the next active loop, or none; recomputes the speed and kernels
        }
    }

    float value = 0.0f;

    if (position >= 0.0 && position < range.end)
    {
        if (position >= crossfadeStart)
        {
            const float v = crossfadeGain;
            const auto g = (std::int64_t) position;
            // The fade is no longer than the loop start, so this frame, one loop length back, is
            // never before frame 0.
            const auto earlier = kernelSet->read (readPointer + g - (loopEndInt - loopStartInt), position - (double) g);
            value = limit (v * readSeam (position) + (1.0f - v) * earlier);
            // The step is per source frame, so it is scaled by the speed: 0.01 at speed 2 lowers
            // the gain by 0.02 per output sample.
            crossfadeGain = std::max (0.0f, v - crossfadeStep * (float) currentSpeed);
        }
        else if (position >= seamStart || nearWrappedLoopStart())
        {
            value = limit (readSeam (position));
        }
        else
        {
            value = readFaded (position);
        }
    }

    position += SamplePlayback::boundedStep (fmOffset + currentSpeed);
    return value;
}

void SampleOscillator::processChannel (const float* fmInput, float* output, std::size_t count)
{
    // In note-off trigger mode the output stays silent while the key is down.
    if (readPointer == nullptr || kernelSet == nullptr || finished || (noteOffTrigger && noteHeld))
    {
        std::fill (output, output + count, 0.0f);
        return;
    }

    const float depth = parameters[3];

    if (fmInput != nullptr && depth > 0.0f)
    {
        const float fm = depth * 64.0f;

        for (std::size_t i = 0; i < count; ++i)
            output[i] = loopSample ((double) (fmInput[i] * fm));

        return;
    }

    // The position expected after this block decides which checks it needs: 64 samples at speed 2
    // from 800 reach 928.
    const double blockEnd = (double) count * currentSpeed + position;

    if (range.inFadeIn (position))
    {
        for (std::size_t i = 0; i < count; ++i, position += currentSpeed)
            output[i] = readFaded (position);
    }
    else if (blockEnd > range.fadeOutStart && ! loopActive())
    {
        for (std::size_t i = 0; i < count; ++i, position += currentSpeed)
            output[i] = readFaded (position);
    }
    else if (blockEnd >= seamStart || blockEnd >= crossfadeStart || ! (position >= 0.0) || nearWrappedLoopStart())
    {
        // (A position before the sample, left by a strong negative modulation, takes this
        // path too: it tests every read.)
        for (std::size_t i = 0; i < count; ++i)
            output[i] = loopSample (0.0);
    }
    else
    {
        // Nothing in reach this block: no fade, seam or end test per sample.
        position = kernelSet->readRun (readPointer, position, currentSpeed, output, count);

        // readRun writes unlimited values, so the limit that the other paths apply per sample
        // follows here.
        for (std::size_t i = 0; i < count; ++i)
            output[i] = limit (output[i]);
    }

    if (! loopActive() && position >= range.end + currentSpeed)
        finished = true;
}

// The arguments are not used; pitch arrives through parameter 0. The trigger mode is latched here,
// so changing parameter 12 during a note takes effect at the next one.
void SampleOscillator::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    finished = false;
    noteHeld = true;
    noteOffTrigger = parameters[12] >= 0.5f;
    position = range.start;
    activeLoop = 0;
    repeatCounter = 0;
    setupLoop();
}

// Normally this just lets a type 3 loop end. In trigger mode it starts playback; finished is still
// false, because processChannel returns before its end test while the key is held.
void SampleOscillator::noteOff (std::int64_t, int, int, float, std::int32_t)
{
    noteHeld = false;

    if (noteOffTrigger)
    {
        position = range.start;
        activeLoop = 0;
        repeatCounter = 0;
        setupLoop();
    }
}

} // namespace Morvex
