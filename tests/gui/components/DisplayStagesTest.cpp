/*
 * Checks the stage and parameter handling that the two display families have in common. The static
 * DisplayStages functions are tested on a bare parameter vector; binding lists and look-up are
 * tested on a display. Hovering runs through one template for both families, since each has its
 * own stage layout but has to answer mouse events alike. The two helper displays put handles at
 * fixed points, so the tests need no layout or curve.
 */
#include "GraphicDisplay2TestKit.h"

#include "gui/components/DisplayStages.h"
#include "gui/components/GraphicDisplayComponent.h"
#include "gui/components/GraphicDisplayComponent2.h"

#include <gtest/gtest.h>

#include <cmath>

using corvant::DisplayStages;
using corvant::GraphicDisplayComponent;
using corvant::GraphicDisplayComponent2;
using vantor_test::mouseEventAt;

namespace
{
/** Each family's display with its stages open, handles placed by hand (no area reaches them). */
struct FirstFamily : GraphicDisplayComponent
{
    FirstFamily() : GraphicDisplayComponent (nullptr) { setBounds (0, 0, 200, 100); }

    void placeHandle (size_t s, juce::Point<float> at)
    {
        // Makes sure the slot exists before it is indexed below.
        ensureStage (s);
        stages[s].position = stages[s].areaStart = at;
        // Moves the slope handle far outside the component so that a hover can't pick it up
        // instead of the main one.
        stages[s].slopePosition = { -100.0f, -100.0f };
    }
};

// The same helper for the other family, whose stages keep each position inside a handle object.
// Giving placeHandle() the same signature is what lets the template below serve both.
struct SecondFamily : GraphicDisplayComponent2
{
    SecondFamily() : GraphicDisplayComponent2 (nullptr) { setBounds (0, 0, 200, 100); }

    void placeHandle (size_t s, juce::Point<float> at)
    {
        ensureStage (s);
        stages[s].handle.position = stages[s].areaStart = at;
        stages[s].slopeHandle.position = { -100.0f, -100.0f };
    }
};

/** Two stages bound 10/11 and 20/21, handles at (50, 50) and (150, 50): hovering a handle grabs
    its point, a move over nothing keeps what is grabbed, leaving drops it. */
template <typename Display>
void checkHoverAndExit()
{
    Display d;
    d.placeHandle (0, { 50.0f, 50.0f });
    d.placeHandle (1, { 150.0f, 50.0f });

    for (size_t s = 0; s < 2; ++s)
        for (int axis = 0; axis < 2; ++axis)
            d.setStageDirectionParameterIndex (s, axis, 10 * ((int) s + 1) + axis);

    // Entering directly over a handle has to grab it, without a move event first.
    d.mouseEnter (mouseEventAt (d, { 150.0f, 50.0f }, {}));
    ASSERT_NE (d.getGrabbed (0), nullptr);
    ASSERT_NE (d.getGrabbed (1), nullptr);
    EXPECT_EQ (d.getGrabbed (0)->parameterIndex, 20);
    EXPECT_EQ (d.getGrabbed (1)->parameterIndex, 21);
    EXPECT_EQ (d.getGrabbed (2), nullptr);
    EXPECT_EQ (d.getActiveStage(), 1u);

    d.mouseMove (mouseEventAt (d, { 50.0f, 50.0f }, {}));
    ASSERT_NE (d.getGrabbed (0), nullptr);
    EXPECT_EQ (d.getGrabbed (0)->parameterIndex, 10);
    EXPECT_EQ (d.getActiveStage(), 0u);

    // This point is more than 60 pixels from either handle, so stage 0 stays grabbed.
    d.mouseMove (mouseEventAt (d, { 100.0f, 95.0f }, {}));
    ASSERT_NE (d.getGrabbed (0), nullptr);
    EXPECT_EQ (d.getGrabbed (0)->parameterIndex, 10);

    d.mouseExit (mouseEventAt (d, { 100.0f, 95.0f }, {}));

    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ (d.getGrabbed (axis), nullptr);
}
} // namespace

TEST (DisplayStages, ParametersByPositionStoreOnlyChangesAndAnswerDefaultsOutOfRange)
{
    std::vector<DisplayStages::Parameter> parameters (2);
    DisplayStages::setIndexAt (parameters, 0, 7);
    DisplayStages::setIndexAt (parameters, 1, 7);
    // Only positions 0 and 1 exist. The write must not grow the vector, so 9 is not found
    // afterwards.
    DisplayStages::setIndexAt (parameters, 5, 9); // out of range: nothing

    EXPECT_EQ (DisplayStages::positionOf (parameters, 7), 0); // the first bound to it
    EXPECT_EQ (DisplayStages::positionOf (parameters, 9), -1);
    EXPECT_EQ (DisplayStages::indexAt (parameters, 5), GraphicDisplayComponent::unboundId);
    EXPECT_FLOAT_EQ (DisplayStages::valueAt (parameters, 5), 0.0f);

    const float nan = std::nanf ("");

    struct Case
    {
        size_t position;
        float value;
        bool stored;
    };

    // each row runs on the state the previous rows left
    for (const Case& c : { Case { 0, 0.5f, true }, Case { 0, 0.5f, false }, Case { 0, nan, true }, Case { 0, nan, true },
                           Case { 2, 0.5f, false } })
    {
        SCOPED_TRACE (testing::Message() << "position " << c.position << " value " << c.value);
        EXPECT_EQ (DisplayStages::setValueAt (parameters, c.position, c.value), c.stored);
    }

    EXPECT_TRUE (std::isnan (DisplayStages::valueAt (parameters, 0)));
}

TEST (DisplayStages, BoundIndicesListThePlainParametersThenTheDirectionsAndLookUpFindsTheFirst)
{
    FirstFamily d;
    // Placing a handle at stage 1 also provides stage 0, which the next line binds.
    d.placeHandle (1, { 10.0f, 10.0f });
    d.setStageDirectionParameterIndex (0, 2, 5);
    d.setStageDirectionParameterIndex (1, 0, 5);
    d.setStageDirectionParameterIndex (1, 1, 6);
    d.setNumParameters (3);
    d.setParameterIndexAt (1, 4);

    // The plain parameter 4 comes first although it was bound last. The directions follow by stage
    // and then by axis, and the doubled 5 is kept.
    EXPECT_EQ (d.getBoundParameterIndices(), (std::vector<int> { 4, 5, 5, 6 }));
    // Index 5 is bound twice; the lower stage wins even though its axis number is higher.
    EXPECT_EQ (d.findStageDirection (5), &d.getStage (0).directions[2]);
    // Comparing indices alone would match the first unbound direction, so this id needs an answer
    // of its own.
    EXPECT_EQ (d.findStageDirection (GraphicDisplayComponent::unboundId), nullptr); // though most directions are unbound
}

TEST (DisplayStages, HoverGrabsTheHandleUnderTheMouseAndLeavingDropsIt)
{
    {
        SCOPED_TRACE ("first family");
        checkHoverAndExit<FirstFamily>();
    }
    {
        SCOPED_TRACE ("second family");
        checkHoverAndExit<SecondFamily>();
    }
}
