// The animated ring on a display: its timer repaints where layers move, not the whole ring.

#include "plugin/RingComponent.h"

#include "support/Display.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
/** Stands in for the ring's painting and records every area invalidated. */
struct RecordedRepaints : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { areas.push_back (wholeArea); return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return false; }
    void releaseResources() override {}

    juce::Rectangle<int> wholeArea;
    std::vector<juce::Rectangle<int>> areas;
};
} // namespace

TEST (RingOnDisplay, AnAnimatingRingRepaintsOnlyWhereItsLayersMove)
{
    VANTOR_REQUIRE_DISPLAY();
    Morvex::RingComponent ring;
    ring.setBounds (0, 0, 466, 466);
    ring.addToDesktop (0);
    ring.setVisible (true);
    ASSERT_TRUE (ring.isAnimating());
    ring.createComponentSnapshot (ring.getLocalBounds()); // the bitmaps at scale 1

    auto* recorded = new RecordedRepaints();
    recorded->wholeArea = ring.getLocalBounds();
    ring.setCachedComponentImage (recorded);

    // Past the first tick, which repaints all of it for the thumb's first position; then some
    // ticks' worth of moves.
    for (size_t count : { 2, 20 })
    {
        recorded->areas.clear(); // setting the recorder repaints, as does the first tick
        ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return recorded->areas.size() >= count; }, 5000));
    }

    ASSERT_FALSE (recorded->areas.empty());
    for (const auto& area : recorded->areas)
        EXPECT_NE (area, ring.getLocalBounds()) << "a repaint of the whole ring";

    ring.setCachedComponentImage (nullptr);
}
