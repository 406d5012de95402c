/*
 * Builds icon shapes as juce::Path outlines ready for filling. The cog is one closed rim contour,
 * traced tooth by tooth, followed by a second contour for the hole; a stroked line is turned into
 * the shape that its stroke covers.
 */
#include "IconShapes.h"

namespace IconShapes
{

namespace
{
    // Angles clockwise from twelve o'clock, y down.
    juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
    {
        // Angle 0 gives the top point and a quarter turn the rightmost one. juce's addCentredArc
        // measures angles the same way, which is why the arcs meet the tooth corners.
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }
}

juce::Path makeCog (juce::Rectangle<float> area, float bodyProportion, float holeProportion)
{
    constexpr int teeth = 8;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    const auto centre = area.getCentre();
    const float outer = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
    const float body = outer * bodyProportion;
    const float hole = outer * holeProportion;
    const float step = twoPi / (float) teeth;
    // Half widths as angles. A step is 45 degrees, so a tooth spans 19.8 degrees at its base and
    // 13.5 at its tip, leaving 25.2 degrees of body before the next.
    const float toothBase = step * 0.22f, toothTip = step * 0.15f;

    juce::Path cog;

    for (int i = 0; i < teeth; ++i)
    {
        const float a = (float) i * step;
        const auto p0 = onCircle (centre, body, a - toothBase);

        // Only the first tooth opens a sub-path; later points and arcs continue it, keeping the
        // rim a single contour.
        if (i == 0)
            cog.startNewSubPath (p0);
        else
            cog.lineTo (p0);

        cog.lineTo (onCircle (centre, outer, a - toothTip));
        cog.lineTo (onCircle (centre, outer, a + toothTip));
        cog.lineTo (onCircle (centre, body, a + toothBase));

        // The body between this tooth and the next.
        cog.addCentredArc (centre.x, centre.y, body, body, 0.0f, a + toothBase, a + step - toothBase, false);
    }

    cog.closeSubPath();

    // The hole runs counter-clockwise, against the body.
    cog.addCentredArc (centre.x, centre.y, hole, hole, 0.0f, twoPi, 0.0f, true);
    cog.closeSubPath();
    return cog;
}

juce::Path strokeOutline (const juce::Path& path, float thickness, juce::PathStrokeType::JointStyle joint,
                          juce::PathStrokeType::EndCapStyle cap)
{
    juce::Path outline;
    juce::PathStrokeType (thickness, joint, cap).createStrokedPath (outline, path);
    return outline;
}

} // namespace IconShapes
