/*
 * Fills each block by first continuing the grains already in use and then starting those due
 * within it, each rendered at once from its own start sample. The countdown to the next start
 * carries over from block to block, and the scan position moves once per block after the grains
 * are done. The grains and the scan position share one active loop and one loop counter, so a jump
 * made by one counts for all. A sample and a kernel table must both be set before anything sounds.
 */
#include "GrainOscillator.h"

#include "engine/dsp/DspRandom.h"
#include "engine/dsp/PitchLaw.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

GrainOscillator::GrainOscillator()
{
    setNumParameters (25);
    parameters[9] = 1.0f;
}

float GrainOscillator::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const auto duration = AudioObject::prepare (newSampleRate, newBlockSize);
    oneMillisecond = 0.001f * sampleRate;
    tenSeconds = 10.0f * sampleRate;
    return duration;
}

float GrainOscillator::toValue (int index, float x) const
{
    switch (index)
    {
        case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 12: case 16: case 17: case 18: case 24:
            return std::clamp (x, 0.0f, 1.0f);
        case 13: case 14: case 15: case 19:
            return std::clamp (x, -1.0f, 1.0f);
        case 20: case 21: case 22: case 23:
            return std::clamp (x * x, 0.0f, 1.0f);
        default:
            return x;
    }
}

// Every curve gives 1 at x = 1. At x = 0 shape 5 still gives 1 and shape 2 gives 0.08 (y is -0.5,
// so 0.92 * -0.5 + 0.54); the others give 0.
float GrainOscillator::window (int shape, float x) noexcept
{
    switch (shape)
    {
        case 1: { const float y = x - 0.5f; return (2.0f - 2.0f * std::abs (y)) * y + 0.5f; }
        case 2: { const float y = x - 0.5f; return (1.84f - 1.84f * std::abs (y)) * y + 0.54f; }
        case 3: return x;
        case 4: return x * x;
        case 5: return 1.0f;
        default: { const float y = x * 0.5f; return y * (4.0f - 4.0f * std::abs (y)); }
    }
}

double GrainOscillator::speedForPitch (double pitch, double offset) const noexcept
{
    const double rate = readPointer != nullptr ? (double) sample->getSampleRate() * samplePeriod : 1.0;
    const double tracking = readPointer != nullptr ? (double) sample->getPitchKeyTracking() : 1.0;
    // Key tracking scales only the distance from the root note, not the offset: with tracking 0.5,
    // a pitch 12 above the root and an offset of 2 give 6 + 2 semitones. The tune factor is 1/440,
    // so 440 Hz gives 1.
    const double speed = rate * noteToFrequency ((float) ((pitch - parameters[4]) * tracking + offset + 69.0), parameters[1] * 0.0022727272f);
    return SamplePlayback::boundedSpeed (speed);
}

void GrainOscillator::setInterpolator (const SincFIRManager* manager)
{
    kernels = manager;
    linearSet = manager != nullptr ? manager->getKernelSet (0.0) : nullptr;
}

void GrainOscillator::setSample (const Sample* newSample, int channel)
{
    sample = newSample;
    readPointer = nullptr;
    numFrames = 0.0;
    parameters[4] = 60.0f;

    if (sample != nullptr)
    {
        const auto ch = channel >= 0 && sample->getNumChannels() > (std::uint64_t) channel ? (std::uint64_t) channel : 0;

        if (const auto* first = sample->getReadPointer (ch))
        {
            readPointer = first;
            numFrames = (double) sample->getNumSamples();
            parameters[4] = sample->getRootNote() < 0.0f ? 60.0f : sample->getRootNote();
        }
    }

    // The order matters: the speed needs the root note set above, and the loop falls back to the
    // end that updateRange sets.
    setParameter (0, parameters[0]);
    updateRange();
    setupLoop();
}

void GrainOscillator::setParameter (int index, float value)
{
    if (! std::isfinite (value))
        value = 0.0f;

    parameters[(std::uint64_t) index] = value;

    switch (index)
    {
        case 0:
            basePitch = readPointer != nullptr ? value : 0.0;
            baseSpeed = speedForPitch (value);
            break;
        case 1: baseSpeed = speedForPitch (parameters[0]); break;
        case 5: case 9: updateRange(); break;
        case 11: windowShape = (int) value; break;
        // The grain length times this factor is the interval between starts: density 0 gives 20
        // lengths, 0.5 gives one, and 1 gives 0.05, so 20 grains start per length.
        case 12: densityFactor = 20.0f * std::pow (0.0025f, value); break;
        case 13:
            if (readPointer != nullptr)
                positionOffset = (end - start) * value;
            break;
        default: break;
    }
}

void GrainOscillator::updateRange()
{
    if (readPointer == nullptr)
        return;

    const double n = numFrames;
    double newStart = (double) sample->getStartOffset() + n * parameters[5];

    if (newStart > n)
        newStart = std::max (0.0, n - 1.0);

    if (parameters[5] < 0.0f || newStart < 0.0)
        newStart = 0.0;

    // Has to be compared before start changes: a scan still waiting at the old start follows it,
    // one that has moved stays where it is.
    if (scanPosition == start)
        scanPosition = newStart;

    start = newStart;
    end = std::clamp (n * parameters[9], 0.0, n); // the sample holds nothing past its length
}

void GrainOscillator::setupLoop()
{
    loopLength = 0.0;
    loopEnd = end;
    double loopStart = end;

    if (readPointer != nullptr && activeLoop < sample->getNumLoops() && sample->getLoopType (activeLoop) != 0)
    {
        loopEnd = std::min (numFrames, std::trunc ((double) parameters[8]) + sample->getLoopEnd (activeLoop));
        loopStart = std::max (0.0, std::min (loopEnd, std::trunc ((double) parameters[7]) + sample->getLoopStart (activeLoop)));
        loopLength = loopEnd - loopStart;
    }

    loopStartInt = (std::int64_t) std::max (0.0, loopStart);
    loopEndInt = (std::int64_t) std::max (0.0, loopEnd);
}

bool GrainOscillator::applyLoop (double& position)
{
    if (position < loopEnd || readPointer == nullptr || sample->getNumLoops() == 0 || activeLoop >= sample->getNumLoops())
        return false;

    const auto playCount = sample->getLoopPlayCount (activeLoop);

    // A play count of 0 or less loops without end; with 2, two jumps are made and the third
    // arrival moves on to the next loop.
    if (playCount <= 0 || loopCounter < (std::uint32_t) playCount)
    {
        position -= loopLength;
        ++loopCounter;
        return true;
    }

    ++activeLoop;
    loopCounter = 0;
    setupLoop();
    return false;
}

void GrainOscillator::startGrain (Grain& grain)
{
    auto& random = DspRandom::forThisThread();
    const double keyTracking = noteToFrequency (keyTrackOffset * parameters[19] + 69.0f, 1.0f);
    // Before randomness and key tracking, parameter 16 spans 1 ms to 10 s: 0 gives 0.0001 of the
    // ten seconds, 0.5 gives 0.01 (100 ms) and 1 gives all of it.
    const double length = std::pow (10000.0, (double) (random.nextBipolar() * parameters[23] + parameters[16])) * 0.0001
                          * tenSeconds / keyTracking;
    // At least a millisecond; at most about 6 hours, so the countdowns stay in range.
    const double len = std::clamp (std::isfinite (length) ? length : 0.0, (double) oneMillisecond, 1.0e9);

    // The added 1 keeps the step divisions below from dividing by zero. With len 1000, ramp 0.5
    // and symmetry 0.25, the attack is 126, the release 376 and the sustain 498. At full ramp the
    // sustain comes out at 0 or below and lasts one sample.
    const double ramps = len * parameters[17];
    grain.attackLength = (std::int32_t) (ramps * parameters[18]) + 1;
    grain.releaseLength = (std::int32_t) ((1.0f - parameters[18]) * ramps) + 1;
    grain.sustainLength = (std::int32_t) (float) (len - grain.attackLength - grain.releaseLength);
    grain.attackStep = 1.0f / (float) grain.attackLength;
    grain.releaseStep = -1.0f / (float) grain.releaseLength;

    double position = (end - start) * parameters[21] * random.nextBipolar() + scanPosition + positionOffset;

    // Written as a negation so that a position that is not a number also falls back to the start.
    if (! (position >= start))
        position = start;
    else if (position >= end)
        position = std::max (start, end - 1.0);

    grain.position = position;
    grain.pitchOffset = (random.nextBipolar() * parameters[20] + parameters[15]) * 48.0;
    grain.startSpeed = speedForPitch (basePitch, grain.pitchOffset);
    grain.envelope = 0.0f;
    grain.step = 0.0f;
    grain.stage = 0;
    grain.wrapped = false;
    // Samples still to wait, counted from the start of the block; 0 or less starts at once.
    grain.countdown = nextGrainTime;
    // At least 1, or the start loop in processChannel might not move on.
    grainInterval = std::max<std::int32_t> (1, (std::int32_t) std::min (len * densityFactor, 1.0e9));
}

void GrainOscillator::renderGrain (Grain& grain, const float* fmInput, float* output, std::size_t count)
{
    if (grain.stage == 4)
        return;

    grain.speed = speedForPitch (basePitch, grain.pitchOffset);
    grain.kernelSet = kernels != nullptr ? kernels->getKernelSet (grain.speed) : linearSet;
    const float fm = fmInput != nullptr ? parameters[3] * 64.0f : 0.0f;

    for (std::size_t i = 0; i < count; ++i)
    {
        if (grain.countdown <= 0)
        {
            switch (grain.stage)
            {
                case 0: grain.stage = 1; grain.step = grain.attackStep; grain.countdown = grain.attackLength; break;
                case 1: grain.stage = 2; grain.step = 0.0f; grain.countdown = grain.sustainLength; break;
                case 2: grain.stage = 3; grain.step = grain.releaseStep; grain.countdown = grain.releaseLength; break;
                default: grain.stage = 4; grain.step = 0.0f; grain.envelope = 0.0f; grain.countdown = 0; return;
            }
        }

        --grain.countdown;

        // A waiting grain neither sounds nor moves until its start sample.
        if (grain.stage == 0)
            continue;

        grain.envelope += grain.step;

        if (grain.position >= loopEnd)
            grain.wrapped = applyLoop (grain.position);

        const double x = grain.position;

        // Outside this range the grain is silent, yet its envelope and position run on, so it
        // still reaches the free stage.
        if (x >= 0.0 && x < end)
        {
            const auto g = (std::int64_t) x;
            const float value = SamplePlayback::readLooped (readPointer, g, x - (double) g, *grain.kernelSet, loopStartInt,
                                                            loopEndInt, grain.wrapped);

            output[i] += value * window (windowShape, grain.envelope);
        }

        const double step = (fmInput != nullptr ? (double) (fmInput[i] * fm) : 0.0) + grain.speed;
        grain.position += SamplePlayback::boundedStep (step);
    }
}

void GrainOscillator::processChannel (const float* fmInput, float* output, std::size_t count)
{
    std::fill (output, output + count, 0.0f);

    if (readPointer == nullptr || linearSet == nullptr)
        return;

    // Must come before the starts below, since those render their grain themselves and it would
    // otherwise be rendered twice.
    for (auto& grain : grains)
        renderGrain (grain, fmInput, output, count);

    // With count 64, a start due at 10 and an interval of 20, grains start at 10, 30 and 50; the
    // next, at 70, becomes 6 in the following block.
    while (nextGrainTime < (std::int32_t) count)
    {
        const auto free = std::find_if (grains.begin(), grains.end(), [] (const Grain& g) { return g.stage == 4; });

        if (free != grains.end())
        {
            startGrain (*free);
            scanSpeed = std::clamp ((DspRandom::forThisThread().nextBipolar() * parameters[22] + parameters[14]) * 10.0, -10.0, 10.0);
            renderGrain (*free, fmInput, output, count);
            nextGrainTime += grainInterval;
            continue;
        }

        // Every grain is busy: the start waits for the next block, and the sustaining grains are
        // shortened by one block so that one becomes free.
        if (nextGrainTime < 0)
        {
            // A negative time means the start was already put off in an earlier block. Setting it
            // to 0 keeps the delay from piling up into a burst of starts later.
            nextGrainTime = 0;

            for (auto& grain : grains)
                if (grain.stage == 2 && grain.countdown > (std::int32_t) count)
                    grain.countdown -= (std::int32_t) count;
        }

        break;
    }

    // The loop applies to the place actually read, scan plus offset; the offset is taken off again
    // before storing.
    double g = scanPosition + positionOffset;
    applyLoop (g);
    scanPosition = scanSpeed * baseSpeed * (double) count + g - positionOffset;
    nextGrainTime -= (std::int32_t) count;
}

void GrainOscillator::noteOn (std::int64_t, int, int note, float noteOffset, float, std::int32_t, std::int32_t)
{
    scanPosition = start;
    activeLoop = 0;
    loopCounter = 0;
    keyTrackOffset = (float) note + noteOffset - 60.0f;
    setupLoop();

    // Cuts sounding grains off without a release, so the new note has all 30 to use.
    for (auto& grain : grains)
        grain.stage = 4;

    nextGrainTime = 0;
    grainInterval = 0;
}

} // namespace Morvex
