/*
 * Builds "graph" elements from description attributes and checks what reaches the GraphComponent:
 * justification flags, axis, marker and sub-division settings, and the paths they turn into. The
 * fixture tests make their component through ElementTest::make, which asks the builder for the
 * element's handler and keeps the result in the fixture's owned list. Getters show what was
 * parsed; buildPaths shows what would be drawn. The last test runs a handler alone, with no editor
 * cache or controller behind it.
 */
#include "GuiTestKit.h"

#include "gui/builder/GraphTypeHandler.h"
#include "gui/components/GraphComponent.h"

#include <gtest/gtest.h>

using corvant::GraphComponent;

namespace
{
using GraphElement = vantor_test::ElementTest;
}

TEST_F (GraphElement, JustificationTextsGiveTheirFlags)
{
    struct Case
    {
        const char* text;
        int flags;
    };
    // The numbers are juce::Justification bits: left 1, right 2, centred across 4, top 8, bottom
    // 16, centred down 32, justified 64. "right top" is 2 + 8 = 10; a direction that no word names
    // is centred, so "bottom top" is 8 + 4 = 12. "centred justified" adds 64 to the 36 of both
    // centrings.
    const Case cases[] {
        { "left, bottom", 17 },
        { "right top", 10 },
        { "middle", 36 },            // none of the words: centred both ways
        { "top left right", 9 },     // "left" before "right"
        { "bottom top", 12 },        // "top" before "bottom"
        { "centred justified", 100 },
    };

    for (const auto& c : cases)
    {
        auto* graph = make<GraphComponent> ("graph", { { "axisJustification", c.text }, { "markerJustification", c.text },
                                                       { "subDivJustification", c.text } });
        ASSERT_NE (graph, nullptr);
        EXPECT_EQ (graph->getAxisJustification(), c.flags) << c.text;
        EXPECT_EQ (graph->getMarkerJustification(), c.flags) << c.text;
        EXPECT_EQ (graph->getSubDivJustification(), c.flags) << c.text;
    }
}

TEST_F (GraphElement, AnElementWithoutGraphPropertiesDrawsNothing)
{
    auto* graph = make<GraphComponent> ("graph", { { "bounds", "0, 0, 200, 100" } });
    ASSERT_NE (graph, nullptr);
    EXPECT_FALSE (graph->getShowXAxis());
    EXPECT_FALSE (graph->getShowYAxis());
    // With no attribute the default is bottom left, 1 + 16, not the 36 that unrecognised words
    // give.
    EXPECT_EQ (graph->getAxisJustification(), 17);
    EXPECT_EQ (graph->getMarkerXCount(), 0);
    EXPECT_EQ (graph->getMarkerYCount(), 0);
    EXPECT_FLOAT_EQ (graph->getMarkerXSize(), 4.0f);

    juce::Path lines, dots;
    graph->buildPaths (lines, dots);
    EXPECT_TRUE (lines.isEmpty());
    EXPECT_TRUE (dots.isEmpty());
}

TEST_F (GraphElement, MarkerAndSubDivisionPropertiesReachTheGraph)
{
    auto* graph = make<GraphComponent> ("graph", { { "bounds", "0, 0, 101, 40" }, { "showXAxis", true }, { "markerXCount", 10 },
                                                   { "markerXShape", "dot" }, { "markerXSize", 6 }, { "subDivXCount", 2 },
                                                   { "subDivXOffset", 0.5 }, { "markerYCount", 4 }, { "markerYShape", "line" },
                                                   { "subDivYShape", "Line" } });
    ASSERT_NE (graph, nullptr);
    EXPECT_TRUE (graph->getShowXAxis());
    EXPECT_EQ (graph->getMarkerXCount(), 10);
    EXPECT_EQ (graph->getMarkerXShape(), 1);
    EXPECT_FLOAT_EQ (graph->getMarkerXSize(), 6.0f);
    EXPECT_EQ (graph->getSubDivXCount(), 2);
    EXPECT_FLOAT_EQ (graph->getSubDivXOffset(), 0.5f);
    EXPECT_EQ (graph->getMarkerYCount(), 4);

    EXPECT_EQ (corvant::GraphTypeHandler::parseShape ("line"), 0);
    EXPECT_EQ (corvant::GraphTypeHandler::parseShape ("Line"), 1) << "only the exact word is a line";
    EXPECT_EQ (corvant::GraphTypeHandler::parseShape (""), 1);

    // Eleven marker dots along x; along y, "Line" is no line: with the default count 0 there is
    // one sub-division dot per interval, at its marker (five). The axis is a line.
    juce::Path lines, dots;
    graph->buildPaths (lines, dots);
    int dotCount = 0;
    for (juce::Path::Iterator it (dots); it.next();)
        dotCount += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    // Ten intervals along x have 10 + 1 markers, four along y have 4 + 1. The two sub-divisions
    // along x, given no shape, add no dots.
    EXPECT_EQ (dotCount, 11 + 5);
    EXPECT_FALSE (lines.isEmpty());
}

TEST_F (GraphElement, HugeOrNegativeCountsFromTheDescriptionDrawNoMarkers)
{
    // The last number doesn't fit in 32 bits. No axis is switched on, so a line in the path could
    // only come from a marker or a sub-division.
    for (const char* count : { "-5", "2147483647", "99999999999" })
    {
        auto* graph = make<GraphComponent> ("graph", { { "bounds", "0, 0, 300, 300" }, { "markerXCount", count }, { "markerYCount", count },
                                                       { "subDivXCount", count } });
        ASSERT_NE (graph, nullptr);
        juce::Path lines, dots;
        graph->buildPaths (lines, dots);
        EXPECT_TRUE (lines.isEmpty()) << count;
    }
}

TEST (GraphTypeHandler, WithoutAControllerNothingIsBuilt)
{
    corvant::GraphTypeHandler handler;
    juce::Component parent;
    // Even a valid node must leave the parent without a half-added child.
    EXPECT_EQ (handler.addNewComponentFromState (vantor_test::element ("graph", { { "markerXCount", 4 } }), &parent), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}
