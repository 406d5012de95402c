/*
 * Draws axes, evenly spaced markers and sub-division marks from two axis positions inside the
 * insets. The setters only store values and ask for a repaint; no geometry is cached, since paint
 * builds both paths afresh through buildPaths, which calls addMarks once for x and once for y.
 * Axes and line marks gather in one path that is stroked, dots in another that is filled, so each
 * kind needs one colour and one drawing call.
 */
#include "GraphComponent.h"

#include <cmath>
#include <cstdint>

namespace corvant
{

namespace
{
    // In juce::Justification left, right, centred and justified across are 1, 2, 4 and 64, while
    // top, bottom and centred vertically are 8, 16 and 32, so the masks split one flag value into
    // its two parts. The default 17 is bottom plus left.
    constexpr int verticalMask = 0x38, horizontalMask = 0x47;

    /** Where marks of `size` start across an axis at `axis`: before it (above / left of it),
        after it, or straddling it. Along x the vertical part of the flags decides, along y the
        horizontal part. */
    float spanStart (int flags, bool alongX, float axis, float size) noexcept
    {
        const int part = flags & (alongX ? verticalMask : horizontalMask);

        if (part == (alongX ? juce::Justification::top : juce::Justification::left))
            return axis - size;

        if (part == (alongX ? juce::Justification::bottom : juce::Justification::right))
            return axis;

        // Flags naming no side, or both, end here: an axis at 100 and size 8 give 96.
        return axis - size / 2.0f;
    }
} // namespace

GraphComponent::GraphComponent (Morvex::Controller* controllerToUse)
    : GraphicDisplayComponent (controllerToUse)
{
}

void GraphComponent::setMarkerX (int count, int shape, float size)
{
    markerX.count = count;
    markerX.shape = shape;
    markerX.size = size;
    repaint();
}

void GraphComponent::setMarkerY (int count, int shape, float size)
{
    markerY.count = count;
    markerY.shape = shape;
    markerY.size = size;
    repaint();
}

void GraphComponent::setMarkerJustification (int flags)
{
    markerJustification = flags;
    repaint();
}

void GraphComponent::setSubDivX (int count, int shape, float size, float offset)
{
    subDivX = { count, shape, size, offset };
    repaint();
}

void GraphComponent::setSubDivY (int count, int shape, float size, float offset)
{
    subDivY = { count, shape, size, offset };
    repaint();
}

void GraphComponent::setSubDivJustification (int flags)
{
    subDivJustification = flags;
    repaint();
}

void GraphComponent::setShowXAxis (bool show)
{
    showXAxis = show;
    repaint();
}

void GraphComponent::setShowYAxis (bool show)
{
    showYAxis = show;
    repaint();
}

void GraphComponent::setAxisJustification (int flags)
{
    axisJustification = flags;
    repaint();
}

//==============================================================================
void GraphComponent::addMarks (juce::Path& lines, juce::Path& dots, bool alongX, float start, float end, float axis, const Marks& marks,
                               const Marks& subDivs) const
{
    if (marks.count <= 0)
        return;

    // Spacings below one pixel would never advance: such marks are left out.
    const int step = (int) ((end - start - 1.0f) / (float) marks.count);

    // The pixel taken off the length leaves room for the closing marker: from 0 to 201 with count
    // 10 the step is 20, and the last of 11 marks falls at 200, still below the end.
    if (step < 1)
        return;

    // With 5 sub-divisions and a step of 20 the marks are 4 apart. A count of 0 or less doubles
    // the step, so at offset 0 one mark per interval remains, on the marker itself.
    const int subStep = subDivs.count > 0 ? step / subDivs.count : 2 * step;
    // This is 0.5 for a line width of 1 or 3 and 0 for 2, which moves lines of odd width onto
    // pixel centres so that they do not blur over two pixels.
    const float off = lineWidth / 2.0f - std::floor (lineWidth / 2.0f);
    const float markStart = spanStart (markerJustification, alongX, axis, marks.size);
    const float subStart = spanStart (subDivJustification, alongX, axis, subDivs.size);

    auto addMark = [&] (float at, float across, float size, int shape)
    {
        if (shape != 0)
        {
            const auto centre = alongX ? juce::Point<float> (at + off, across + off) : juce::Point<float> (across + off, at + off);
            dots.addEllipse (centre.x - size / 2.0f, centre.y - size / 2.0f, size, size);
        }
        else if (alongX)
        {
            lines.startNewSubPath (at + off, across);
            lines.lineTo (at + off, across + size);
        }
        else
        {
            lines.startNewSubPath (across, at + off);
            lines.lineTo (across + size, at + off);
        }
    };

    // Positions counted in whole steps: a float running sum could stop advancing far out.
    for (std::int64_t i = 0; (double) start + (double) i * step < (double) end; ++i)
    {
        const double at = (double) start + (double) i * step;
        addMark ((float) at, markStart, marks.size, marks.shape);

        if (subStep < 1 || ! std::isfinite (subDivs.offset))
            continue;

        // The offset counts in sub-steps. With a step of 20, a sub-step of 4 and an offset of -10,
        // first lies 40 before the marker and j0 becomes 5, so the marks start 20 before it.
        const double first = at + (double) subStep * subDivs.offset;
        // A far negative offset starts one interval back at most, so the loop stays short.
        const std::int64_t j0 = first < at - step ? (std::int64_t) std::ceil ((at - step - first) / subStep) : 0;

        for (std::int64_t j = j0; first + (double) j * subStep < at + step; ++j)
            addMark ((float) (first + (double) j * subStep), subStart, subDivs.size, subDivs.shape);
    }
}

void GraphComponent::buildPaths (juce::Path& lines, juce::Path& dots) const
{
    const float L = insetTopLeft.x, T = insetTopLeft.y;
    const float R = (float) getWidth() - insetBottomRight.x, B = (float) getHeight() - insetBottomRight.y;
    const float W = R - L, H = B - T;
    const float off = lineWidth / 2.0f - std::floor (lineWidth / 2.0f);

    // Both axis positions are worked out even for hidden axes, because the markers are placed from
    // them.
    const int vertical = axisJustification & verticalMask, horizontal = axisJustification & horizontalMask;
    const float axisY = vertical == juce::Justification::top ? T : vertical == juce::Justification::bottom ? B : T + H / 2.0f;
    const float axisX = horizontal == juce::Justification::left ? L : horizontal == juce::Justification::right ? R : L + W / 2.0f;

    if (showXAxis)
    {
        lines.startNewSubPath (L, axisY + off);
        lines.lineTo (R, axisY + off);
    }

    if (showYAxis)
    {
        lines.startNewSubPath (axisX + off, T);
        lines.lineTo (axisX + off, B);
    }

    addMarks (lines, dots, true, L, R, axisY, markerX, subDivX);
    addMarks (lines, dots, false, T, B, axisX, markerY, subDivY);
}

void GraphComponent::paint (juce::Graphics& g)
{
    juce::Path lines, dots;
    buildPaths (lines, dots);

    if (g.getClipBounds().isEmpty())
        return;

    if (! lines.isEmpty())
    {
        g.setColour (findColour (lineColourId));
        g.strokePath (lines, juce::PathStrokeType (lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    if (! dots.isEmpty())
    {
        g.setColour (findColour (startColourId));
        g.fillPath (dots);
    }
}

} // namespace corvant
