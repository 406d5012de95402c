/*
 * Builds closed knob outlines as juce::Path objects, one from a fixed table of cubic segments and
 * the others computed from counts, radii and angles. The computed ones go through makeSectors,
 * which walks equal sectors clockwise and has a callback add the segments of each, starting where
 * the sector before it stopped. Each parameterless getter holds a function-local static path,
 * fills it through keep on first use and returns a reference to it, so later calls cost only an
 * emptiness check.
 */
#include "gui/lookandfeel/VrekKnobOutlines.h"

#include <cmath>

namespace brackvane_utilities::VrekKnobOutlines
{

namespace
{
    // Point at a clockwise angle from twelve o'clock about the origin. The cosine is negated
    // because y grows downwards: polar (14, 0) is (0, -14) and polar (14, 90) is (14, 0).
    juce::Point<float> polar (float radius, float degrees)
    {
        const auto a = juce::degreesToRadians (degrees);
        return { radius * std::sin (a), -radius * std::cos (a) };
    }

    /** An arc of the circle about the origin from the current point at angle `from` to `to`
        (degrees, clockwise), as one cubic segment (arcs here stay well under 90 degrees). */
    void addArc (juce::Path& path, float radius, float from, float to)
    {
        const auto a = juce::degreesToRadians (from), b = juce::degreesToRadians (to);
        // Distance from each end point to its control point along the tangent. The large rim's
        // outer arcs, radius 14 over 16.42 degrees, get about 1.34.
        const auto k = radius * 4.0f / 3.0f * std::tan ((b - a) / 4.0f);
        const auto p0 = polar (radius, from), p1 = polar (radius, to);
        // (cos, sin) is the clockwise tangent at an angle. p0 only places the first control point,
        // so the path must already stand there or the curve starts elsewhere.
        path.cubicTo (p0 + juce::Point<float> (std::cos (a), std::sin (a)) * k,
                      p1 - juce::Point<float> (std::cos (b), std::sin (b)) * k, p1);
    }

    /** Keeps a built outline; rebuilds it whenever the kept path holds nothing. */
    template <typename Build>
    const juce::Path& keep (juce::Path& kept, Build&& build)
    {
        if (kept.isEmpty())
            kept = build();

        return kept;
    }

    // The fluted cap: start point, then control 1, control 2 and end point of each segment.
    constexpr float flutedCapStart[2] = { 17.666f, 470.579f };
    // The last end point repeats flutedCapStart, so the contour meets itself. Unlike the computed
    // outlines, these coordinates are not centred on the origin.
    constexpr float flutedCapSegments[22][6] = {
        { 16.977f, 472.813f, 15.688f, 474.690f, 14.038f, 476.110f }, { 14.104f, 477.169f, 14.272f, 478.215f, 14.522f, 479.241f },
        { 16.512f, 480.111f, 18.292f, 481.523f, 19.606f, 483.450f }, { 20.921f, 485.379f, 21.585f, 487.555f, 21.667f, 489.727f },
        { 22.097f, 490.028f, 22.536f, 490.321f, 22.999f, 490.589f }, { 23.462f, 490.857f, 23.935f, 491.090f, 24.411f, 491.312f },
        { 26.333f, 490.297f, 28.549f, 489.784f, 30.878f, 489.959f }, { 33.204f, 490.133f, 35.317f, 490.969f, 37.065f, 492.257f },
        { 38.079f, 491.960f, 39.069f, 491.582f, 40.019f, 491.110f }, { 40.423f, 488.972f, 41.404f, 486.917f, 42.995f, 485.203f },
        { 44.581f, 483.494f, 46.550f, 482.364f, 48.646f, 481.800f }, { 49.053f, 480.808f, 49.376f, 479.798f, 49.595f, 478.776f },
        { 48.175f, 477.127f, 47.180f, 475.078f, 46.831f, 472.766f }, { 46.483f, 470.460f, 46.828f, 468.216f, 47.694f, 466.225f },
        { 47.180f, 465.303f, 46.583f, 464.425f, 45.905f, 463.598f }, { 43.735f, 463.677f, 41.519f, 463.178f, 39.499f, 462.011f },
        { 37.479f, 460.845f, 35.939f, 459.175f, 34.922f, 457.257f }, { 33.867f, 457.083f, 32.808f, 457.006f, 31.752f, 457.021f },
        { 30.461f, 458.766f, 28.689f, 460.187f, 26.519f, 461.039f }, { 24.342f, 461.893f, 22.071f, 462.056f, 19.932f, 461.651f },
        { 19.156f, 462.352f, 18.444f, 463.137f, 17.787f, 463.985f }, { 18.347f, 466.080f, 18.354f, 468.351f, 17.666f, 470.579f }
    };
} // namespace

namespace
{
    /** A closed outline of `count` equal sectors from 0 degrees: it starts at start (spacing), and
        addSector (path, sector centre angle, spacing) adds each sector's segments. */
    template <typename Start, typename AddSector>
    juce::Path makeSectors (int count, Start&& start, AddSector&& addSector)
    {
        juce::Path path;
        path.setUsingNonZeroWinding (true);

        // No sectors gives an empty path and keeps a zero count out of the division below.
        if (count <= 0)
            return path;

        const float spacing = 360.0f / (float) count;
        path.startNewSubPath (start (spacing));

        for (int k = 0; k < count; ++k)
            addSector (path, spacing * (float) k, spacing);

        path.closeSubPath();
        return path;
    }
} // namespace

juce::Path makeNotchedRim (int notches, float outerRadius, float innerRadius, float outerHalfAngle, float innerHalfAngle)
{
    // With 12 notches the spacing is 30, so the large rim starts at -23.21 degrees, arcs to -6.79,
    // drops to the floor from -6.15 to 6.15 and climbs to 6.79. That is where the next sector's
    // arc begins; the twelfth ends at 336.79, the starting point again.
    return makeSectors (
        notches, [&] (float spacing) { return polar (outerRadius, -spacing + outerHalfAngle); },
        [&] (juce::Path& path, float centre, float spacing)
        {
            addArc (path, outerRadius, centre - spacing + outerHalfAngle, centre - outerHalfAngle);
            path.lineTo (polar (innerRadius, centre - innerHalfAngle));
            addArc (path, innerRadius, centre - innerHalfAngle, centre + innerHalfAngle);
            path.lineTo (polar (outerRadius, centre + outerHalfAngle));
        });
}

juce::Path makeGear (int teeth, float tipRadius, float tipHalfAngle, float rootRadius, float rootHalfAngle)
{
    return makeSectors (
        teeth, [&] (float) { return polar (rootRadius, -rootHalfAngle); },
        [&] (juce::Path& path, float root, float spacing)
        {
            // Teeth sit halfway between roots. For ten teeth the first sector has corners at 4.38,
            // 9.63, 26.37 and 31.62 degrees, the last being the left corner of the root at 36.
            const float tip = root + spacing / 2.0f;
            path.lineTo (polar (rootRadius, root + rootHalfAngle));
            path.lineTo (polar (tipRadius, tip - tipHalfAngle));
            path.lineTo (polar (tipRadius, tip + tipHalfAngle));
            path.lineTo (polar (rootRadius, root + spacing - rootHalfAngle));
        });
}

const juce::Path& getFlutedCap()
{
    static juce::Path kept;
    return keep (kept, [] {
        juce::Path path;
        path.setUsingNonZeroWinding (true);
        path.startNewSubPath (flutedCapStart[0], flutedCapStart[1]);

        for (auto& s : flutedCapSegments)
            path.cubicTo (s[0], s[1], s[2], s[3], s[4], s[5]);

        path.closeSubPath();
        return path;
    });
}

const juce::Path& getNotchedRimLarge()
{
    static juce::Path kept;
    // Each notch narrows from about 3.31 units across at the rim to 2.79 at the floor.
    return keep (kept, [] { return makeNotchedRim (12, 14.0f, 13.0f, 6.79f, 6.15f); });
}

const juce::Path& getNotchedRimSmall()
{
    static juce::Path kept;
    return keep (kept, [] { return makeNotchedRim (12, 12.0f, 11.0f, 5.41f, 4.53f); });
}

const juce::Path& getGearCap()
{
    static juce::Path kept;
    // Tooth tops are chords, so their middles lie at 13.14 * cos (8.37 degrees), about 13.0, not
    // at 13.14.
    return keep (kept, [] { return makeGear (10, 13.14f, 8.37f, 10.99f, 4.38f); });
}

} // namespace brackvane_utilities::VrekKnobOutlines
