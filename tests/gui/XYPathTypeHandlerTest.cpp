/*
 * Checks the path display, which follows seven parameters and rebuilds its trail when one of them
 * changes. The tests build it from an element, then send changes through the cache and ask the
 * display whether its layout is out of date. That question only makes sense after prepareLayout
 * has cleared earlier changes. The remaining tests cover an element without indices and a handler
 * without a controller.
 */
#include "GuiTestKit.h"
#include "RecordingController.h"

#include "gui/builder/EditorCache.h"
#include "gui/builder/XYPathComponentTypeHandler.h"
#include "gui/components/XYPathComponent.h"

#include <gtest/gtest.h>

using corvant::XYPathComponent;
using vantor_test::FakeController;

namespace
{
struct XYPathElement : ::testing::Test
{
    // The new component is added to parent, which the fixture's destructor empties. The cast gives
    // null if the element built another kind of component.
    XYPathComponent* make (const juce::ValueTree& node)
    {
        auto* component = cache->getBuilder().getHandlerForState (node)->addNewComponentFromState (node, &parent);
        return dynamic_cast<XYPathComponent*> (component);
    }

    /** Whether a change of the parameter reaches the display (it then rebuilds its trail). */
    bool follows (XYPathComponent& path, int id)
    {
        // Clears any pending change first, so that the result depends only on the notification
        // sent below.
        path.prepareLayout();
        // The counter makes each value new, 0.51, then 0.52 and so on, so a display that ignores
        // repeated values still sees a change.
        const float value = 0.5f + 0.01f * (float) (++changes);
        controller.values[id] = value; // plain display values are read in the real range
        cache->parameterChanged (id, value);
        return path.isLayoutChanged();
    }

    // The cache refers to the controller, so the controller is declared first and destroyed last.
    vantor_test::RecordingController controller;
    std::unique_ptr<EditorCache> cache = std::make_unique<EditorCache> (controller);
    juce::Component parent;
    int changes = 0;

    // JUCE parents do not delete their children. Doing it in the destructor body means the
    // displays go while the cache and controller still exist.
    ~XYPathElement() override { parent.deleteAllChildren(); }
};
} // namespace

TEST_F (XYPathElement, BindsAllSevenPositionsAndEveryOneTriggersARebuild)
{
    controller.names["Macro X"] = FakeController::globalId (10);
    controller.names["Macro Y"] = FakeController::globalId (11);
    // The order matches the position numbers, so attributes[p] names position p in the checks
    // below.
    const char* attributes[] = { "activeIndex", "recordIndex", "cycleActiveIndex", "cycleEndIndex", "positionIndex", "xIndex", "yIndex" };
    auto node = vantor_test::element ("xypath", { { "bounds", "0, 0, 100, 100" }, { "stageCount", 0 }, { "lineWidth", 3 } });

    // The first five positions are bound by numeric ids written as text. The x and y positions use
    // names that the controller has to resolve.
    for (int i = 0; i < 5; ++i)
        node.setProperty (attributes[i], juce::String (FakeController::globalId (i)), nullptr);

    node.setProperty ("xIndex", "Macro X", nullptr);
    node.setProperty ("yIndex", "Macro Y", nullptr);

    auto* path = make (node);
    ASSERT_NE (path, nullptr);
    EXPECT_EQ (path->getParentComponent(), &parent);
    EXPECT_EQ (path->getNumParameters(), 7u);
    EXPECT_EQ (path->getNumStages(), 0u);
    EXPECT_FLOAT_EQ (path->getLineWidth(), 3.0f);

    for (size_t p = 0; p < 7; ++p)
    {
        // Positions 0 to 4 use the global ids 0 to 4. Positions 5 and 6 use 10 and 11, the ids
        // registered above as Macro X and Macro Y, hence p + 5.
        const int id = FakeController::globalId (p < 5 ? (int) p : (int) p + 5);
        EXPECT_EQ (path->getParameterIndexAt (p), id) << attributes[p];
        EXPECT_TRUE (follows (*path, id)) << attributes[p];
    }

    // Re-applied with another x: position 5 follows the new index, and both stay registered.
    node.setProperty ("xIndex", juce::String (FakeController::globalId (20)), nullptr);
    cache->getBuilder().getHandlerForState (node)->updateComponentFromState (path, node);
    EXPECT_EQ (path->getParameterIndexAt (XYPathComponent::xPosition), FakeController::globalId (20));
    // Reading the index back is not enough: this also shows that the new id was registered with
    // the cache when the element was applied again.
    EXPECT_TRUE (follows (*path, FakeController::globalId (20)));
}

TEST_F (XYPathElement, AnElementWithoutIndicesLeavesEveryPositionUnbound)
{
    auto* path = make (vantor_test::element ("xypath", { { "bounds", "0, 0, 100, 100" } }));
    ASSERT_NE (path, nullptr);

    for (size_t p = 0; p < 7; ++p)
        EXPECT_EQ (path->getParameterIndexAt (p), INT_MAX);

    // The recording holds values for parameters 10 and 11 only. Both axes are INT_MAX, so the fill
    // path stays empty.
    controller.load ({ { 10, { { 0.0, 0.5 } } }, { 11, { { 0.0, 0.5 } } } });
    path->prepareLayout();
    EXPECT_TRUE (path->getFillPath().isEmpty()) << "no recorded value matches an unbound axis";
}

TEST (XYPathTypeHandler, WithoutAControllerNothingIsBuilt)
{
    corvant::XYPathComponentTypeHandler handler;
    juce::Component parent;
    // Given a valid parent and an index, the missing controller alone makes the handler return
    // null, and the parent gets no child.
    EXPECT_EQ (handler.addNewComponentFromState (vantor_test::element ("xypath", { { "xIndex", "60" } }), &parent), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}
