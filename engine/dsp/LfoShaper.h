#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Morvex
{

/** The segment shaping shared by the LFOs: a phase f in -1..1 becomes a value through three
    straight segments (below the low break, above the high break, the middle otherwise), set up
    from a shape number and a symmetry, then the stateless shape steps (parabolic sine, four and
    eight steps).

    Shapes: 0 triangle, 1 sine, 2 square, 3 pulse, 4/6/7 falling saw (6 four steps, 7 eight
    steps), 5/8/9 rising saw (8 four steps, 9 eight steps); 10 to 14 and any other number use
    the triangle's segments (14: the rising saw's) unless the owner keeps earlier coefficients.
*/
struct LfoShaper
{
    float lowBreak = -1.0f, highBreak = 1.0f;
    float lowSlope = 0.0f, lowOffset = 0.0f, midSlope = 1.0f, midOffset = 0.0f, highSlope = 0.0f, highOffset = 0.0f;

    /** Sets the segments of `shape` at symmetry s (0..1). The sine's middle slope at the edge
        symmetry `sineEdge` (1 for the multi-shape LFO, 0 for the single one) is +1. */
    void setup (int shape, float s, float sineEdge) noexcept
    {
        auto set = [this] (float lb, float hb, float ls, float lo, float ms, float mo, float hs, float ho) {
            lowBreak = lb; highBreak = hb; lowSlope = ls; lowOffset = lo; midSlope = ms; midOffset = mo; highSlope = hs; highOffset = ho;
        };
        switch (shape)
        {
            case 1:
            {
                const float outer = 1.0f / (2.0f * s);
                const float middle = (s == sineEdge || s >= 1.0f) ? 1.0f : -1.0f / (2.0f - 2.0f * s);
                set (s - 1.0f, 1.0f - s, -outer, 1.0f - outer, middle, 0.0f, -outer, -1.0f + outer);
                break;
            }
            case 2: set (2.0f * s - 1.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, -1.0f); break;
            case 3: set (2.0f * s - 1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f); break;
            case 4: case 6: case 7:
                if (s == 0.0f)
                    set (-1.0f, 4.0f * s - 1.0f, 0.0f, 1.0f, -2.0f, -1.0f, 0.0f, -1.0f);
                else
                    set (-1.0f, 4.0f * s - 1.0f, 0.0f, 1.0f, -1.0f / (2.0f * s), 1.0f - 1.0f / (2.0f * s), 0.0f, -1.0f);
                break;
            case 5: case 8: case 9: case 14:
                if (s == 0.0f)
                    set (1.0f - 4.0f * s, 1.0f, 0.0f, -1.0f, 2.0f, -1.0f, 0.0f, 1.0f);
                else
                    set (1.0f - 4.0f * s, 1.0f, 0.0f, -1.0f, 1.0f / (2.0f * s), 1.0f - 1.0f / (2.0f * s), 0.0f, 1.0f);
                break;
            default: // the triangle
            {
                const float outer = 1.0f / s;
                const float middle = s >= 1.0f ? -1.0f : -1.0f / (1.0f - s);
                set (s - 1.0f, 1.0f - s, outer, outer, middle, 0.0f, outer, -outer);
                break;
            }
        }
    }

    /** The three-segment value of phase f. */
    float segments (float f) const noexcept
    {
        if (f < lowBreak)
            return lowSlope * f + lowOffset;
        if (f > highBreak)
            return highSlope * f + highOffset;
        return midSlope * f + midOffset;
    }

    /** The stateless shape steps applied to a segment value. */
    static float shapeSteps (int shape, float v) noexcept
    {
        switch (shape)
        {
            case 1: return v * (4.0f - 4.0f * std::abs (v));
            case 6: case 8: return std::ceil (-2.0f * v) * (2.0f / 3.0f) - 1.0f / 3.0f;
            case 7: case 9: return std::ceil (-4.0f * v) * (2.0f / 7.0f) - 1.0f / 7.0f;
            default: return v;
        }
    }

    /** The fade increment per block for a fade control c (> 0 in, < 0 out) over `seconds`. */
    static float fadeIncrementFor (float c, float seconds, float blockRate) noexcept
    {
        if (c == 0.0f)
            return 1.0f;
        if (c > 0.0f)
            return 1.0f / (c * c * c * c * seconds * blockRate);
        const float d = std::pow (1.0f + c, 4.0f) * seconds * blockRate;
        return d == 0.0f ? -1.0f : -1.0f / d;
    }

    /** The delay in blocks at a note-on; delays above 1000000 blocks are dropped. */
    static std::int64_t delayBlocks (double blocks) noexcept
    {
        return blocks > 1000000.0 || ! (blocks >= 0.0) ? 0 : (std::int64_t) blocks;
    }

    /** The phase locked to a song position w (in cycles): the triangle and the sine count from
        the cycle's middle. */
    static float lockedPhase (double w, int shape) noexcept
    {
        const float fraction = (float) (w - std::floor (w));
        if (shape == 0 || shape == 1)
            return 2.0f * fraction >= 1.0f ? 2.0f * fraction - 2.0f : 2.0f * fraction;
        return 2.0f * fraction - 1.0f;
    }

    /** Into -1..1 by steps of 2, in one operation; a non-finite phase restarts at -1. */
    static float wrapPhase (float f) noexcept
    {
        if (f >= -1.0f && f < 1.0f)
            return f;
        return std::isfinite (f) ? f - 2.0f * std::floor ((f + 1.0f) * 0.5f) : -1.0f;
    }
};

/** The step sequences of the LFOs (shape 12 glides between steps, shape 13 pulses each step). */
struct LfoStepSequencer
{
    int currentStep = -1;
    float stepOffset = 0.0f;

    struct Inputs
    {
        const std::vector<float>& table;
        int count;          // 1..table size
        float symmetry, slewUp, slewDown;
        float previous;     // the value the sequence continues from
    };

    /** One block: v is the segment value of the phase, l the phase increment; `target` and
        `increment` are the sequence's running target and slew increment. */
    float step (float v, float l, bool pulsePerStep, const Inputs& in, float& target, float& increment) noexcept
    {
        const int i = (int) std::trunc ((v + 1.0f) * 0.5f * (float) in.count - stepOffset);
        if (i > currentStep || i < currentStep - 1)
        {
            const int s = i < 0 ? 0 : std::min (i, in.count - 1);
            stepOffset = (i >= 0 && s % 2 == 1) ? 0.0f : in.symmetry;
            currentStep = s;
            const float item = in.table[(std::size_t) s];
            const float scale = (float) in.count * l;
            if (! pulsePerStep)
            {
                v = target;
                target = item;
                const float difference = item - v;
                increment = difference;
                if (difference > 0.0f && in.slewUp > 0.0f)
                    increment = scale * in.slewUp * difference;
                else if (difference < 0.0f && in.slewDown > 0.0f)
                    increment = scale * in.slewDown * difference;
            }
            else
            {
                v = 0.0f;
                target = item;
                increment = in.slewUp > 0.0f ? scale * in.slewUp * item : item;
            }
        }
        else
        {
            v = in.previous;
        }

        v += increment;
        if ((increment > 0.0f && v > target) || (increment < 0.0f && v < target) || increment == 0.0f)
        {
            v = target;
            if (pulsePerStep && target != 0.0f) // the pulse turns to its fall
            {
                const float previousTarget = target;
                target = 0.0f;
                increment = in.slewDown > 0.0f ? (float) in.count * l * in.slewDown * -previousTarget : -previousTarget;
            }
        }
        return v;
    }
};

} // namespace Morvex
