#pragma once

#include "engine/dsp/PitchLaw.h"
#include "engine/dsp/SincFIR.h"
#include "samples/Sample.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

/** What the sample players (the sample oscillator and the streaming generator) compute alike:
    speeds from the pitch and the play range with its fades. */
struct SamplePlayback
{
    // A kernel's window at any frame of a sample stays inside the sample's silent pads.
    static_assert (SampleData::padFrames >= SincFIR::numTaps - SincFIR::tapsBefore, "the pads must hold a window");

    /** The fastest read speed (source samples per output sample) any player uses. */
    static constexpr double maxSpeed = 1024.0;

    /** A speed made safe: non-finite gives 0, the rest is limited to 0..maxSpeed. */
    static double boundedSpeed (double speed) noexcept
    {
        return std::isfinite (speed) ? std::clamp (speed, 0.0, maxSpeed) : 0.0;
    }

    /** A modulated step made safe: non-finite gives 0, the rest is limited to +-maxSpeed, so a
        position stays a finite number of frames however deep the modulation. */
    static double boundedStep (double step) noexcept
    {
        return std::isfinite (step) ? std::clamp (step, -maxSpeed, maxSpeed) : 0.0;
    }

    /** The speed for a note (with `extraSemitones`, a loop's tune) at tune Hz of note 69:
        sample rate x sample period x (tune / 440) x 2^((note - root) x key tracking / 12), the
        root 60 when the sample gives none. */
    static double speedFor (const Sample& sample, float note, float tune, float samplePeriod, float extraSemitones = 0.0f)
    {
        const float root = sample.getRootNote() < 0.0f ? 60.0f : sample.getRootNote();
        const double base = (double) sample.getSampleRate() * (tune * 0.0022727272) * samplePeriod;
        const float semitones = (note - root) * sample.getPitchKeyTracking();
        return boundedSpeed (noteToFrequency (semitones + 69.0f + extraSemitones, (float) base));
    }

    /** The speed of the fixed-rate mode: rate x the sample's rate x sample period. */
    static double fixedSpeed (const Sample& sample, float rate, float samplePeriod)
    {
        return boundedSpeed ((double) rate * sample.getSampleRate() * samplePeriod);
    }

    /** A loop's crossfade as the players apply it: from `start` to the loop end each frame
        fades from itself (gain 1 at the start) to the frame one loop length earlier (gain 0 at
        the loop end), by `step` per frame. A step of 0 means no crossfade. */
    struct Crossfade
    {
        double start;
        float step;
    };

    /** The reading at g + fraction of a looped source (the window is frames g - 23 .. g + 24 of
        `frames`, which points at frame 0) as if the loop [loopStart, loopEnd) were unrolled:
        frames from the loop end on continue from the loop start, as often as a short loop needs;
        once the loop has wrapped (and g lies in it), frames before the loop start are the loop's
        last frames, as the crossfade left them. Only frames of the loop, of the crossfade's
        sources or of the plain window are read. */
    static float readLooped (const float* frames, std::int64_t g, double fraction, const SincFIR& kernel,
                             std::int64_t loopStart, std::int64_t loopEnd, bool wrapped, Crossfade crossfade = { 0.0, 0.0f }) noexcept
    {
        constexpr int before = SincFIR::tapsBefore, after = SincFIR::numTaps - 1 - before;
        const auto length = loopEnd - loopStart;
        const bool startSide = wrapped && g >= loopStart && g - before < loopStart;

        if (length <= 0 || (g + after < loopEnd && ! startSide))
            return kernel.read (frames + g - before, fraction);

        alignas (32) float window[SincFIR::numTaps];

        for (int t = 0; t < SincFIR::numTaps; ++t)
        {
            auto f = g - before + t;

            if (f >= loopEnd)
            {
                f = loopStart + (f - loopEnd) % length;
            }
            else if (startSide && f < loopStart)
            {
                f = loopEnd - 1 - (loopStart - 1 - f) % length;

                if (crossfade.step > 0.0f && (double) f >= crossfade.start)
                {
                    const float v = std::min (1.0f, (float) (loopEnd - f) * crossfade.step);
                    window[t] = v * frames[f] + (1.0f - v) * frames[f - length];
                    continue;
                }
            }

            window[t] = frames[f];
        }

        return kernel.read (window, fraction);
    }

    /** The play range in frames and its linear fades. */
    struct Range
    {
        double start = 0.0, end = 0.0;
        double fadeInEndMinus1 = -1.0, fadeInSlope = 1.0;
        double fadeOutStart = 0.0, fadeOutSlope = 1.0;

        /** start and end as given (end below start counts as start); fades of the given lengths
            kept inside the range. */
        static Range make (double start, double end, double fadeIn, double fadeOut)
        {
            Range r;
            r.start = start;
            r.end = end;
            const double top = std::max (start, end);
            const double fadeInEnd = std::clamp (start + fadeIn, start, top);
            r.fadeInSlope = fadeInEnd - start > 0.0 ? 1.0 / (fadeInEnd - start) : 1.0;
            r.fadeInEndMinus1 = fadeInEnd - 1.0;
            r.fadeOutStart = std::clamp (end - fadeOut, start, top);
            r.fadeOutSlope = end - r.fadeOutStart > 0.0 ? 1.0 / (end - r.fadeOutStart) : 1.0;
            return r;
        }

        /** The fade-in gain of the first pass (from the start to the fade-in end). */
        bool inFadeIn (double x) const noexcept { return x <= fadeInEndMinus1 && x >= start; }
        float fadeInGain (double x) const noexcept { return (float) std::clamp ((x + 1.0 - start) * fadeInSlope, 0.0, 1.0); }
        float fadeOutGain (double x) const noexcept { return (float) std::clamp ((end - x) * fadeOutSlope, 0.0, 1.0); }
    };
};

} // namespace Morvex
