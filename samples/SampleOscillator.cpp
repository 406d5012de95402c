#include "SampleOscillator.h"

#include "engine/dsp/PitchLaw.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

SampleOscillator::SampleOscillator()
{
    setNumParameters (15);
    parameters[1] = 440.0f;
    parameters[7] = 1.0f;
}

void SampleOscillator::setInterpolator (const SincFIRManager* manager)
{
    kernels = manager;
    kernelSet = manager != nullptr ? manager->getKernelSet (0.0) : nullptr;
}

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
            readPointer = first - 3;
            numFrames = (double) sample->getNumSamples();
        }

        updateRange();
        setParameter (0, parameters[0]);
    }

    setupLoop();
}

void SampleOscillator::setParameter (int index, float value)
{
    if (! std::isfinite (value))
        value = 0.0f;

    parameters[(std::uint64_t) index] = value;

    switch (index)
    {
        case 0:
        case 1: updatePitch(); break;
        case 2:
            if (readPointer != nullptr)
            {
                currentSpeed = std::clamp ((double) value * sample->getSampleRate() * samplePeriod, 0.0, maxSpeed);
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
    if (parameters[10] >= 0.5f)
        return;

    if (readPointer == nullptr)
    {
        currentSpeed = loopSpeed = 0.0;
        refreshKernel();
        return;
    }

    const float root = sample->getRootNote() < 0.0f ? 60.0f : sample->getRootNote();
    const double base = (double) sample->getSampleRate() * (parameters[1] * 0.0022727272) * samplePeriod;
    const float e = parameters[0] + 69.0f - root;
    const auto bounded = [] (double speed) { return std::isfinite (speed) ? std::clamp (speed, 0.0, maxSpeed) : 0.0; };

    currentSpeed = bounded (noteToFrequency (e, (float) base));
    loopSpeed = loopActive() && activeLoop < sample->getNumLoops()
                    ? bounded (noteToFrequency (e + sample->getLoopTune (activeLoop), (float) base))
                    : currentSpeed;
    refreshKernel();
}

void SampleOscillator::updateRange()
{
    if (readPointer == nullptr)
        return;

    const double n = numFrames;
    auto start = (double) parameters[4] * n + (double) sample->getStartOffset();
    start = start < 0.0 ? 0.0 : std::min (start, std::max (0.0, n - 1.0));

    if (position == startPosition)
        position = start;

    startPosition = start;
    // Past the last frame there is only silence: the end stays within the sample.
    endPosition = std::clamp ((double) parameters[7] * n, 0.0, n);

    const double fadeInEnd = std::clamp (start + parameters[8], start, std::max (start, endPosition));
    fadeInSlope = fadeInEnd - start > 0.0 ? 1.0 / (fadeInEnd - start) : 1.0;
    fadeInEndMinus1 = fadeInEnd - 1.0;

    fadeOutStart = std::clamp (endPosition - parameters[9], start, std::max (start, endPosition));
    fadeOutSlope = endPosition - fadeOutStart > 0.0 ? 1.0 / (endPosition - fadeOutStart) : 1.0;
}

void SampleOscillator::setupLoop()
{
    crossfadeGain = 1.0f;
    loopLength = 0.0;

    if (readPointer != nullptr)
    {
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
                loopEndMinus8 = end - 8.0;
                loopStartInt = (std::int64_t) start;
                loopEndInt = (std::int64_t) end;

                // The crossfade reads one loop length back, so it never reaches before frame 0.
                const double fade = std::min ({ loopLength, loop.crossfade, start });

                if (fade > 0.0)
                {
                    crossfadeStart = end - fade;
                    crossfadeStep = (float) (1.0 / fade);
                }
                else
                {
                    crossfadeStart = end + 1.0;
                    crossfadeStep = 0.0f;
                }
            }
        }
    }

    if (! loopActive())
    {
        loopEnd = loopEndMinus8 = endPosition;
        loopStartInt = loopEndInt = (std::int64_t) endPosition;
        crossfadeStart = endPosition + 1.0;
        crossfadeStep = 0.0f;
    }

    updatePitch();
}

float SampleOscillator::read (double x) const noexcept
{
    const auto g = (std::int64_t) x;
    const int phase = (int) ((x - (double) g) * 256.0);
    return dotProduct8 (readPointer + g, kernelSet->getTaps (phase));
}

float SampleOscillator::readSeam (double x) const noexcept
{
    const auto g = (std::int64_t) x;
    const int phase = (int) ((x - (double) g) * 256.0);
    const auto* taps = kernelSet->getTaps (phase);
    const auto k = loopEndInt - g;

    if (k >= 8)
        return dotProduct8 (readPointer + g, taps);

    if (k <= 0) // a fractional loop end: the whole window lies past the seam
        return dotProduct8 (readPointer + g - (loopEndInt - loopStartInt), taps);

    return dotProduct8Wrapped (readPointer + g, readPointer + loopStartInt, (int) k, taps);
}

float SampleOscillator::fadeGain (double x) const noexcept
{
    // Only the first pass fades in: a loop that starts before the start position plays its
    // frames there at full level.
    if (x <= fadeInEndMinus1 && x >= startPosition)
        return (float) std::clamp ((x + 1.0 - startPosition) * fadeInSlope, 0.0, 1.0);

    if (x > fadeOutStart && ! loopActive())
        return (float) std::clamp ((endPosition - x) * fadeOutSlope, 0.0, 1.0);

    return 1.0f;
}

float SampleOscillator::readFaded (double x) const noexcept
{
    return x >= 0.0 && x < endPosition ? limit (read (x) * fadeGain (x)) : 0.0f;
}

// One output sample of the loop path; the position then moves by the speed plus fmOffset.
float SampleOscillator::loopSample (double fmOffset)
{
    if (position >= loopEnd && loopActive())
    {
        const auto playCount = sample->getLoopPlayCount (activeLoop);

        if (playCount <= 0 || repeatCounter < (std::uint32_t) playCount)
        {
            ++repeatCounter;
            crossfadeGain = 1.0f;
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

    if (position >= 0.0 && position < endPosition)
    {
        if (position >= crossfadeStart)
        {
            const float v = crossfadeGain;
            const auto g = (std::int64_t) position;
            const int phase = (int) ((position - (double) g) * 256.0);
            const auto earlier = dotProduct8 (readPointer + g - (loopEndInt - loopStartInt), kernelSet->getTaps (phase));
            value = limit (v * readSeam (position) + (1.0f - v) * earlier);
            crossfadeGain = std::max (0.0f, v - crossfadeStep * (float) currentSpeed);
        }
        else if (position >= loopEndMinus8)
        {
            value = limit (readSeam (position));
        }
        else
        {
            value = readFaded (position);
        }
    }

    position += fmOffset + currentSpeed;
    return value;
}

void SampleOscillator::processChannel (const float* fmInput, float* output, std::size_t count)
{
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

    const double blockEnd = (double) count * currentSpeed + position;

    if (position <= fadeInEndMinus1 && position >= startPosition)
    {
        for (std::size_t i = 0; i < count; ++i, position += currentSpeed)
            output[i] = readFaded (position);
    }
    else if (blockEnd > fadeOutStart && ! loopActive())
    {
        for (std::size_t i = 0; i < count; ++i, position += currentSpeed)
            output[i] = readFaded (position);
    }
    else if (blockEnd >= loopEndMinus8 || blockEnd >= crossfadeStart)
    {
        for (std::size_t i = 0; i < count; ++i)
            output[i] = loopSample (0.0);
    }
    else
    {
        // Nothing in reach this block: no fade, seam or end test per sample.
        const auto* taps = kernelSet;
        double x = position;

        for (std::size_t i = 0; i < count; ++i, x += currentSpeed)
        {
            const auto g = (std::int64_t) x;
            output[i] = limit (dotProduct8 (readPointer + g, taps->getTaps ((int) ((x - (double) g) * 256.0))));
        }

        position = x;
    }

    if (! loopActive() && position >= endPosition + currentSpeed)
        finished = true;
}

void SampleOscillator::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    finished = false;
    noteHeld = true;
    noteOffTrigger = parameters[12] >= 0.5f;
    position = startPosition;
    activeLoop = 0;
    repeatCounter = 0;
    setupLoop();
}

void SampleOscillator::noteOff (std::int64_t, int, int, float, std::int32_t)
{
    noteHeld = false;

    if (noteOffTrigger)
    {
        position = startPosition;
        activeLoop = 0;
        repeatCounter = 0;
        setupLoop();
    }
}

} // namespace Morvex
