#include "GraphicDisplayTestKit.h"

#include "gui/components/CompressorComponent.h"
#include "gui/components/GranularOscComponent.h"
#include "gui/components/OscilloscopeComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using corvant::GraphicDisplayComponent;

/** Each display at sizes and ranges that leave nothing to map: every paint and layout ends and
    every curve value is finite. */
TEST (FeedDisplays, EmptySizesAndRangesNeverDivideByZeroOrHang)
{
    const std::function<std::unique_ptr<GraphicDisplayComponent>()> makers[] = {
        [] { return std::make_unique<corvant::OscilloscopeComponent> (nullptr); },
        [] { return std::make_unique<corvant::CompressorComponent> (nullptr); },
        [] { return std::make_unique<corvant::GranularOscComponent> (nullptr); },
    };

    struct Case
    {
        int w, h;
        float yMin, yMax;
        juce::Point<float> inset;
    };

    const Case cases[] = {
        { 0, 0, 0.0f, 1.0f, {} },       { 1, 1, 0.0f, 1.0f, {} },       { 0, 50, 0.0f, 1.0f, {} },
        { 80, 0, 0.0f, 1.0f, {} },      { 80, 40, 0.5f, 0.5f, {} },     { 80, 40, 1.0f, -1.0f, {} },
        { 80, 40, 0.0f, 1.0f, { 60.0f, 30.0f } }, // insets wider than the component
    };

    for (auto& make : makers)
    {
        for (auto c : cases)
        {
            auto display = make();
            display->setSize (c.w, c.h);
            display->setYMin (c.yMin);
            display->setYMax (c.yMax);
            display->setInsetTopLeft (c.inset);
            display->setInsetBottomRight (c.inset);

            for (float scale : { 1.0f, 2.0f })
                vantor_test::paintDisplay (*display, scale);

            for (auto p : vantor_test::pathPoints (display->getFillPath()))
                EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y)) << c.w << "x" << c.h;
        }
    }

    // Zoom and offsets from the description that are not numbers leave the scope as it was.
    corvant::OscilloscopeComponent scope (nullptr);
    scope.setSize (100, 50);
    scope.setParameterValueAt (corvant::OscilloscopeComponent::zoomPosition, NAN);
    scope.setParameterValueAt (corvant::OscilloscopeComponent::triggerOffsetPosition, INFINITY);
    EXPECT_DOUBLE_EQ (scope.getZoomStep(), 1.0);
    EXPECT_EQ (scope.getTriggerOffset(), 0);
    vantor_test::paintDisplay (scope);
}

} // namespace
