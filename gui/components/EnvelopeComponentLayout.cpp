/*
 * Turns the stages' values into pixel positions and a curve path. The steps depend on each other:
 * scales come from the extent of the stages, handle positions use the scales, and the curve joins
 * the positions. Positions are worked out in unscaled units with y negative upwards, and are
 * converted to pixels at the end. The results stay in the stages, xScale, yScale and curve until
 * needsLayout is raised again.
 */
#include "EnvelopeComponent.h"

#include <cmath>

// Layout of the envelope editor: scales, handle positions and the curve, recomputed lazily.

namespace corvant
{
namespace
{
bool isFinite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }
} // namespace

void EnvelopeComponent::layoutIfNeeded()
{
    layoutIfNeeded (getLocalBounds());
}

void EnvelopeComponent::layoutIfNeeded (juce::Rectangle<int> area)
{
    if (! needsLayout)
        return;

    updateScale (area);
    updateHandlePositions (area);
    updateCurvePath();
    setNeedsLayout (false);
}

void EnvelopeComponent::updateScale (juce::Rectangle<int> area)
{
    const size_t n = fixZoomWidth ? stages.size() : (size_t) getActiveStageCount();
    float w = 0.0f, widest = 0.0f, h = 0.0f, highest = 0.0f;

    // Relative stages add to the running length, while absolute and slave ones start a new one.
    // Two relative bounds of 1 give 2; an absolute stage with offset 0.5 and bounds 1 then
    // restarts at 1.5, and the extent stays 2. Limited stages add nothing, as they stay within the
    // previous bounds.
    const auto extend = [] (const StageDirection& d, float& run, float& most)
    {
        if (d.behaviour == absoluteBehaviour || d.behaviour == slaveBehaviour)
        {
            most = juce::jmax (most, run);
            run = d.offset + d.bounds;
        }
        else if (d.behaviour != limitBehaviour)
        {
            run += d.bounds + (d.offset > 0.0f ? d.offset : 0.0f);
        }
    };

    for (size_t i = 0; i < n; ++i)
    {
        extend (stages[i].directions[rateAxis], w, widest);
        extend (stages[i].directions[levelAxis], h, highest);
    }

    xExtent = juce::jmax (widest, w);
    yExtent = juce::jmax (highest, h);

    // The negated comparison also catches NaN, and an envelope without stages gets an extent of 1,
    // so the divisions below have a usable divisor.
    if (! (xExtent > 0.0f) || ! std::isfinite (xExtent))
        xExtent = 1.0f;

    if (! (yExtent > 0.0f) || ! std::isfinite (yExtent))
        yExtent = 1.0f;

    const float innerWidth = (float) area.getWidth() - (insetTopLeft.x + insetBottomRight.x) - 1.0f;
    const float innerHeight = (float) area.getHeight() - (insetTopLeft.y + insetBottomRight.y) - 1.0f;
    const float zoom = parameters[zoomSlot].getValue();

    // Zoom is the visible fraction of the extent: 400 pixels, a zoom of 0.5 and an extent of 2
    // give 400 pixels per unit.
    xScale = innerWidth / (zoom > 0.01f ? zoom : 0.01f) / xExtent;
    yScale = innerHeight / yExtent;
}

void EnvelopeComponent::updateHandlePositions (juce::Rectangle<int> area)
{
    const int active = getActiveStageCount();

    if (lastStageLevelIsAlwaysZero && active > 0)
        stages[(size_t) active - 1].directions[levelAxis].setValue (0.0f);

    const auto slopeBoundsOf = [] (Stage& s)
    {
        const float b = s.directions[levelAxis].bounds;
        // The sign lets mouseDrag treat an upward move alike on both kinds of segment: negative
        // when the segment rises on screen, positive otherwise.
        s.directions[slopeAxis].bounds = s.start.y > s.handle.y ? -b : b;
    };

    for (size_t i = 0; i < stages.size(); ++i)
    {
        auto& s = stages[i];
        auto& rate = s.directions[rateAxis];
        auto& level = s.directions[levelAxis];
        s.handle = { rate.getValue() * rate.bounds, -(level.getValue() * level.bounds) };

        if (i == 0)
        {
            s.start = { 0.0f, s.handle.y };
        }
        else
        {
            s.start = stages[i - 1].handle;

            if (rate.behaviour == relativeBehaviour || rate.behaviour == limitBehaviour)
            {
                s.handle.x += s.start.x;
            }
            else if (rate.behaviour == slaveBehaviour)
            {
                // A slave rate moves its segment's start, and the previous handle with it.
                for (size_t k = i; k >= 1 && stages[k].directions[rateAxis].behaviour == slaveBehaviour; --k)
                {
                    // Earlier handles already include their offset, which is taken off again;
                    // stage i gets its own only after this loop. With a handle at 3 and an offset
                    // of 0.5, the segment starts at 3 and ends at 3.5.
                    const float v = stages[k].handle.x - (k == i ? 0.0f : stages[k].directions[rateAxis].offset);
                    stages[k].start.x = v;
                    stages[k - 1].handle.x = v;
                }
            }

            if (level.behaviour == relativeBehaviour || level.behaviour == limitBehaviour)
            {
                s.handle.y += s.start.y;
            }
            else if (level.behaviour == slaveBehaviour)
            {
                s.start.y = stages[i - 1].handle.y;
                // The general offset step below subtracts this offset again, so a slave level ends
                // at the previous handle's height.
                s.handle.y = s.start.y + level.offset;
            }
        }

        s.handle.x += rate.offset;
        s.handle.y -= level.offset;

        if (i > 0)
        {
            const auto& prev = stages[i - 1].directions;

            if (rate.behaviour == limitBehaviour)
                s.handle.x = juce::jmin (juce::jmax (s.handle.x, prev[rateAxis].offset), prev[rateAxis].offset + prev[rateAxis].bounds);

            if (level.behaviour == limitBehaviour)
                s.handle.y = juce::jmin (juce::jmax (s.handle.y, -prev[levelAxis].offset - prev[levelAxis].bounds), -prev[levelAxis].offset);
        }

        slopeBoundsOf (s);
    }

    // The envelope starts at the level where its last active stage ends.
    if (active > 0)
    {
        stages[0].start = { 0.0f, stages[(size_t) active - 1].handle.y };
        // The sign found in the loop came from a provisional start level, so it is computed again.
        slopeBoundsOf (stages[0]);
    }

    const float left = (float) area.getX() + insetTopLeft.x;
    const float bottom = (float) (area.getY() + area.getHeight()) - insetBottomRight.y;

    for (auto& s : stages)
    {
        s.start = { left + s.start.x * xScale, bottom + s.start.y * yScale };
        s.handle = { left + s.handle.x * xScale, bottom + s.handle.y * yScale };
    }
}

void EnvelopeComponent::updateCurvePath()
{
    curve.clear();
    const int active = getActiveStageCount();

    if (active == 0 || ! isFinite (stages[0].start))
        return;

    curve.startNewSubPath (stages[0].start);

    // The whole envelope spans at most 1 / 0.01 component widths.
    const int maxSteps = (getWidth() + 2) * 100;
    const float zoom = juce::jmax (parameters[zoomSlot].getValue(), 0.01f);

    for (int i = 0; i < active; ++i)
    {
        auto& s = stages[(size_t) i];

        if (! isFinite (s.start) || ! isFinite (s.handle))
            break;

        walkSegment (s, zoom, maxSteps);
    }
}

void EnvelopeComponent::walkSegment (Stage& s, float zoom, int maxSteps)
{
    const float dx = s.handle.x - s.start.x, dy = s.handle.y - s.start.y;
    const float f = dx >= 0.0f ? 1.0f : -1.0f;
    const bool parked = dx == 0.0f || dy == 0.0f;
    // A segment without width or height has no bend to edit, so its slope handle is parked outside
    // the component.
    s.slopeHandlePosition = parked ? juce::Point<float> (-100.0f, -100.0f) : juce::Point<float> (s.start.x + dx / 2.0f, s.start.y);

    // The recurrence runs over whole pixels: a segment narrower than one pixel is crossed in
    // one step, so c / width stays within the slope's range and 10^(c / width) stays finite.
    const float width = juce::jmax (std::abs (dx), 1.0f);
    const float c = 3.0f * clampTo (s.directions[slopeAxis].getValue(), -1.0f, 1.0f);

    if (dx == 0.0f)
    {
        s.curveIncrement = -100.0f;
        s.curveMultiplier = 1.0f;
    }
    else if (! (std::abs (c) >= 0.001f))
    {
        // Near zero slope the exponential form would divide by almost nothing, so the segment
        // becomes a straight line. The negated test sends NaN here too.
        s.curveIncrement = -1.0f / width;
        s.curveMultiplier = 1.0f;
    }
    else
    {
        // e runs from 1 at the start to 0 after width steps. With slope 1 and width 100, bigC is
        // 1000 and e is still about 0.97 halfway, so most of the change comes late. A negative
        // slope puts it early.
        const float bigC = std::pow (10.0f, c);
        s.curveMultiplier = std::pow (10.0f, c / width);
        s.curveIncrement = (s.curveMultiplier - 1.0f) * bigC / (1.0f - bigC);
    }

    const float endX = std::floor (s.handle.x) - 1.0f;
    const float threshold = zoom * 0.001f;
    const int steps = (int) juce::jmin (width + 2.0f, (float) maxSteps);
    bool slopeFound = parked;
    float e = 1.0f;
    float x = std::floor (s.start.x);
    // The impossible previous step makes the first comparison differ, so the walk's first point is
    // added once it has a second.
    juce::Point<float> last, previousStep (1000.0f, -1000.0f);

    // Only the corners of the walk are added: a point whose step continues the previous one
    // lies on the line already drawn.
    for (int n = 0; n < steps && (f > 0.0f ? x < endX : x > endX); ++n, x += f)
    {
        const juce::Point<float> point (x, s.start.y + dy - e * dy);

        if (n > 0)
        {
            const auto step = point - last;

            if (std::abs (step.x - previousStep.x) > threshold || std::abs (step.y - previousStep.y) > threshold)
                curve.lineTo (last);

            previousStep = step;
        }

        if (! slopeFound && (f > 0.0f ? x >= s.slopeHandlePosition.x : x <= s.slopeHandlePosition.x))
        {
            s.slopeHandlePosition.y = point.y;
            slopeFound = true;
        }

        last = point;
        e = e * s.curveMultiplier + s.curveIncrement;
    }

    // A short walk can end before it reaches the middle; the handle then takes the mean height.
    if (! slopeFound)
        s.slopeHandlePosition.y = s.start.y + dy / 2.0f;

    curve.lineTo (std::floor (s.handle.x), s.handle.y);
}

} // namespace corvant
