/*
 * Turns stage values into pixel positions and paths, and paints them with the clock grid and the
 * loop bands. updatePaths calls computeScale before layoutStages, which needs the extents and
 * scales, and then walks the active stages to build the fill and the outline. Layout works in
 * stage units with negative y pointing up, and converts to pixels only at the end. Painting reuses
 * the stored paths, handle positions and clock divisions without recomputing them, so it shows the
 * state of the last updatePaths.
 */
#include "EnvelopeComponent2.h"

#include <cmath>

namespace corvant
{

namespace
{
constexpr float pixelLimit = 1.0e6f;

// Applied inside each jlimit call here, because NaN fails both limit comparisons and would
// otherwise pass straight through.
float finiteOr (float v, float fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}
} // namespace

// Unit y is 0 at the bottom edge and negative above it: with a bottom of 100 and a yScale of 80,
// -0.5 lands on pixel 60.
juce::Point<float> EnvelopeComponent2::toPixels (juce::Point<float> units, juce::Rectangle<int> area) const
{
    // Values far outside the curve (a host, a block) stay within a range the renderer handles.
    return { juce::jlimit (-pixelLimit, pixelLimit, finiteOr (units.x * xScale + (float) area.getX(), 0.0f)),
             juce::jlimit (-pixelLimit, pixelLimit, finiteOr (units.y * yScale + (float) area.getBottom(), 0.0f)) };
}

void EnvelopeComponent2::computeScale (juce::Rectangle<int> area)
{
    // Counting all slots keeps the scale steady while stages are added or removed; counting the
    // active ones lets them fill the width.
    const size_t count = fixZoomWidth ? getNumStageSlots() : getActiveCount();
    float runX = 0.0f, maxX = 0.0f, runY = 0.0f, maxY = 0.0f;

    for (size_t i = 0; i < count; ++i)
    {
        const auto& dx = stages[i].directions[horizontal];
        const auto& dy = stages[i].directions[vertical];

        if (dx.behaviour == relative)
        {
            runX += juce::jmax (dx.offset, 0.0f) + dx.bounds;
        }
        else if (dx.behaviour == limit)
        {
            if (dy.behaviour == relative)
                runY += juce::jmax (dy.offset, 0.0f) + dy.bounds;
            else if (dy.behaviour != limit)
                runY = dy.offset + dy.bounds;
        }
        else
        {
            // Any other behaviour sets the position outright and may move it back, which is why
            // the maximum is tracked separately. Three relative stages with bounds 1 and offset 0
            // give an extent of 3, so 600 pixels make an xScale of 200.
            runX = dx.offset + dx.bounds;
        }

        maxX = juce::jmax (maxX, runX);
        maxY = juce::jmax (maxY, runY);
    }

    // An empty or non-finite extent becomes 1, so the divisions below have a usable divisor.
    xExtent = maxX > 0.0f && std::isfinite (maxX) ? maxX : 1.0f;
    yExtent = maxY > 0.0f && std::isfinite (maxY) ? maxY : 1.0f;
    xScale = (float) area.getWidth() / xExtent;
    yScale = (float) area.getHeight() / yExtent;
}

void EnvelopeComponent2::layoutStages (juce::Rectangle<int> area)
{
    const size_t slots = getNumStageSlots(), active = getActiveCount();

    if (slots == 0)
        return;

    // Stored in the stage itself, not just in the drawing, and without telling the listeners.
    if (lastStageLevelMode == levelZero && active > 0)
        stages[active - 1].directions[vertical].setValue (0.0f);

    // Inactive slots are laid out too, as insertStage reads the area of the slot just past the
    // active ones when it appends a stage.
    std::vector<juce::Point<float>> starts (slots), ends (slots);

    auto setSlopeBounds = [this, &starts, &ends] (size_t i)
    {
        auto& s = stages[i];
        const float b = s.directions[vertical].bounds;
        s.directions[slope].bounds = starts[i].y > ends[i].y ? -b : b; // rising: the start lies below the end
    };

    for (size_t i = 0; i < slots; ++i)
    {
        const auto& dx = stages[i].directions[horizontal];
        const auto& dy = stages[i].directions[vertical];
        float endX = dx.getValue() * dx.bounds;
        float endY = -(dy.getValue() * dy.bounds);
        // The start level of stage 0 is provisional; the switch on firstStageLevelMode further
        // down settles it.
        auto start = i == 0 ? juce::Point<float> (0.0f, endY) : ends[i - 1];

        if (i > 0)
        {
            // Take a previous end of 0.5, a value of 0.3, bounds 1 and no offset: relative ends at
            // 0.8, absolute at 0.3, and abslimit at 0.5 because it may not go back.
            switch (dx.behaviour)
            {
                case relative:
                case limit:
                    endX += start.x;
                    break;
                case slave:
                {
                    // The run of slave stages ending here starts where this stage ends.
                    float x = endX;

                    // Also pulls the end of the stage before the run along. If stages 1 and 2 are
                    // slaves without offsets and stage 2 yields 2.0, the ends of stages 0 and 1
                    // both become 2.0. Stopping at k = 1 keeps k - 1 valid.
                    for (size_t k = i; k >= 1 && stages[k].directions[horizontal].behaviour == slave; --k)
                    {
                        if (k != i)
                            x = endX - stages[k].directions[horizontal].offset;

                        // The current stage's start is still in the local variable and is stored
                        // after the switches, so writing starts[k] here would be lost.
                        if (k == i)
                            start.x = x;
                        else
                            starts[k].x = x;

                        ends[k - 1].x = x;
                    }
                    break;
                }
                case abslimit:
                    endX = juce::jmax (ends[i - 1].x, endX);
                    break;
                default:
                    break;
            }

            switch (dy.behaviour)
            {
                case relative:
                case limit:
                    endY += start.y;
                    break;
                case slave:
                    start.y = ends[i - 1].y;
                    // The offset added here is subtracted again after the switch, so a slave stage
                    // stays flat at its start level.
                    endY = start.y + dy.offset;
                    break;
                case abslimit:
                    // Up is negative, so the smaller value is the higher one: the level may not
                    // fall below the previous end.
                    endY = juce::jmin (ends[i - 1].y, endY);
                    break;
                default:
                    break;
            }
        }

        endX += dx.offset;
        endY -= dy.offset;

        if (i > 0)
        {
            const auto& px = stages[i - 1].directions[horizontal];
            const auto& py = stages[i - 1].directions[vertical];

            // The range comes from the previous stage: offset 0.25 and bounds 1 allow 0.25..1.25.
            // The inner jmax keeps the range valid if bounds is negative. The y limit is the same
            // range negated.
            if (dx.behaviour == limit)
                endX = juce::jlimit (px.offset, juce::jmax (px.offset, px.offset + px.bounds), endX);

            if (dy.behaviour == limit)
                endY = juce::jlimit (juce::jmin (-py.offset, -(py.offset + py.bounds)), -py.offset, endY);
        }

        starts[i] = start;
        ends[i] = { endX, endY };
        setSlopeBounds (i);
    }

    switch (firstStageLevelMode)
    {
        case levelSlave: starts[0].y = ends[0].y; break;
        case levelCenter: starts[0].y = -yCenter; break;
        case levelWrap:
            if (active > 0)
            {
                // stage 0 starts where the last stage ends, one envelope length earlier
                starts[0].y = ends[active - 1].y;
                // With an extent of 3 and a last end of 2.5 the start is -0.5, left of the area;
                // updatePaths draws stage 0 a second time to show that part at the right.
                starts[0].x = ends[active - 1].x - xExtent;
            }
            break;
        default: starts[0].y = 0.0f; break;
    }

    if (lastStageLevelMode == levelWrap && active > 0)
        ends[active - 1].y = ends[0].y;

    // The start of stage 0 has only now been settled, so the sign of its slope bounds is worked
    // out again.
    setSlopeBounds (0);

    // Conversion waits until here because a slave stage can still move the ends of earlier stages
    // during the loop above.
    for (size_t i = 0; i < slots; ++i)
    {
        stages[i].areaStart = toPixels (starts[i], area);
        stages[i].handle.position = toPixels (ends[i], area);
    }
}

void EnvelopeComponent2::computeClockDivisions (juce::Rectangle<int> area)
{
    const float resolution = juce::jlimit (1.0f, 48.0f, finiteOr (parameters[clockMaxResolutionParameter].getValue(), 32.0f));
    size_t n = (size_t) (resolution * (float) maxBeats);

    if (maxBeatsCountPerStage)
        n *= juce::jmax ((size_t) 1, getNumStageSlots());

    n = juce::jmax ((size_t) 1, n);
    const size_t width = (size_t) juce::jmax (0, area.getWidth());

    // Halves the grid until a division is at least 12 pixels wide. Resolution 32, 128 beats and 4
    // slots start at 16384; a width of 800 brings that down to 64. A zero width ends at 1.
    while (width / n < 12 && n > 1)
        n /= 2;

    clockDivisions = n;
}

void EnvelopeComponent2::updatePaths (juce::Rectangle<int> area)
{
    computeScale (area);
    layoutStages (area);
    computeClockDivisions (area);

    fillPath.clear();
    outlinePath.clear();

    const size_t active = getActiveCount();

    if (active == 0)
        return;

    // A segment never walks more columns than a few widths of the area: its pixels beyond
    // would all be off the curve.
    pathColumnLimit = 4 * juce::jmax (0, area.getWidth()) + 16;

    // The fill starts and ends on this centre line, so the area between it and the curve is what
    // gets painted.
    const float centreY = (float) area.getBottom() - (float) area.getHeight() * yCenter;
    fillPath.startNewSubPath (stages[0].areaStart.x, centreY);
    outlinePath.startNewSubPath (stages[0].areaStart);

    for (size_t i = 0; i < active; ++i)
        addStageToPaths (i, {});

    float endX = stages[active - 1].handle.position.x;

    if (firstStageLevelMode == levelWrap)
    {
        auto& first = stages[0];
        // Repeats stage 0 one area width further right, where the part that starts left of the
        // area becomes visible.
        addStageToPaths (0, { (float) area.getWidth(), 0.0f });

        // The slope handle moves to the copy when more of the stage lies left of the edge than
        // right of it, as with a start at -120 and an end at 40.
        if (-first.areaStart.x > first.handle.position.x)
            first.slopeHandle.position.x += (float) area.getWidth();

        endX = (float) area.getWidth() + first.handle.position.x;
    }

    juce::Path stroked;
    juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt).createStrokedPath (stroked, outlinePath, {}, 1.0f);
    // From here on the outline is the shape of the stroke itself, which is why paintCurve fills
    // it.
    outlinePath.swapWithPath (stroked);

    fillPath.lineTo (std::floor (endX), centreY);
}

void EnvelopeComponent2::addStageToPaths (size_t index, juce::Point<float> offset)
{
    auto& s = stages[index];
    const auto start = s.areaStart, end = s.handle.position;
    const float dx = end.x - start.x, dy = end.y - start.y;
    const double c = 3.0 * juce::jlimit (-1.0f, 1.0f, finiteOr (s.directions[slope].getValue(), 0.0f));
    const int d = dx >= 0.0f ? 1 : -1;
    bool slopePlaced = dx == 0.0f || dy == 0.0f;

    // Flat and vertical segments have no slope to drag, so their handle is parked outside the
    // area. Only the pass without offset places handles, so the wrapped copy does not move them.
    if (offset.isOrigin())
        s.slopeHandle.position = slopePlaced ? juce::Point<float> (-100.0f, -100.0f) : juce::Point<float> (start.x + dx / 2.0f, start.y);

    if (dx == 0.0f)
    {
        s.curveH = 1.0f;
        s.curveL = -100.0f;
    }
    else if (std::abs (c) < 0.001)
    {
        s.curveH = 1.0f;
        // Over a width of 50 pixels b falls by 0.02 per column, from 1 to 0, which draws a
        // straight line. Handling small c here also avoids 1 - m reaching zero below.
        s.curveL = -1.0f / dx;
    }
    else
    {
        // These factors make the step b = curveH * b + curveL run from 1 to 0 in dx columns along
        // an exponential. A slope of a third gives m = 10; halfway b is about 0.76, so only about
        // 24 percent of dy is covered.
        const double m = std::pow (10.0, c), h = std::pow (10.0, c / (double) dx);
        s.curveH = (float) h;
        s.curveL = (float) ((h - 1.0) * m / (1.0 - m));
    }

    const int last = (int) std::floor (end.x) - 1;
    const int slopeColumn = (int) std::floor (s.slopeHandle.position.x);
    int t = (int) std::floor (start.x);
    float b = 1.0f;

    // Needs the limit that updatePaths sets beforehand; it bounds the work when a segment reaches
    // far outside the area.
    for (int steps = 0; steps <= pathColumnLimit; ++steps)
    {
        const float y = start.y + dy * (1.0f - b);
        fillPath.lineTo ((float) t + offset.x, y + offset.y);
        outlinePath.lineTo ((float) t + offset.x, y + offset.y);
        b = s.curveH * b + s.curveL;

        if (! slopePlaced && offset.isOrigin() && (d > 0 ? t >= slopeColumn : t <= slopeColumn))
        {
            s.slopeHandle.position.y = y;
            slopePlaced = true;
        }

        if (d > 0 ? t >= last : t <= last)
            break;

        t += d;
    }

    // Ends on the handle's own level, so rounding in the repeated steps leaves no gap to the next
    // stage.
    fillPath.lineTo (std::floor (end.x) + offset.x, end.y + offset.y);
    outlinePath.lineTo (std::floor (end.x) + offset.x, end.y + offset.y);
}

//==============================================================================
juce::String EnvelopeComponent2::getClockLabel (int tick, size_t step, int denominator)
{
    if (tick % 4 != 0)
        return {};

    // The fraction is not reduced: tick 8 with step 1 and denominator 32 reads 8/32.
    auto text = juce::String ((juce::int64) ((size_t) tick * step));

    if (denominator >= 2)
        text << "/" << denominator;

    return text;
}

void EnvelopeComponent2::paintBackground (juce::Graphics& g)
{
    if (isClockActive())
    {
        const float left = (float) juce::jmin ((int) insetTopLeft.x, getWidth()), top = (float) juce::jmin ((int) insetTopLeft.y, getHeight());
        const float width = (float) getWidth() - insetTopLeft.x - insetBottomRight.x;
        const float height = (float) getHeight() - insetTopLeft.y - insetBottomRight.y;
        const size_t slots = getNumStageSlots();
        const int resolution = (int) parameters[clockMaxResolutionParameter].getValue();
        size_t ticks = clockDivisions, step = 1;
        int denominator = (int) ticks;

        if (maxBeatsCountPerStage)
        {
            ticks = juce::jmax (ticks, slots);
            // Each tick stands for several of the finest units. 4 slots, 128 beats and resolution
            // 32 make 16384 units, so 64 divisions give a step of 256, and tick 4 reads 1024/128.
            step = (slots * maxBeats * (size_t) juce::jmax (0, resolution)) / juce::jmax ((size_t) 1, clockDivisions);
            denominator = 4 * resolution;
        }

        const float spacing = width / (float) juce::jmax ((size_t) 1, ticks);

        if (spacing > 0.0f && height > 0.0f)
        {
            const auto guide = findColour (guideColourId);
            const auto dimmed = juce::Colour (guide.getHue(), guide.getSaturation(), juce::jmin (1.0f, guide.getBrightness() * 0.85f),
                                              guide.getAlpha());
            const float fh = g.getCurrentFont().getHeight();
            // Each grid line is split to leave room for its label: a height of 120 and a font
            // height of 20 put the gap from 25 to 45 below the top.
            const float f = top + (height - fh) * 0.25f, gap = f + fh;
            const auto clip = g.getClipBounds();
            // A zoomed component can be far wider than the visible part, so only ticks around the
            // clip are drawn, with one spare on either side.
            const int first = juce::jmax (0, clip.getX() < 1 ? 0 : (int) ((float) clip.getX() / spacing) - 1);
            const int lastTick = juce::jmin ((int) ticks, (int) ((float) clip.getRight() / spacing) + 1);

            g.setColour (dimmed);

            for (int i = first; i <= lastTick; ++i)
            {
                const float x = left + (float) i * spacing;
                g.drawLine (x, top, x, f, 1.0f);
                g.drawLine (x, gap, x, top + height, 1.0f);

                if (const auto text = getClockLabel (i, step, denominator); text.isNotEmpty())
                {
                    g.setColour (guide);
                    g.drawText (text, juce::Rectangle<float> (x - 40.0f, f, 80.0f, fh).toNearestInt(), juce::Justification (36), false);
                    g.setColour (dimmed);
                }
            }
        }
    }

    GraphicDisplayComponent2::paintBackground (g);
}

void EnvelopeComponent2::paintCurve (juce::Graphics& g)
{
    if (getNumStageSlots() == 0)
        return;

    const auto area = getCurveArea().toFloat();
    const size_t active = getActiveCount();
    const auto pathBounds = fillPath.getBounds();
    setVerticalGradientFill (g, startColourId, pathBounds.getY(), endColourId, pathBounds.getBottom());
    g.fillPath (fillPath);

    auto band = [&] (size_t from, size_t to, int lineId, int startId, int endId)
    {
        const float x0 = stages[from].areaStart.x, x1 = stages[to].handle.position.x;
        setVerticalGradientFill (g, startId, area.getY(), endId, area.getBottom());
        // A stage can end left of where the loop starts, so the rectangle is built from the
        // smaller x and the absolute distance.
        g.fillRect (juce::Rectangle<float> (juce::jmin (x0, x1), area.getY(), std::abs (x1 - x0), area.getHeight()));
        g.setColour (findStateColour (lineId));
        g.drawLine (x0, area.getY(), x0, area.getBottom(), lineWidth);
        g.drawLine (x1, area.getY(), x1, area.getBottom(), lineWidth);
    };

    // Loop indexes beyond the active stages draw nothing.
    const size_t loopStart = stageIndexAt (sustainLoopStartParameter), sustain = stageIndexAt (sustainStageParameter);
    const size_t lastActive = active > 0 ? active - 1 : 0;

    if (parameters[sustainLoopActiveParameter].getValue() >= 0.5f && loopStart <= sustain)
    {
        // sustain < active together with loopStart <= sustain keeps both indexes within the list.
        if (sustain < active)
            band (loopStart, sustain, sustainLoopLineColourId, sustainLoopStartColourId, sustainLoopEndColourId);
    }
    else if (sustain < active && (float) sustain < parameters[stageCountParameter].getValue())
    {
        const float x = stages[sustain].handle.position.x;
        g.setColour (findStateColour (sustainLoopLineColourId));
        g.drawLine (x, area.getY(), x, area.getBottom(), lineWidth);
    }

    if (parameters[releaseLoopActiveParameter].getValue() >= 0.5f && active > 0)
    {
        const size_t releaseStart = stageIndexAt (releaseLoopStartParameter);

        // The release loop runs to the last active stage and may not begin before the sustain
        // stage. A missing sustain stage is SIZE_MAX, so it draws no band.
        if (sustain <= releaseStart && releaseStart <= lastActive)
            band (releaseStart, lastActive, releaseLoopLineColourId, releaseLoopStartColourId, releaseLoopEndColourId);
    }

    g.setColour (findStateColour (lineColourId));
    g.fillPath (outlinePath);
}

} // namespace corvant
