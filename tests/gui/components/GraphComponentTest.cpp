/*
 * Checks the geometry that GraphComponent::buildPaths() produces for axes, markers and
 * sub-divisions, and in one test the pixels that paint() makes of it. The tests configure a graph
 * through its setters, split the line path into segments and compare coordinates. Marker and
 * sub-division lines share one path, so the column tests give them lengths of 8 and 4 and tell
 * them apart by that. The justification test relies instead on the order of the segments: axes,
 * horizontal markers, vertical markers.
 */
#include "gui/components/GraphComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

using corvant::GraphComponent;

namespace
{
struct Segment
{
    float x0, y0, x1, y1;
};

/** The straight segments of a path (each a start and one line). */
std::vector<Segment> segments (const juce::Path& path)
{
    std::vector<Segment> found;
    float x = 0.0f, y = 0.0f;

    // The start is not moved on after a line, so the result is right only for sub-paths with a
    // single line. Curves and closing elements are passed over.
    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            x = it.x1;
            y = it.y1;
        }
        else if (it.elementType == juce::Path::Iterator::lineTo)
            found.push_back ({ x, y, it.x1, it.y1 });
    }

    return found;
}

/** The x of every vertical segment of that length (marks across a horizontal axis). */
std::vector<float> columnsOfLength (const juce::Path& path, float length)
{
    std::vector<float> xs;

    // The length is taken without its sign, so lines drawn upwards and downwards both count.
    for (auto s : segments (path))
        if (s.x0 == s.x1 && std::abs (std::abs (s.y1 - s.y0) - length) < 1e-4f)
            xs.push_back (s.x0);

    return xs;
}

std::vector<float> series (float first, float step, int count)
{
    std::vector<float> xs;

    for (int i = 0; i < count; ++i)
        xs.push_back (first + step * (float) i);

    return xs;
}

/** Sub-divisions one interval back and at each of the 11 markers 10 apart, sorted. */
std::vector<float> farBack()
{
    std::vector<float> xs;

    for (float x = 0.0f; x <= 100.0f; x += 10.0f)
    {
        // Neighbouring markers share positions, so 0 to 90 appear twice and -10 and 100 once, 22
        // values in all.
        xs.push_back (x - 10.0f);
        xs.push_back (x);
    }

    std::sort (xs.begin(), xs.end());
    return xs;
}

/** A graph with only horizontal markers of size 8 and sub-divisions of size 4. */
struct Frame
{
    Frame (int width, float lineWidth, float insetLeft = 0.0f)
    {
        graph.setLineWidth (lineWidth);
        graph.setInsetTopLeft ({ insetLeft, 0.0f });
        graph.setBounds (0, 0, width, 40);
        graph.setMarkerY (0, 0, 8.0f);
    }

    // Builds the paths anew on each call, so later changes to graph take effect.
    juce::Path lines() const
    {
        juce::Path lines, dots;
        graph.buildPaths (lines, dots);
        return lines;
    }

    GraphComponent graph { nullptr };
};
} // namespace

TEST (GraphComponent, MarkerColumnsAlongTheHorizontalAxis)
{
    struct Case
    {
        const char* what;
        int width;
        float lineWidth, insetLeft;
        int count;
        std::vector<float> columns;
    };
    // The step is the frame width less one pixel over the count, cut to a whole number: 104 / 10
    // gives 10 and 19 / 10 gives 1. Markers repeat at that step up to the right edge, so the width
    // of 20 yields 20 of them, not 11. A step cut to 0, as from 100 / 1000, yields none.
    const Case cases[] {
        { "W 101, 10 intervals: 11 markers", 101, 2.0f, 0.0f, 10, series (0.0f, 10.0f, 11) },
        { "odd line width: half pixels", 101, 1.0f, 0.0f, 10, series (0.5f, 10.0f, 11) },
        { "from the inset edge", 106, 2.0f, 5.0f, 10, series (5.0f, 10.0f, 11) },
        { "step truncated: a marker before R too", 105, 2.0f, 0.0f, 10, series (0.0f, 10.0f, 11) },
        { "W 20, 10 intervals: step 1", 20, 2.0f, 0.0f, 10, series (0.0f, 1.0f, 20) },
        { "no count", 101, 2.0f, 0.0f, 0, {} },
        { "negative count", 101, 2.0f, 0.0f, -3, {} },
        { "more intervals than pixels", 101, 2.0f, 0.0f, 1000, {} },
        { "the largest count", 101, 2.0f, 0.0f, INT_MAX, {} },
        { "no width", 0, 2.0f, 0.0f, 10, {} },
    };

    for (const auto& c : cases)
    {
        Frame f (c.width, c.lineWidth, c.insetLeft);
        f.graph.setMarkerX (c.count, 0, 8.0f);
        f.graph.setSubDivX (1, 0, 4.0f, 0.0f);
        EXPECT_EQ (columnsOfLength (f.lines(), 8.0f), c.columns) << c.what;
    }
}

TEST (GraphComponent, SubDivisionColumnsWithinEachInterval)
{
    struct Case
    {
        const char* what;
        int count;
        float offset;
        std::vector<float> columns;
    };
    // Markers are 10 apart, so count 2 gives a step of 5 and offset 0.5 a shift of 2.5. Count 0
    // puts one line at 2 x 10 x offset: 5 for 0.25, while 0.5 gives 10, already the next marker,
    // and is dropped. The last marker has sub-divisions too, hence 2 x 11 = 22 columns.
    const Case cases[] {
        { "two per interval", 2, 0.0f, series (0.0f, 5.0f, 22) },
        { "offset in sub-division steps", 2, 0.5f, series (2.5f, 5.0f, 22) },
        { "count 0: one at 2 step x offset", 0, 0.25f, series (5.0f, 10.0f, 11) },
        { "count 0, offset 0: at the marker", 0, 0.0f, series (0.0f, 10.0f, 11) },
        { "count 0, offset 0.5: past the interval", 0, 0.5f, {} },
        { "sub-division step below a pixel", 20, 0.0f, {} },
        { "far negative offset: one interval back at most", 1, -1.0e9f, farBack() },
    };

    for (const auto& c : cases)
    {
        Frame f (101, 2.0f);
        f.graph.setMarkerX (10, 0, 8.0f);
        f.graph.setSubDivX (c.count, 0, 4.0f, c.offset);
        auto columns = columnsOfLength (f.lines(), 4.0f);
        std::sort (columns.begin(), columns.end());
        EXPECT_EQ (columns, c.columns) << c.what;
        EXPECT_EQ (columnsOfLength (f.lines(), 8.0f).size(), 11u) << c.what << ": the markers stay";
    }
}

TEST (GraphComponent, AxesAndMarkerSpansFollowTheirJustifications)
{
    // A 100 x 60 frame inside insets of 10 and 20: L 10, T 20, R 110, B 80.
    struct Case
    {
        const char* what;
        int axis, marker;
        float axisY, axisX, markerTop, markerLeft;
    };
    // The numbers are sums of JUCE justification flags: 17 is left (1) and bottom (16), 10 is
    // right (2) and top (8), 36 is both centred flags (4 and 32), and 81 is 17 plus
    // horizontallyJustified (64). Markers at a side stand outwards: at the bottom from 80 to 88,
    // at the left from 2 to 10.
    const Case cases[] {
        { "left bottom", 17, 17, 80.0f, 10.0f, 80.0f, 2.0f },
        { "right top", 10, 10, 20.0f, 110.0f, 12.0f, 110.0f },
        { "centred, markers straddling", 36, 36, 50.0f, 60.0f, 46.0f, 56.0f },
        { "left justified is centred", 81, 17, 80.0f, 60.0f, 80.0f, 52.0f },
    };

    for (const auto& c : cases)
    {
        GraphComponent graph (nullptr);
        graph.setInsetTopLeft ({ 10.0f, 20.0f });
        graph.setInsetBottomRight ({ 10.0f, 20.0f });
        graph.setBounds (0, 0, 120, 100);
        graph.setShowXAxis (true);
        graph.setShowYAxis (true);
        graph.setAxisJustification (c.axis);
        graph.setMarkerJustification (c.marker);
        graph.setMarkerX (2, 0, 8.0f);
        graph.setMarkerY (2, 0, 8.0f);
        graph.setSubDivX (1, 0, 0.0f, 5.0f); // out of the interval: none
        graph.setSubDivY (1, 0, 0.0f, 5.0f);

        juce::Path lines, dots;
        graph.buildPaths (lines, dots);
        const auto s = segments (lines);
        // Two axes and three markers each way. The check must be fatal, since the fixed indices
        // below go up to s[7].
        ASSERT_EQ (s.size(), 2u + 3u + 3u) << c.what;

        // The axes span the inset frame.
        EXPECT_TRUE (s[0].x0 == 10.0f && s[0].x1 == 110.0f && s[0].y0 == c.axisY && s[0].y1 == c.axisY) << c.what;
        EXPECT_TRUE (s[1].y0 == 20.0f && s[1].y1 == 80.0f && s[1].x0 == c.axisX && s[1].x1 == c.axisX) << c.what;

        // Horizontal markers at 10, 59, 108 (step 49); vertical ones at 20, 49, 78 (step 29).
        EXPECT_EQ (s[2].x0, 10.0f) << c.what;
        EXPECT_EQ (s[4].x0, 108.0f) << c.what;
        EXPECT_EQ (s[2].y0, c.markerTop) << c.what;
        EXPECT_EQ (s[2].y1, c.markerTop + 8.0f) << c.what;
        EXPECT_EQ (s[7].y0, 78.0f) << c.what;
        EXPECT_EQ (s[5].x0, c.markerLeft) << c.what;
        EXPECT_EQ (s[5].x1, c.markerLeft + 8.0f) << c.what;
    }
}

TEST (GraphComponent, MarkersStandWithoutAxesAndDotsAreFilledInTheStartColour)
{
    GraphComponent graph (nullptr);
    graph.setBounds (0, 0, 41, 20);
    graph.setLineWidth (2.0f);
    graph.setAxisJustification (juce::Justification::left | juce::Justification::verticallyCentred);
    graph.setMarkerX (2, 1, 6.0f);  // dots of diameter 6 at x 0, 20, 40
    graph.setSubDivX (2, 0, 10.0f, 0.0f);
    graph.setMarkerY (0, 0, 8.0f);
    graph.setMarkerJustification (36);
    graph.setSubDivJustification (36);
    graph.setDisplayColour (GraphComponent::lineColourId, juce::Colours::red);
    graph.setDisplayColour (GraphComponent::startColourId, juce::Colours::blue);

    juce::Path lines, dots;
    graph.buildPaths (lines, dots);
    // A centred marker of size 6 has its top at 7, and the dot is centred there, so it spans y 4
    // to 10.
    EXPECT_EQ (dots.getBounds(), juce::Rectangle<float> (-3.0f, 4.0f, 46.0f, 6.0f)) << "centred on (x, y0): y0 = 10 - 3";
    // Two sub-divisions for each of the markers at 0, 20 and 40. The one at 50 stays in the path
    // although the graph is 41 wide.
    EXPECT_EQ (columnsOfLength (lines, 10.0f), (std::vector<float> { 0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f }));

    juce::Image image (juce::Image::ARGB, 41, 20, true);
    {
        juce::Graphics g (image);
        graph.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (20, 7), juce::Colours::blue) << "the dot over the sub-division line";
    // This sub-division runs from y 5 to 15, and its line width of 2 covers the pixel columns 9
    // and 10.
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::red);
    // Row 10 is where a centred horizontal axis would lie, and column 15 is midway between two
    // sub-divisions.
    EXPECT_EQ (image.getPixelAt (15, 10).getAlpha(), 0) << "no axis is drawn";
}
